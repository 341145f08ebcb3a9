#pragma once
// The surroundings of a level: the car park round the play area (painted bays with parked
// cars, one-way arrows, kerbs, lamp posts, a boom gate and road barriers), grass verges
// with trees, low buildings beyond and a grass field to the horizon. Static props are
// merged into a handful of meshes so the whole set costs a few draw calls; the play area
// itself is left clear for the level's own bay, obstacles and parked cars.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Light;
class Material;
class World;
}  // namespace engine

namespace game {

struct SceneryPlan {
  // Where the levels put their bay, spawn, obstacles and parked cars (x, z): nothing here.
  glm::vec2 playMin{-22.f, -14.f};
  glm::vec2 playMax{22.f, 40.f};
  // The kerb round the car park.
  float lotHalfWidth = 40.f;
  float lotSouth = -30.f;
  float lotNorth = 58.f;
  uint32_t seed = 1;
  bool colliders = true;  // kerbs, posts, trees, buildings and parked cars are solid
  // The parked cars' lighter look from afar. A world that draws no pictures leaves it out:
  // it would only hold a second copy of every parked car.
  bool distantLooks = true;
};

struct SceneryParts {
  engine::GameObject* root = nullptr;
  std::vector<engine::Ref<engine::Light>> lampLights;  // lit only at night
  std::shared_ptr<engine::Material> lampGlass;        // glows at night
  std::shared_ptr<engine::Material> foliage;          // the trees', dimmed at night
  // Shown only at night: each lamp's flare and light shaft, the lit windows of the buildings,
  // the lamp posts and heads drawn in cells (each lit by the lamps that reach it).
  std::vector<engine::Ref<engine::GameObject>> nightEffects;
  // Shown only by day: the lamp posts and heads as one mesh each (no lamp lights them then).
  std::vector<engine::Ref<engine::GameObject>> dayOnly;
  int lampCount = 0;
  int treeCount = 0;
  int buildingCount = 0;
  int parkedCarCount = 0;
  // Footprints (min x, min z, max x, max z) of every solid prop, for checks and tests.
  std::vector<glm::vec4> footprints;
};

class CarParkScenery {
 public:
  static SceneryParts Build(engine::World& world, const SceneryPlan& plan = {});
};

}  // namespace game
