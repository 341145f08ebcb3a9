/*
 * Passes a component's requests for enabling, routines and delayed calls on to the world, which
 * does the scheduling. Only the enabled flag and the table of named operations are kept here.
 * Apart from RegisterInvoke and setEnabled, these methods need an owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  bool was = enabled_;
  enabled_ = on;
  // The flag is already changed when the world is told, hence the old value goes along.
  if (owner_) world().OnEnabledChanged(this, was);
}

Coroutine Component::StartCoroutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(const Coroutine& c) { world().StopRoutine(c); }
void Component::StopAllCoroutines() { world().StopRoutinesOf(this); }

void Component::RegisterInvoke(const std::string& name, std::function<void()> fn) {
  invokables_[name] = std::move(fn);
}
void Component::Invoke(const std::string& name, float delaySeconds) {
  world().ScheduleInvoke(this, name, delaySeconds, -1.f);
}
void Component::InvokeRealtime(const std::string& name, float delaySeconds) {
  world().ScheduleInvoke(this, name, delaySeconds, -1.f, true);
}
void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds) {
  // Clamped to 0 because Invoke passes -1 for a call without repeat.
  world().ScheduleInvoke(this, name, delaySeconds, repeatSeconds < 0.f ? 0.f : repeatSeconds);
}
void Component::CancelInvoke() { world().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& name) { world().CancelInvokes(this, &name); }
bool Component::IsInvoking(const std::string& name) const { return world().IsInvoking(this, name); }

}  // namespace engine
