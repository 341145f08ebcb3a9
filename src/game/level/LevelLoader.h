#pragma once
// Which layout a level scene plays, chosen in one step for every class. A scene of the menu's
// car flow ("GameScene") plays the stored "currentLevel"; the garage flow's scenes play the
// class's picked level (prefix + "LevelID"), kept within the scene's layouts: a negative id
// plays the first, an id past the last plays the last, and the id played is stored, so the
// results are recorded under the level that was driven. The builder places the vehicle for
// that layout and the game manager switches it on; nothing else switches layouts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/state/VehicleType.h"

namespace game {

class LevelLoader : public engine::Component {
 public:
  static engine::Ref<LevelLoader> instance;

  VehicleType vehicleType = VehicleType::Car;

  // The class's picked level within 0 .. layoutCount - 1 (0 without layouts), stored back
  // when it had to be brought within them.
  static int Pick(VehicleType type, int layoutCount);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
