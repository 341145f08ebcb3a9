#pragma once
// A small yard: ground, see-through painted patches, blocks on wheels standing for a car, a bus
// and a truck with trailer, lamp posts, a sun and
// a main camera. Shared by the renderer's tests, its benchmark and its sample screenshot.
#include <glm/glm.hpp>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace samplescene {

struct Options {
  int extraProps = 0;   // more cones and crates scattered around, for load tests
  bool night = false;   // lamp posts and head lights on
};

// Builds the scene in `world`; returns the camera object (tagged "MainCamera").
engine::GameObject* Build(engine::World& world, const Options& options = {});

}  // namespace samplescene
