#pragma once
// One animated element of a page, as the scene sets it up.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/menu/TweenDirection.h"
#include "game/menu/TweenType.h"

namespace game {

class TweenComponentDetail {
 public:
  engine::Ref<engine::GameObject> tweenObj;
  bool isLocal = false;  // kept with the record; every move is local anyway
  TweenType tweenType = TweenType::moveTo;
  TweenDirection tweenDirection = TweenDirection::left;
  bool enableOnTween = false;
  float inDelay = 0.f;
  float outDelay = 0.f;  // only a scaleTo hide waits for it
  float time = 0.f;
  bool useCustomDirection = false;
  float customDirection = 2048.f;
  int32_t defaultDirection = 2048;

  // Show: to local (0, 0, 0) or scale (1, 1, 1) after inDelay, or the animator's "In" on.
  void OnTween() const;
  // Hide: to GetDirection() at once, or scale (0, 0, 0) after outDelay, or "In" off.
  void OnDeTween() const;
  // Where a moveTo element rests while hidden.
  glm::vec3 GetDirection() const;
};

}  // namespace game
