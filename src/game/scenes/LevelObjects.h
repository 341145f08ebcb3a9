#pragma once
// The scene objects of one level layout: the bay (target, marking, four sensors and the two
// end sensors), the obstacles and the parked cars with their alarm lights. Everything hangs
// under one root, so the game manager can switch a whole layout on or off. A layout built
// switched off is only its root until it is first switched on: then its objects are made, so
// the fifty layouts not played cost neither the build nor the memory.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "game/scenes/LevelLayout.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class World;
}  // namespace engine

namespace game {

// Meshes and materials shared by every layout of the scene.
struct LevelKit {
  std::shared_ptr<engine::Mesh> box, cone, marking, lamp;
  // A parked car of a body style, wheels included, and how high its body rides.
  struct ParkedCar {
    std::shared_ptr<engine::Mesh> mesh;
    float lift = 0.f;
  };
  // The look of the `index`th parked car of a layout (the body styles taken in turn), made the
  // first time a layout parks a car of that style: a level without parked cars holds none.
  const ParkedCar& ParkedCarLook(size_t index) const;
  std::shared_ptr<engine::Material> cone_, barrier, wall, lampOff;
  static LevelKit Make();

 private:
  mutable std::vector<ParkedCar> parkedCars_;  // by style; empty meshes until first parked
};

// The size of the vehicle the bay's sensors are laid out for: width and length.
struct BaySensorLayout {
  glm::vec2 vehicle{1.8f, 4.3f};

  // Centres (x, z) of the four bay sensors in the bay's frame, 1 to 4.
  std::array<glm::vec2, 4> CornerSensors(glm::vec2 baySize) const;
  // Depth of each end sensor along the bay.
  float EndSensorDepth(glm::vec2 baySize) const;

  static constexpr glm::vec3 kCornerSize{0.3f, 1.f, 0.3f};
  static constexpr float kSensorHeight = 1.2f;
};

struct BuiltLayout {
  engine::GameObject* root = nullptr;
  engine::GameObject* target = nullptr;  // tagged "ParkPlace"
  engine::MeshRenderer* marking = nullptr;
};

class LevelObjects {
 public:
  // A live layout's objects carry the names scripts and docs use ("Bay", "BaySensor1", ...);
  // a layout built switched off gets them suffixed with its root's name ("Bay (Level 3)"),
  // so a name always finds the layout being played. Not live, only the root exists (switched
  // off) until it is first switched on; `target` and `marking` are then null.
  static BuiltLayout Build(engine::World& world, const LevelLayout& layout, std::shared_ptr<const LevelKit> kit,
                           const BaySensorLayout& sensors, bool live = true);
};

}  // namespace game
