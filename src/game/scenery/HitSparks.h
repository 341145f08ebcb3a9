#pragma once
// The burst where the player's vehicle hits something: sparks thrown off the contact and a
// puff of dust, on an object that removes itself (TimedObjectDetroyer) once both have died.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

struct HitSparks {
  static constexpr float kLifetime = 1.5f;  // seconds until the burst's object is gone

  // At `point`, thrown along `normal` (toward the vehicle; any length, zero for straight up).
  static engine::GameObject* Spawn(engine::World& world, const glm::vec3& point, const glm::vec3& normal);
};

}  // namespace game
