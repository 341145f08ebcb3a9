/*
 * Runs timed moves and scales of transforms, then steps the animators. Replacing, cancelling or
 * finishing a tween only marks it dead; AfterFrameStep is where dead ones leave the list. That
 * pass writes the eased values, erases, runs the completion callbacks and steps the animators
 * last. A callback can therefore start a state that is stepped in the same frame, and an animator
 * overwrites a tween that drives the same value.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/Animator.h"

namespace engine {

namespace {

glm::vec3 Read(const Transform* t, Tweens::Kind kind) {
  return kind == Tweens::Kind::Move ? t->localPosition() : t->localScale();
}

void Write(Transform* t, Tweens::Kind kind, const glm::vec3& v) {
  if (kind == Tweens::Kind::Move) {
    t->setLocalPosition(v);
  } else {
    t->setLocalScale(v);
  }
}

}  // namespace

Tweens* Tweens::Of(World& world) { return world.GetSystem<Tweens>(); }

void Tweens::MoveLocal(Transform* t, glm::vec3 to, float duration, Ease ease, float delay, Callback onComplete) {
  Add(t, Kind::Move, to, duration, ease, delay, std::move(onComplete));
}

void Tweens::Scale(Transform* t, glm::vec3 to, float duration, Ease ease, float delay, Callback onComplete) {
  Add(t, Kind::Scale, to, duration, ease, delay, std::move(onComplete));
}

void Tweens::Add(Transform* t, Kind kind, glm::vec3 to, float duration, Ease ease, float delay, Callback cb) {
  // A request without a live object is dropped, and its callback never runs.
  if (!t || !t->gameObject() || t->gameObject()->destroyed()) return;
  for (auto& tw : tweens_) {
    // Kinds are matched too, so one transform can move and scale at the same time.
    if (tw.transform == t && tw.kind == kind) tw.dead = true;
  }
  Tween tw{};
  tw.owner = Ref<GameObject>(t->gameObject());
  tw.transform = t;
  tw.kind = kind;
  tw.to = to;
  // A duration of 0 puts the transform on its target in the first step that gets past the delay.
  tw.duration = std::max(0.f, duration);
  tw.delay = std::max(0.f, delay);
  tw.ease = ease;
  tw.onComplete = std::move(cb);
  // The frame that asks has already had its time; the tween's clock starts with the next one.
  tw.createdFrame = t->gameObject()->world().time().frameCount;
  tweens_.push_back(std::move(tw));
}

void Tweens::Cancel(Transform* t) {
  for (auto& tw : tweens_) {
    if (tw.transform == t) tw.dead = true;
  }
}

bool Tweens::IsTweening(const Transform* t) const {
  return IsTweening(t, Kind::Move) || IsTweening(t, Kind::Scale);
}

bool Tweens::IsTweening(const Transform* t, Kind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& tw) {
    // The owner must match as well, so a tween left by a destroyed object does not count for a new
    // transform at the same address. A null t is not dereferenced, since Add stores no null
    // transform.
    return !tw.dead && tw.transform == t && tw.kind == kind && tw.owner.get() == t->gameObject();
  });
}

void Tweens::Track(Animator* a) {
  if (!a) return;
  for (auto& r : animators_) {
    // Listed twice, an animator would be stepped twice a frame.
    if (r.get() == a) return;
  }
  animators_.emplace_back(a);
}

void Tweens::AfterFrameStep(World& world) {
  const float dt = world.time().unscaledDeltaTime;
  const int64_t frame = world.time().frameCount;
  std::vector<Callback> finished;
  for (auto& tw : tweens_) {
    if (tw.dead) continue;
    // This test comes before any use of tw.transform, a raw pointer that is not valid once its
    // object is gone.
    if (!tw.owner) {
      tw.dead = true;
      continue;
    }
    if (tw.createdFrame == frame) continue;
    tw.elapsed += dt;
    if (tw.elapsed < tw.delay) continue;
    if (!tw.started) {
      tw.from = Read(tw.transform, tw.kind);
      tw.started = true;
    }
    // elapsed includes the delay: with a delay of 0.5 and a duration of 2, an elapsed time of 1
    // gives p = 0.25.
    float p = tw.duration > 0.f ? (tw.elapsed - tw.delay) / tw.duration : 1.f;
    // Rounding in the summed frame times could leave p just short of 1 and cost the tween one more
    // frame.
    if (p >= 1.f - 1e-5f) p = 1.f;
    const glm::vec3 v{EaseValue(tw.ease, p, tw.from.x, tw.to.x), EaseValue(tw.ease, p, tw.from.y, tw.to.y),
                      EaseValue(tw.ease, p, tw.from.z, tw.to.z)};
    Write(tw.transform, tw.kind, v);
    if (p >= 1.f) {
      tw.dead = true;
      if (tw.onComplete) finished.push_back(std::move(tw.onComplete));
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return tw.dead; }), tweens_.end());
  // Callbacks may start new tweens; they run once the list is settled.
  for (auto& cb : finished) cb();

  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
                   animators_.end());
  const auto animators = animators_;  // an animator's step may add or destroy others
  for (const auto& r : animators) {
    // The reference is tested again because an earlier step in this loop may have destroyed the
    // animator. Inactive ones are skipped but stay listed.
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Step();
  }
}

}  // namespace engine
