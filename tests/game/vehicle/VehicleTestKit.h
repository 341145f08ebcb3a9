#pragma once
// Shared pieces of the vehicle tests: a plain car set-up with the drive model's own defaults,
// the shipped catalogue, and a driver that calls Move once per frame like the driver input.
#include <filesystem>
#include <glm/glm.hpp>
#include <string>

#include "BuildInfo.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleDataLoader.h"
#include "game/vehicle/VehicleFactory.h"
#include "game/vehicle/VehicleTuning.h"

namespace vehicletest {

// A car whose drive values are the component defaults (1400 N·m, 140 reverse, 25° lock) and
// whose first gear ratio is 2.
inline game::VehicleTuning DefaultCar() {
  game::VehicleTuning s;
  s.name = "TestCar";
  s.mass = 1600.f;
  s.centreOfMass = {0.f, 0.45f, 0.f};
  s.body.size = {1.8f, 1.45f, 4.3f};
  s.body.clearance = 0.12f;
  s.engineTorque = 1400.f;
  s.reverseTorque = 140.f;
  s.maxSteerInput = 25.f;
  s.steerHelper = 0.f;
  s.slipLimit = 0.3f;
  s.gearRatio = {2.f, 1.6f, 1.3f, 1.1f, 0.95f};
  s.wheel.radius = 0.34f;
  s.wheelPositions = {glm::vec3(-0.76f, 0.42f, 1.3f), glm::vec3(0.76f, 0.42f, 1.3f), glm::vec3(-0.76f, 0.42f, -1.3f),
                      glm::vec3(0.76f, 0.42f, -1.3f)};
  return s;
}

inline const game::VehicleTuning& Shipped(game::VehicleType c) {
  static const std::vector<game::VehicleTuning> all =
      game::VehicleDataLoader::LoadDirectory(std::filesystem::path(BAYMARK_SOURCE_DATA_DIR) / "vehicles");
  for (const auto& s : all) {
    if (s.vehicleClass == c) return s;
  }
  throw std::runtime_error("no shipped vehicle of that class");
}

inline game::BuiltVehicle Spawn(engine::World& world, const game::VehicleTuning& tuning,
                                const glm::vec3& pos = glm::vec3(0.f), float yawDegrees = 0.f) {
  engine::World::BuildScope scope(world);
  engine::GameObject* root = world.CreateGameObject(tuning.name);
  root->transform()->SetPositionAndRotation(pos, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.f, 1.f, 0.f)));
  return game::VehicleFactory::Build(*root, tuning);
}

// Feeds Move from its fields on every fixed step, as the driver input does.
class Driver : public engine::Component {
 public:
  float steering = 0.f;
  float accel = 0.f;
  float footbrake = 0.f;
  float handbrake = 0.f;
  void FixedUpdate() override {
    if (auto* car = GetComponent<game::CarController>()) car->Move(steering, accel, footbrake, handbrake, false);
  }
};

}  // namespace vehicletest
