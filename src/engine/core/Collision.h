#pragma once
#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Collider;

// What a contact-enter callback is told about the other side.
struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  glm::vec3 relativeVelocity{0.f};   // [m/s] at the first contact point, before the solver
  glm::vec3 point{0.f};              // first contact point, world
  glm::vec3 normal{0.f};             // contact normal, pointing towards this body
};

}  // namespace engine
