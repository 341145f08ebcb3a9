/*
 * Turns each co_await in a routine into a wait noted on its promise: the kind, plus a deadline, a
 * frame number or a condition. Each overload then suspends the routine.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  // An absolute time: 0.5 seconds awaited at time 10 gives 10.5.
  until = world->time().time + static_cast<double>(w.seconds);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = Wait::Realtime;
  until = world->time().unscaledTime + static_cast<double>(w.seconds);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::NextFrame;
  frame = world->time().frameCount;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
  wait = Wait::EndOfFrame;
  frame = world->time().frameCount;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil&& w) {
  wait = Wait::Until;
  condition = std::move(w.condition);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
  Coroutine c = world->StartRoutine(owner, std::move(child));
  wait = Wait::Until;
  // Holds the shared status, which outlives the child. No status counts as done, so the parent is
  // not left waiting.
  condition = [s = c.status()] { return !s || s->done; };
  return {};
}

}  // namespace engine
