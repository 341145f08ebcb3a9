#pragma once
// The car park's furniture as vertex-coloured meshes in their own frame (standing on y = 0,
// facing +Z), so that many copies can be merged into one mesh and drawn with one plain
// white material. Sizes are metres.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace engine {
class Mesh;
}

namespace game {

class PropMeshes {
 public:
  // Galvanised pole with an arm reaching toward +Z; the lamp head is separate (it glows).
  static std::shared_ptr<engine::Mesh> LampPost(float height = 7.f);
  // The head at the end of the arm of LampPost(height), lens facing down.
  static std::shared_ptr<engine::Mesh> LampHead(float height = 7.f);
  static glm::vec3 LampHeadOffset(float height = 7.f);  // where the light sits

  // Trunk and a two-tier crown; seed varies the crown's size and green.
  static std::shared_ptr<engine::Mesh> Tree(uint32_t seed);
  // A low flat-roofed building of width x, depth z and height y, with window bands on
  // every side, a roof edge and a door in the +Z face; seed picks the wall colour.
  static std::shared_ptr<engine::Mesh> Building(const glm::vec3& size, uint32_t seed);
  // The panes of a Building of the same size that are lit at night: about a third of the
  // windows on its front and back, chosen by the seed; white, to be tinted by the material.
  static std::shared_ptr<engine::Mesh> LitWindows(const glm::vec3& size, uint32_t seed);
  // A concrete kerb stone along +Z.
  static std::shared_ptr<engine::Mesh> Kerb(float length);
  // Concrete road barrier (the kind put end to end) along +X.
  static std::shared_ptr<engine::Mesh> JerseyBarrier(float length = 2.f);
  // Boom gate at a car park entrance: post, arm across +X, striped red and white.
  static std::shared_ptr<engine::Mesh> BoomGate(float armLength = 6.f);
  // Traffic cone with a white band.
  static std::shared_ptr<engine::Mesh> Cone(float height = 0.75f);
  // A traffic cone filling the unit box (1 wide, 1 high, 1 deep), so that a scale gives its
  // size: square rubber foot, orange cone, two reflective bands.
  static std::shared_ptr<engine::Mesh> UnitCone();
  // A plastic road barrier of width x (along X), height y and depth z, standing on y = 0:
  // red and white panels on feet under a top rail.
  static std::shared_ptr<engine::Mesh> RoadBarrier(const glm::vec3& size);
  // A concrete wall of that size standing on y = 0: a plinth, panels with their joints, and a
  // coping along the top.
  static std::shared_ptr<engine::Mesh> Wall(const glm::vec3& size);
  // Flat painted arrow lying on the ground (y a hair above 0), pointing +Z.
  static std::shared_ptr<engine::Mesh> GroundArrow(float length = 4.f, float width = 1.2f);
  // A bay outline on the ground: two side lines and the end line at +Z, open toward -Z.
  static std::shared_ptr<engine::Mesh> BayLines(float width, float length, float lineWidth = 0.12f);
};

}  // namespace game
