#pragma once
// The garages of the garage flow, one per vehicle class: "Garage" (cars), "Garage Bus" and
// "Garage Truck". Each is a lit showroom (polished floor, panelled walls, ceiling lamps, a
// podium) with the class's chosen vehicle on the turning "DisplayPoint", the main camera driven
// by GarageCamera between its stations (the vehicle, the level page, the settings), and the
// garage's pages from data/ui: the garage page, the class's level page and the loading page,
// wired by GarageHud. How another page joins a garage: docs/ui-pages.md, "Garage pages".
#include <string>

#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/SceneContent.h"
#include "game/state/VehicleType.h"

namespace engine {
class World;
}

namespace game {

struct GarageKind {
  const char* name;        // the scene's name
  VehicleType type;        // the class it sells and plays
  const char* title;       // the garage page's title
  const char* levelPage;   // the class's level page file in data/ui
  LevelSceneKind level;    // the level scene its level page starts
};

// A page of a garage and the camera station it is seen from.
struct GaragePage {
  const char* file;  // in data/ui
  const char* page;  // the page's name in that file
  int station;       // GarageCamera station while the page is open; -1: the camera stays
};

class GarageSceneBuilder {
 public:
  static constexpr GarageKind kCarGarage{"Garage", VehicleType::Car, "CAR GARAGE", "garage-levels-car.json",
                                         GameSceneBuilder::kMainLevel};
  static constexpr GarageKind kBusGarage{"Garage Bus", VehicleType::Bus, "BUS GARAGE", "garage-levels-bus.json",
                                         GameSceneBuilder::kBusLevel};
  static constexpr GarageKind kTruckGarage{"Garage Truck", VehicleType::Truck, "TRUCK GARAGE",
                                           "garage-levels-truck.json", GameSceneBuilder::kTruckLevel};
  static constexpr const GarageKind* kKinds[] = {&kCarGarage, &kBusGarage, &kTruckGarage};

  // Camera stations, in order: the vehicle (home), the level page, the settings.
  static constexpr int kVehicleStation = 0;
  static constexpr int kLevelStation = 1;
  static constexpr int kSettingsStation = 2;

  // The pages every garage holds besides its class's level page (which opens from the
  // garage page at kLevelStation), in drawing order. A page added here is built in every garage
  // and opened by a control whose action is {"action": "OpenPage", "arg": PAGE}.
  static constexpr GaragePage kPages[] = {
      {"garage.json", "GaragePage", kVehicleStation},
      {"loading.json", "LoadingPage", -1},
  };
  // Pages built by their own builders that the garage opens and closes the same way.
  static constexpr GaragePage kStationPages[] = {
      {"garage-settings.json", "GarageSettingsPage", kSettingsStation},
  };

  // The garage of a class (the car garage for a value that is no class).
  static const GarageKind& For(VehicleType type);

  static void Build(engine::World& world, const SceneContent& content, const GarageKind& kind);
};

}  // namespace game
