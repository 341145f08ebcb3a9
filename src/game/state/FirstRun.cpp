/*
 * Seeds a fresh save in the key-value store. Apply stops at once when Done finds the marker;
 * otherwise it writes the marker and then the defaults, so a second call changes nothing.
 */
#include "game/state/FirstRun.h"

#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game::FirstRun {

bool Done() { return engine::Prefs::GetInt(Keys::kFirstRun) == Keys::kYes; }

bool Apply(int startingCoins) {
  if (Done()) return false;
  using engine::Prefs;
  Prefs::SetInt(Keys::kFirstRun, Keys::kYes);
  for (VehicleType t : {VehicleType::Car, VehicleType::Bus, VehicleType::Truck}) Prefs::SetInt(Keys::LevelNum(t), 1);
  Prefs::SetInt(Keys::kAmbientSound, Keys::kYes);
  Prefs::SetInt(Keys::kSea, Keys::kYes);
  // Vehicle index 0 gives the keys Car0, Bus0 and Truck0.
  for (VehicleType t : {VehicleType::Car, VehicleType::Bus, VehicleType::Truck}) Prefs::SetInt(Keys::Owned(t, 0), Keys::kYes);
  Prefs::SetInt(Keys::kCoins, startingCoins);
  return true;
}

}  // namespace game::FirstRun
