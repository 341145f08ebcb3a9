#pragma once
// Builds the level scenes: "GameScene", the main menu's car-park level, and the garage flow's
// "MainLevel" (cars), "BusLevel" and "TruckLevel". Each holds the ground, sun, camera, the
// player's vehicle of the scene's class (through the loader), the parking referee on
// "Manager", the game manager, the driver input, every layout of the class (only the played
// one active) and the screen; the garage flow's scenes play the class's picked level and
// have the sea beyond the car park. Day or night follows the stored "NightMode".
#include "game/scenes/SceneContent.h"
#include "game/state/VehicleType.h"

namespace engine {
class World;
}

namespace game {

// One level scene: its name, its vehicle's class, and whether it belongs to the garage flow.
struct LevelSceneKind {
  const char* name;
  VehicleType type;
  bool garageFlow;
};

class GameSceneBuilder {
 public:
  static constexpr const char* kSceneName = "GameScene";
  static constexpr LevelSceneKind kGameScene{kSceneName, VehicleType::Car, false};
  static constexpr LevelSceneKind kMainLevel{"MainLevel", VehicleType::Car, true};
  static constexpr LevelSceneKind kBusLevel{"BusLevel", VehicleType::Bus, true};
  static constexpr LevelSceneKind kTruckLevel{"TruckLevel", VehicleType::Truck, true};
  static constexpr const char* kPlayerName = "PlayerCar";
  // The car is dropped from a little above the ground so its wheels settle onto it.
  static constexpr float kSpawnLift = 0.1f;

  static void Build(engine::World& world, const SceneContent& content, const LevelSceneKind& kind = kGameScene);
  // The layout index played for a stored level number (out-of-range numbers play the nearest).
  static int LayoutIndex(int storedLevel, int layoutCount);
};

}  // namespace game
