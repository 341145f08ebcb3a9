#pragma once
// Move and scale tweens of transforms, on unscaled time so that a page shown while the game is
// paused (time scale 0) still moves.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {

class Animator;

class Tweens : public System {
 public:
  using Callback = std::function<void()>;
  enum class Kind { Move, Scale };

  // The service of a world, or nullptr when it has none.
  static Tweens* Of(World& world);

  // Local position / local scale to `to` over `duration` seconds after `delay` seconds. The tween
  // starts from the value the transform has when the delay is over. A new tween of the same kind
  // on the same transform replaces the running one (whose callback then never runs).
  void MoveLocal(Transform* t, glm::vec3 to, float duration, Ease ease, float delay = 0.f, Callback onComplete = {});
  void Scale(Transform* t, glm::vec3 to, float duration, Ease ease, float delay = 0.f, Callback onComplete = {});
  // Stops every tween of the transform where it is, without callbacks.
  void Cancel(Transform* t);
  bool IsTweening(const Transform* t) const;
  bool IsTweening(const Transform* t, Kind kind) const;

  void AfterFrameStep(World& world) override;

  // Animators are stepped here too, after every frame step (see Animator).
  void Track(Animator* a);

 private:
  struct Tween {
    Ref<GameObject> owner;  // the transform's object: a destroyed one ends the tween silently
    Transform* transform;
    Kind kind;
    glm::vec3 from{0.f};
    glm::vec3 to;
    float duration;
    float delay;
    Ease ease;
    Callback onComplete;
    int64_t createdFrame;
    float elapsed = 0.f;
    bool started = false;
    bool dead = false;
  };
  void Add(Transform* t, Kind kind, glm::vec3 to, float duration, Ease ease, float delay, Callback cb);

  std::vector<Tween> tweens_;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
