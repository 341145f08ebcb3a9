#pragma once
// A scene light. Directional lights shine along the object's +Z (the sun); point lights
// fade to nothing at range; spot lights shine along +Z within spotAngle (full cone, degrees).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  Light() = default;
  explicit Light(LightType type) : type_(type) {}

  LightType type() const { return type_; }
  void setType(LightType t) { type_ = t; }
  glm::vec4 color() const { return color_; }
  void setColor(const glm::vec4& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i; }
  float range() const { return range_; }
  void setRange(float r) { range_ = r; }
  float spotAngle() const { return spotAngle_; }
  void setSpotAngle(float deg) { spotAngle_ = deg; }
  bool shadows() const { return shadows_; }  // directional only
  void setShadows(bool on) { shadows_ = on; }
  // A static point light stands still and keeps its colour while it shines (a street lamp):
  // its diffuse light on static renderers is worked out once at their vertices and kept there.
  // One that moves, changes or goes out anyway is worked out again (or dropped) when next drawn.
  bool isStatic() const { return static_; }
  void setStatic(bool on) { static_ = on; }

 private:
  LightType type_ = LightType::Point;
  glm::vec4 color_{1.f};
  float intensity_ = 1.f;
  float range_ = 10.f;
  float spotAngle_ = 30.f;
  bool shadows_ = true;
  bool static_ = false;
};

}  // namespace engine
