#pragma once
// Sits on the skid-mark template and removes a finished mark after a while, so a long session
// does not pile up trails. A mark counts as finished once it is free of its wheel and has not
// moved for `lifetime` seconds, or has stayed on its wheel that long (a skid of one frame).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class SkidMarkLifetime : public engine::Component {
 public:
  float lifetime = 30.f;  // [s] of scaled time

  float idleSeconds() const { return idle_; }

  void Start() override;
  void Update() override;

 private:
  glm::vec3 lastPosition_{0.f};
  float idle_ = 0.f;
  bool removing_ = false;
};

}  // namespace game
