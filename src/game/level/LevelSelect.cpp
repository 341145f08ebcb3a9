#include "game/level/LevelSelect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/ClockText.h"
#include "game/menu/SceneLoad.h"
#include "game/state/Keys.h"

namespace game {

int LevelSelect::OpenLevels(int storedCount, int levelCount) {
  if (levelCount <= 0) return 0;
  return std::clamp(storedCount, 1, levelCount);
}

std::string LevelSelect::BestTimeText(VehicleType type, int level) {
  const std::string minutesKey = Keys::Minutes(type, level);
  const std::string secondsKey = Keys::Seconds(type, level);
  if (minutesKey.empty() || (!engine::Prefs::HasKey(minutesKey) && !engine::Prefs::HasKey(secondsKey))) return "--:--";
  return ClockText::Padded(engine::Prefs::GetFloat(minutesKey), engine::Prefs::GetFloat(secondsKey));
}

void LevelSelect::Start() {
  const std::string countKey = Keys::LevelNum(vehicleType);
  temp = countKey.empty() ? 0 : OpenLevels(engine::Prefs::GetInt(countKey, 0), levelCount);
  Refresh();
  if (auto* t = nightMode.get()) t->SetIsOnWithoutNotify(engine::Prefs::GetInt(Keys::kNightMode, 0) == Keys::kYes);
}

void LevelSelect::Refresh() {
  for (size_t i = 0; i < Locks.size(); ++i) {
    if (auto* lock = Locks[i].get()) lock->SetActive(static_cast<int>(i) >= temp);
  }
  for (size_t i = 0; i < bestTime.size(); ++i) {
    if (auto* text = bestTime[i].get()) text->setText(BestTimeText(vehicleType, static_cast<int>(i)));
  }
}

void LevelSelect::LoadLevel(int id) {
  if (id < 0 || id >= temp) return;  // locked
  const std::string key = Keys::LevelID(vehicleType);
  if (key.empty()) return;
  if (levelScene.empty()) {
    engine::Log::Error("LevelSelect on " + name() + " has no level scene to start");
    return;
  }
  // The pick is stored only for a load that starts (the scene reads it when it is built, at
  // the end of the next frame): a second pick while one is loading, or a level scene that does
  // not exist, leaves the stored level as it was.
  if (LoadBehindPage(world(), Loading.get(), levelScene, "LevelSelect")) engine::Prefs::SetInt(key, id);
}

void LevelSelect::SetNightMode(bool on) { engine::Prefs::SetInt(Keys::kNightMode, on ? Keys::kYes : 0); }

}  // namespace game
