#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class RigidBody;

// What a line test hit first.
struct RaycastHit {
  glm::vec3 point{0.f};       // world
  glm::vec3 normal{0.f};      // surface normal at the point, world
  float distance = 0.f;       // from the start of the line [m]
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

}  // namespace engine
