#include "game/state/Progress.h"

#include <limits>

#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {

bool Progress::CompleteLevel(VehicleType type) {
  if (!Keys::IsValid(type)) {
    return false;
  }
  int id = engine::Prefs::GetInt(Keys::LevelID(type));
  int num = engine::Prefs::GetInt(Keys::LevelNum(type));
  // Compared in 64 bits: a stored id of INT_MAX must not overflow into a match, and the
  // count cannot grow past the largest int.
  if (static_cast<int64_t>(id) + 1 != num || num == std::numeric_limits<int>::max()) {
    return false;
  }
  engine::Prefs::SetInt(Keys::LevelNum(type), num + 1);
  return true;
}

bool Progress::UpdateBestTime(VehicleType type, float minutes, float seconds) {
  if (!Keys::IsValid(type)) {
    return false;
  }
  // The level id is read afresh: the level page may have changed it since the level began.
  int id = engine::Prefs::GetInt(Keys::LevelID(type));
  const std::string m = Keys::Minutes(type, id);
  const std::string s = Keys::Seconds(type, id);
  float storedMinutes = engine::Prefs::GetFloat(m);
  float storedSeconds = engine::Prefs::GetFloat(s);
  bool wrote = false;
  if (storedMinutes == minutes && storedSeconds != seconds && storedSeconds < seconds) {
    engine::Prefs::SetFloat(s, seconds);
    wrote = true;
  }
  if (storedMinutes < minutes) {
    engine::Prefs::SetFloat(m, minutes);
    engine::Prefs::SetFloat(s, seconds);
    wrote = true;
  }
  return wrote;
}

BestTime Progress::Best(VehicleType type, int level) {
  if (!Keys::IsValid(type)) {
    return {};
  }
  return {engine::Prefs::GetFloat(Keys::Minutes(type, level)), engine::Prefs::GetFloat(Keys::Seconds(type, level))};
}

}  // namespace game
