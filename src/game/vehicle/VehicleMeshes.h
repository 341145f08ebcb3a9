#pragma once
// The vehicles' bodies and wheels, modelled in code. Sizes are metres. Bodies stand on y = 0
// (their lowest point), centred in x and z, front toward +Z; their paint is white vertex
// colour (tinted by the material's main colour) with dark windows, light lenses and bumpers
// painted in as vertex colours.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Mesh.h"

namespace game {

class VehicleMeshes {
 public:
  // size = (width, height, length).
  static std::shared_ptr<engine::Mesh> CarBody(const glm::vec3& size = {1.8f, 1.45f, 4.3f});
  static std::shared_ptr<engine::Mesh> BusBody(const glm::vec3& size = {2.5f, 3.1f, 11.f});
  static std::shared_ptr<engine::Mesh> TruckCab(const glm::vec3& size = {2.5f, 3.1f, 2.6f});
  static std::shared_ptr<engine::Mesh> TrailerBody(const glm::vec3& size = {2.5f, 3.4f, 10.f});
  // Tyre and rim along X (the axle), centred; rim is light grey, tyre near black.
  static std::shared_ptr<engine::Mesh> Wheel(float radius = 0.35f, float width = 0.25f);
};

}  // namespace game
