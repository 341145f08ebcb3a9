/*
 * Fits the class's stored level to the layouts a scene has and publishes the current loader
 * through a static reference.
 */
#include "game/level/LevelLoader.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {

engine::Ref<LevelLoader> LevelLoader::instance;

int LevelLoader::Pick(VehicleType type, int layoutCount) {
  const std::string key = Keys::LevelID(type);
  const int stored = engine::Prefs::GetInt(key, 0);
  // With 3 layouts a stored 7 becomes 2 and -1 becomes 0; the count is tested first because clamp
  // needs an upper bound not below 0.
  const int picked = layoutCount > 0 ? std::clamp(stored, 0, layoutCount - 1) : 0;
  if (picked != stored) {
    engine::Log::Info("Stored " + key + " " + std::to_string(stored) + " has no layout; playing level " +
                      std::to_string(picked));
    engine::Prefs::SetInt(key, picked);
  }
  return picked;
}

void LevelLoader::Awake() { instance = this; }

void LevelLoader::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

}  // namespace game
