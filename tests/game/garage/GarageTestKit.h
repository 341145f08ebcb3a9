#pragma once
// A small catalogue for the garage tests: three cars and two buses, each with its own body
// colour, built by the real vehicle factory.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/vehicle/VehicleCatalogue.h"
#include "game/vehicle/VehicleTuning.h"

namespace garagetest {

inline game::VehicleTuning Vehicle(game::VehicleType type, int index, int price) {
  game::VehicleTuning s;
  s.vehicleClass = type;
  s.name = (type == game::VehicleType::Bus ? "Bus" : "Car") + std::to_string(index);
  s.price = price;
  s.mass = 1500.f;
  s.centreOfMass = {0.f, 0.45f, 0.f};
  s.body.size = {1.8f, 1.45f, 4.3f};
  s.body.clearance = 0.12f;
  s.body.colour = {0.2f + 0.1f * static_cast<float>(index), 0.3f, 0.4f};
  if (type == game::VehicleType::Bus) s.body.mesh = "BusBody";
  s.wheel.radius = 0.34f;
  s.wheelPositions = {glm::vec3(-0.76f, 0.42f, 1.3f), glm::vec3(0.76f, 0.42f, 1.3f), glm::vec3(-0.76f, 0.42f, -1.3f),
                      glm::vec3(0.76f, 0.42f, -1.3f)};
  return s;
}

// Cars priced 0, 800 and 1200; buses 0 and 2500.
inline void InstallCatalogue() {
  std::vector<game::VehicleTuning> all{Vehicle(game::VehicleType::Car, 0, 0), Vehicle(game::VehicleType::Car, 1, 800),
                                       Vehicle(game::VehicleType::Car, 2, 1200),
                                       Vehicle(game::VehicleType::Bus, 0, 0), Vehicle(game::VehicleType::Bus, 1, 2500)};
  game::VehicleCatalogue::Install(game::VehicleCatalogue(all));
}

}  // namespace garagetest
