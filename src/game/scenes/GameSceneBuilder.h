#pragma once
// Builds "GameScene", the car-park level: ground, sun, camera, the player's car (through the
// car loader), the parking referee on "Manager", the game manager, the driver input, every
// level layout (only the stored level's is active) and the screen.
#include "game/scenes/SceneContent.h"

namespace engine {
class World;
}

namespace game {

class GameSceneBuilder {
 public:
  static constexpr const char* kSceneName = "GameScene";
  static constexpr const char* kPlayerName = "PlayerCar";
  // The car is dropped from a little above the ground so its wheels settle onto it.
  static constexpr float kSpawnLift = 0.1f;

  static void Build(engine::World& world, const SceneContent& content);
  // The layout index played for a stored level number (out-of-range numbers play the nearest).
  static int LayoutIndex(int storedLevel, int layoutCount);
};

}  // namespace game
