#pragma once
// The showroom of one vehicle class: one vehicle at a time on the display point, turning
// slowly, with its price and whether it is owned; browsing, buying with coins and choosing the
// vehicle to drive, which loads the class's day or night level. For cars it also hands the car
// on display to the rim shop, and for every class to the paint shop.
//
// What it keeps:
// - exactly one copy on display, its own (tempG): a step replaces that copy and nothing else;
// - the shown id within the templates, whatever was stored (an id from another set of
//   vehicles opens on the first);
// - the class's chosen vehicle ("CarID", ...) only ever an owned one: browsing past a locked
//   vehicle stores nothing, so a level never places it;
// - a vehicle is paid for once: buying an owned one charges nothing.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/state/VehicleType.h"
#include "game/vehicle/VehicleTuning.h"

namespace engine {
class Text;
}

namespace game {

class ColorPicker;
class RingSport;

class CarSelect : public engine::Component {
 public:
  // Cars are shown at displayScale, their copies only (never the template, whose later
  // copies a level places).
  bool isScale = true;
  float displayScale = 1.5f;
  float degreesPerSecond = 12.f;  // the copy on display turns this fast, on real time
  std::vector<engine::Prefab> cars;
  engine::Ref<engine::GameObject> point;
  std::vector<int> Values;  // price per template; a missing entry is not for sale
  engine::Ref<engine::GameObject> Lock;
  engine::Ref<engine::GameObject> Shop;
  engine::Ref<engine::GameObject> Buy;
  engine::Ref<engine::GameObject> Select;  // the drive button, shown for an owned vehicle; optional
  int ID = 0;
  engine::Ref<engine::Text> TotalScore;
  engine::Ref<engine::Text> CarValue;
  engine::Ref<engine::Text> CarName;  // optional
  engine::Ref<engine::GameObject> PriceIcon;  // the coin beside the price, hidden once owned; optional
  engine::Ref<engine::GameObject> Loading;
  std::string LevelNameDay = "MainLevel";
  std::string LevelNameNight = "MainLevel";
  VehicleType vType = VehicleType::Car;
  engine::Ref<RingSport> ringSport;
  engine::Ref<ColorPicker> colorPicker;
  engine::Ref<engine::GameObject> tempG;

  void Start() override;
  void Update() override;

  void NextCar();
  void PrevCar();
  void BuyCar();
  void SelectCar();

  // How far a vehicle reaches along its length, tail and front, in its root's frame (a
  // truck's trailer included): the showroom centres and turns it round the middle.
  static glm::vec2 RigSpan(const VehicleTuning& tuning);

  // Whether the vehicle shown is owned.
  bool ownedShown() const;
  // Shows the balance again (after coins were spent elsewhere, the rim shop).
  void ShowCoins();

 private:
  void Show();
  void RefreshLock();
  int Price(int id) const;
  void MakeShowpiece(engine::GameObject& copy);
};

}  // namespace game
