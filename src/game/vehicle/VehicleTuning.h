#pragma once
// Tuning of one drivable vehicle as read from data/vehicles/*.json. Plain values only: the
// loader checks them, the factory turns them into scene objects. Units: metres, kilograms,
// newton metres, degrees, seconds.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/state/VehicleType.h"
#include "game/vehicle/DriveTypes.h"

namespace game {

// Two-piece tyre curve: (0,0) -> extremum -> asymptote, flat beyond.
struct FrictionCurveTuning {
  float extremumSlip = 0.4f;
  float extremumValue = 1.f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.f;
};

struct WheelSetupTuning {
  float radius = 0.35f;              // [m]
  float width = 0.25f;               // [m], drawing only
  float mass = 20.f;                 // [kg]
  float suspensionDistance = 0.2f;   // [m], replaced at run time by the suspension helper
  float targetPosition = 0.5f;       // rest point as a fraction of the travel, (0, 1]
  FrictionCurveTuning forwardFriction;
  FrictionCurveTuning sidewaysFriction;
};

struct BodyTuning {
  std::string mesh = "CarBody";       // "CarBody", "BusBody", "TruckCab" or "TrailerBody"
  glm::vec3 size{1.8f, 1.45f, 4.3f};  // width, height, length [m]
  glm::vec3 colour{1.f};              // paint, 0..1 per channel
  float clearance = 0.15f;            // [m] from the ground to the lowest point of the body mesh
  std::string style = "Hatchback";    // car bodies only: the shape of the car, one of kCarStyles
};

// The body styles a "CarBody" can be modelled as.
inline constexpr const char* kCarStyles[] = {"Hatchback", "Saloon", "Estate", "Coupe",  "SUV",      "Pickup",
                                             "Van",       "Sports", "Roadster", "Muscle", "Limousine"};

struct SuspensionTuning {
  float naturalFrequency = 10.f;  // [rad/s]
  float dampingRatio = 0.8f;
  float forceShift = 0.03f;       // [m]
};

struct TrailerTuning {
  float mass = 4000.f;
  glm::vec3 centerOfMass{0.f};    // trailer local
  BodyTuning body;
  WheelSetupTuning wheel;
  std::vector<glm::vec3> wheelPositions;  // trailer local, any count >= 1
  glm::vec3 hitchOnTruck{0.f};    // truck local
  glm::vec3 hitchOnTrailer{0.f};  // trailer local; the trailer is placed so both meet
  float jointLimit = 75.f;        // [deg] either way about the vertical axis
};

struct VehicleTuning {
  std::string name;
  VehicleType vehicleClass = VehicleType::Car;
  std::string sourceFile;  // where it was read from, for messages
  int price = 0;           // [coins] to buy it in the menu or the showroom; 0 is free
  int levelRequired = 1;   // the level that must be open before it can be bought; 1 is always open

  float mass = 1200.f;                 // [kg]
  glm::vec3 centreOfMass{0.f, 0.4f, 0.f};  // body local
  float drag = 0.05f;
  float angularDrag = 0.05f;
  BodyTuning body;

  CarDriveType driveType = CarDriveType::FourWheelDrive;
  float engineTorque = 1400.f;
  float reverseTorque = 140.f;
  float brakeTorque = 20000.f;
  float maxSteerInput = 25.f;
  float steerHelper = 0.6f;
  float slipLimit = 0.3f;
  float downforce = 100.f;
  std::vector<float> gearRatio;  // one per gear, at least CarController::NoOfGears

  WheelSetupTuning wheel;
  std::array<glm::vec3, 4> wheelPositions{};  // body local; 0,1 front, 2,3 rear
  SuspensionTuning suspension;

  std::optional<TrailerTuning> trailer;
};

}  // namespace game
