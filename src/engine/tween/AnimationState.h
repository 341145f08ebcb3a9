#pragma once
// What an Animator plays: named states made of simple key-framed tracks.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct AnimationKey {
  float time = 0.f;  // [s] from the start of the state
  glm::vec4 value{0.f};  // xyz for position and scale, rgba for a colour
};

struct AnimationTrack {
  enum class Property { LocalPosition, LocalScale, Color };
  Property property = Property::LocalPosition;
  // Object animated, as a path of child names below the animator's object; empty: the object itself.
  std::string path;
  std::vector<AnimationKey> keys;  // in time order; values between keys are linear
  // For colours: where the value goes (an image, a material) and, for cross-fades, where it is read.
  std::function<void(const glm::vec4&)> setColor;
  std::function<glm::vec4()> getColor;

  float length() const { return keys.empty() ? 0.f : keys.back().time; }
  glm::vec4 Sample(float t) const;
};

struct AnimationState {
  std::string name;
  std::vector<AnimationTrack> tracks;
  bool loop = false;  // otherwise the last keys hold once the state has run its length

  float length() const;
};

}  // namespace engine
