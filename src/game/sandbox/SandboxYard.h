#pragma once
// The 3D part of the sandbox: asphalt with bay markings, a parked car, bus and truck with its
// trailer and lamp posts. The scene adds the sun and the main camera.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {
class World;
}

namespace game {

struct SandboxYard {
  engine::Ref<engine::Light> sun;            // set by the scene
  engine::Ref<engine::GameObject> camera;    // set by the scene
  // Lamp light objects, active only at night ("LampLight1", ...).
  std::vector<engine::Ref<engine::GameObject>> lampLights;
  // Shared by every lamp head; glows at night.
  std::shared_ptr<engine::Material> lampHeadMaterial;
  // Vehicle roots ("ParkedCar", "ParkedBus", "ParkedTruck") and the truck's trailer.
  std::vector<engine::Ref<engine::GameObject>> vehicles;
  // The head lamps of each vehicle, switched on with the night.
  std::vector<engine::Ref<engine::GameObject>> vehicleNightLights;

  static SandboxYard Build(engine::World& world, const std::filesystem::path& dataDir);
};

}  // namespace game
