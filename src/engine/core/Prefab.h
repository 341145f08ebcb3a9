#pragma once
// A template that can be copied into the world. Settings made on the template (its scale,
// for instance) carry into every later copy.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

class Prefab {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Prefab() = default;
  Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

  explicit operator bool() const { return static_cast<bool>(build_); }
  const std::string& name() const { return name_; }

  // Builds a copy at the given world pose. Creation steps run once the whole copy exists.
  GameObject* Instantiate(World& world, const glm::vec3& position = glm::vec3(0.f),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                          Transform* parent = nullptr) const;

  glm::vec3 localScale{1.f};
  std::string tag;

 private:
  std::string name_;
  Builder build_;
};

}  // namespace engine
