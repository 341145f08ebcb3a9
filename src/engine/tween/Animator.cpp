/*
 * Plays one state at a time and can blend into it from values captured on entry. Step takes at
 * most one transition, which goes through CrossFade to Enter, and then Apply advances the clock,
 * samples the tracks and writes them to transforms or colour setters. The Tweens service drives
 * Step where the world has one, otherwise LateUpdate does. Enter resets the state clock and the
 * fade together, so a fade never mixes start values of two states.
 */
#include "engine/tween/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {
const std::string kNull = "Null";
}

void Animator::AddState(AnimationState state) {
  // Only the name is noted here; the first Step enters the state unless Play or CrossFade has
  // entered one before.
  if (current_.empty()) current_ = state.name;
  states_.push_back(std::move(state));
}

void Animator::AddTransition(Transition t) { transitions_.push_back(std::move(t)); }

const AnimationState* Animator::Find(const std::string& name) const {
  for (const auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::HasState(const std::string& name) const { return name == kNull || Find(name) != nullptr; }

void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& stateName) { CrossFade(stateName, 0.f); }

void Animator::CrossFade(const std::string& stateName, float duration) {
  if (!HasState(stateName)) {
    Log::Error("Animator on '" + name() + "': no state named '" + stateName + "'");
    return;
  }
  // A negative, infinite or NaN duration becomes 0, which is a plain jump.
  Enter(stateName, std::isfinite(duration) ? std::max(0.f, duration) : 0.f);
}

Transform* Animator::TargetOf(const AnimationTrack& track) const {
  return track.path.empty() ? transform() : transform()->Find(track.path);
}

glm::vec4 Animator::Read(const AnimationTrack& track) const {
  if (track.property == AnimationTrack::Property::Color) {
    // Without a getter the fade starts from the track's first key, so that colour does not blend
    // from what is on screen.
    if (track.getColor) return track.getColor();
    return track.keys.empty() ? glm::vec4(1.f) : track.keys.front().value;
  }
  const Transform* t = TargetOf(track);
  if (!t) return glm::vec4(0.f);
  const glm::vec3 v = track.property == AnimationTrack::Property::LocalPosition ? t->localPosition() : t->localScale();
  return glm::vec4(v, 0.f);
}

void Animator::Write(const AnimationTrack& track, const glm::vec4& v) const {
  if (track.keys.empty()) return;
  if (track.property == AnimationTrack::Property::Color) {
    if (track.setColor) track.setColor(v);
    return;
  }
  Transform* t = TargetOf(track);
  if (!t) return;  // a track whose object the scene does not have animates nothing
  if (track.property == AnimationTrack::Property::LocalPosition) {
    t->setLocalPosition(glm::vec3(v));
  } else {
    t->setLocalScale(glm::vec3(v));
  }
}

void Animator::Enter(const std::string& name, float fade) {
  current_ = name;
  entered_ = true;
  stateTime_ = 0.f;
  enteredFrame_ = gameObject() ? world().time().frameCount : -1;
  fadeLength_ = fade;
  fadeTime_ = 0.f;
  fadeFrom_.clear();
  if (fade <= 0.f) return;
  // Start values are read from the targets of the new state's tracks as they stand now, so a fade
  // that interrupts another continues from the half-blended pose. "Null" is not in the list and
  // captures nothing.
  if (const AnimationState* s = Find(name)) {
    for (size_t i = 0; i < s->tracks.size(); ++i) fadeFrom_.push_back({i, Read(s->tracks[i])});
  }
}

void Animator::OnEnable() {
  if (auto* t = Tweens::Of(world())) {
    t->Track(this);
    tracked_ = true;
  }
}

void Animator::LateUpdate() {
  auto* t = Tweens::Of(world());
  if (!t) {
    Step();
  } else if (!tracked_) {
    // Handing over does not step as well: the service steps its animators itself, and a second
    // step would advance the clock twice in a frame.
    t->Track(this);
    tracked_ = true;
  }
}

void Animator::Step() {
  const Time& time = world().time();
  const float dt = updateMode == UpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  if (!entered_ && !current_.empty()) Enter(current_, 0.f);
  for (const auto& tr : transitions_) {
    // Parameters are not reset when a transition fires, so skipping the current state keeps a
    // value that stays set from restarting it every frame. The first match in the order added
    // wins.
    if (GetBool(tr.parameter) != tr.value || current_ == tr.toState) continue;
    if (!tr.fromState.empty() && tr.fromState != current_) continue;
    CrossFade(tr.toState, tr.duration);
    break;
  }
  // A state entered during this frame starts with the next frame's time.
  Apply(enteredFrame_ == time.frameCount ? 0.f : dt);
}

void Animator::Apply(float dt) {
  stateTime_ += dt;
  if (fadeLength_ > 0.f) fadeTime_ += dt;
  const AnimationState* s = Find(current_);
  if (!s) {
    fadeLength_ = 0.f;
    return;
  }
  const float len = s->length();
  // A looping state of length 2 at time 5 samples at 1. The length test avoids fmod by zero, which
  // gives NaN; a state that does not loop runs past its end and Sample holds the last keys.
  const float t = s->loop && len > 0.f ? std::fmod(stateTime_, len) : stateTime_;
  const float w = fadeLength_ > 0.f ? std::clamp(fadeTime_ / fadeLength_, 0.f, 1.f) : 1.f;
  for (size_t i = 0; i < s->tracks.size(); ++i) {
    glm::vec4 v = s->tracks[i].Sample(t);
    // Enter filled fadeFrom_ in track order, so the same index fits both lists. A fade of 0.5 s
    // that is 0.2 s old has w = 0.4, so 40% of the new value shows.
    if (w < 1.f && i < fadeFrom_.size()) v = glm::mix(fadeFrom_[i].value, v, w);
    Write(s->tracks[i], v);
  }
  // Cleared after the writes, so the last step of a fade has already written the unblended values
  // when isInTransition turns false.
  if (fadeLength_ > 0.f && fadeTime_ >= fadeLength_) fadeLength_ = 0.f;
}

}  // namespace engine
