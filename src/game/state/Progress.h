#pragma once
// The two saved-progress rules of a level completion, per vehicle class. The parking
// controller calls them; a VehicleType other than Car, Bus or Truck touches no key.
#include "game/state/VehicleType.h"

namespace game {

struct BestTime {
  float minutes = 0.f;  // whole minutes left on the countdown
  float seconds = 0.f;  // seconds left, with fraction
};

class Progress {
 public:
  // When the level being played (prefix + "LevelID") is the highest open one
  // (prefix + "LevelNum" - 1), one more level opens. Returns whether it did.
  static bool CompleteLevel(VehicleType type);

  // Records the time left at a finish of the level being played when it beats the stored
  // one: more minutes replace both values; equal minutes replace only the seconds, and only
  // when more seconds are left. Returns whether anything was written.
  static bool UpdateBestTime(VehicleType type, float minutes, float seconds);

  // The stored best time of a level (0:00 when none).
  static BestTime Best(VehicleType type, int level);
};

}  // namespace game
