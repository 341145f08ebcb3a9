/*
 * Moves, scales or animates one page element in and out. OnTween and OnDeTween branch alike on the
 * tween type: an animator only gets its "In" flag switched, while the other types go through the
 * world's tween service. A missing element ends either call quietly, and a missing service ends it
 * with a log line.
 */
#include "game/menu/TweenComponentDetail.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace {

// Every page transition uses the circular ease-in: slow away, fast at the end.
constexpr engine::Ease kPageEase = engine::Ease::InCirc;

// Callers must test for null, which comes back after the error is logged.
engine::Tweens* TweensOf(engine::GameObject* o) {
  auto* t = engine::Tweens::Of(o->world());
  if (!t) engine::Log::Error("Page element '" + o->name() + "' cannot move: the world has no tween service");
  return t;
}

}  // namespace

// With the default distance of 2048, down gives (0, -2048, 0) and right gives (2048, 0, 0).
glm::vec3 TweenComponentDetail::GetDirection() const {
  const float d = useCustomDirection ? customDirection : static_cast<float>(defaultDirection);
  switch (tweenDirection) {
    case TweenDirection::left: return {-d, 0.f, 0.f};
    case TweenDirection::right: return {d, 0.f, 0.f};
    case TweenDirection::up: return {0.f, d, 0.f};
    case TweenDirection::down: return {0.f, -d, 0.f};
  }
  // Reached only by a number outside the enum, which is treated as left.
  return {-d, 0.f, 0.f};
}

void TweenComponentDetail::OnTween() const {
  engine::GameObject* o = tweenObj.get();
  if (!o) return;
  if (tweenType == TweenType::animator) {
    if (auto* anim = o->GetComponent<engine::Animator>()) anim->SetBool("In", true);
    return;
  }
  auto* tweens = TweensOf(o);
  if (!tweens) return;
  if (tweenType == TweenType::moveTo) {
    tweens->MoveLocal(o->transform(), glm::vec3(0.f), time, kPageEase, inDelay);
  } else {
    tweens->Scale(o->transform(), glm::vec3(1.f), time, kPageEase, inDelay);
  }
}

void TweenComponentDetail::OnDeTween() const {
  engine::GameObject* o = tweenObj.get();
  if (!o) return;
  if (tweenType == TweenType::animator) {
    if (auto* anim = o->GetComponent<engine::Animator>()) anim->SetBool("In", false);
    return;
  }
  auto* tweens = TweensOf(o);
  if (!tweens) return;
  if (tweenType == TweenType::moveTo) {
    tweens->MoveLocal(o->transform(), GetDirection(), time, kPageEase, 0.f);
  } else {
    tweens->Scale(o->transform(), glm::vec3(0.f), time, kPageEase, outDelay);
  }
}

}  // namespace game
