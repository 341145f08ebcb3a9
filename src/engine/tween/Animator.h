#pragma once
// A small state machine of key-framed states driven by boolean parameters, for the few moving
// parts of the menus and vehicles (camera moves, an unlock flourish, a gear-shift nod, page
// elements). States are played from a named parameter's value (transitions) or directly with
// Play / CrossFade. The state "Null" always exists and does nothing: what it leaves stays put.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/AnimationState.h"

namespace engine {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };
  UpdateMode updateMode = UpdateMode::Normal;

  struct Transition {
    std::string parameter;
    bool value = true;
    std::string toState;
    float duration = 0.25f;  // cross-fade [s]
    std::string fromState;   // empty: from any state
  };

  // The first state added is the one the animator starts in.
  void AddState(AnimationState state);
  void AddTransition(Transition t);
  bool HasState(const std::string& name) const;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;  // false when never set

  // Jump to a state (from its start), or blend into it over `duration` seconds.
  void Play(const std::string& stateName);
  void CrossFade(const std::string& stateName, float duration);

  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }
  bool isInTransition() const { return fadeLength_ > 0.f; }

  void OnEnable() override;
  void LateUpdate() override;
  // One step: transitions, then the current state's values. Called by the Tweens service after
  // the frame steps, or by the animator itself when the world has no such service.
  void Step();

 private:
  struct FadeStart {
    size_t track;
    glm::vec4 value;
  };
  const AnimationState* Find(const std::string& name) const;
  Transform* TargetOf(const AnimationTrack& track) const;
  glm::vec4 Read(const AnimationTrack& track) const;
  void Write(const AnimationTrack& track, const glm::vec4& v) const;
  void Enter(const std::string& name, float fade);
  void Apply(float dt);

  std::vector<AnimationState> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, bool> bools_;
  std::string current_;
  float stateTime_ = 0.f;
  bool entered_ = false;  // the start state has been entered
  int64_t enteredFrame_ = -1;
  bool tracked_ = false;  // handed to the world's Tweens service
  float fadeLength_ = 0.f;
  float fadeTime_ = 0.f;
  std::vector<FadeStart> fadeFrom_;
};

}  // namespace engine
