#pragma once
// The showroom of one class in a garage scene: the showroom (CarSelect) with the class's
// vehicles from the catalogue on the display point, and for cars the rim shop; every class has
// the paint shop and the plate choice (PlatePicker), and the vehicle on display wears the
// chosen plate. The ShowroomHud on the same object wires the showroom's pages (kPageFiles,
// which the scene builds) to them.
#include <string>

#include "engine/core/Component.h"
#include "game/state/VehicleType.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class CarSelect;

struct ShowroomSetup {
  VehicleType type = VehicleType::Car;
  engine::GameObject* point = nullptr;  // where the vehicle on display stands
  // The scene a chosen vehicle is driven in, by day and by night; empty is the class's level.
  std::string levelDay;
  std::string levelNight;
};

class Showroom {
 public:
  static constexpr const char* kPageFiles[] = {"showroom.json", "showroom-short.json", "plate-picker.json"};
  // Coins per rim style, 0 to 3; style 0 is every car's own.
  static constexpr int kRimPrices[] = {0, 300, 500, 800};

  // The level scene of the class: "MainLevel", "BusLevel" or "TruckLevel".
  static std::string LevelOf(VehicleType type);
  // Builds the showroom into `world` (inside its build scope).
  static CarSelect* Build(engine::World& world, const ShowroomSetup& setup);
};

// Finds the showroom's pages when it wakes and hands their elements and actions to the
// showroom, the rim shop and the paint shop on its object.
class ShowroomHud : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
