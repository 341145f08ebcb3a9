#pragma once
// Timed routines as C++20 coroutines owned by a component.
//
//   Routine Blink() { for (;;) { light->setEnabled(!light->enabled()); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
//
// A routine runs synchronously up to its first wait. It stops when its component or object is
// destroyed or its object is deactivated; disabling the component does not stop it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class World;
class Component;

struct WaitForSeconds {
  float seconds;  // scaled game time; does not advance while the time scale is 0
};
struct WaitForSecondsRealtime {
  float seconds;  // unscaled time
};
struct NextFrame {};
struct EndOfFrame {};
// The condition may capture only small, trivially copyable things (pointers, `this`, plain
// values): GCC 12 destroys the temporary of a co_await expression more than once, which a
// capture owning something (a shared_ptr, a string) does not survive. Poll with NextFrame in a
// loop when the condition needs to own what it reads.
struct WaitUntil {
  template <class F>
    requires(std::is_trivially_copyable_v<F> && sizeof(F) <= 2 * sizeof(void*))
  WaitUntil(F f) : condition(std::move(f)) {}  // NOLINT: implicit, so WaitUntil{[..] {..}} reads as before
  std::function<bool()> condition;
};

// Shared between a running routine and the handles that refer to it.
struct RoutineStatus {
  bool done = false;
  bool cancelled = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> condition;
    World* world = nullptr;
    Component* owner = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(WaitUntil&& w);  // by reference: GCC 12 destroys a by-value copy of it twice
    // Waits for a nested routine, which starts at once under the same component.
    std::suspend_always await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_{};
};

// Handle to a started routine: ask whether it finished, or stop it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineStatus> s) : status_(std::move(s)) {}
  bool done() const { return !status_ || status_->done; }
  bool valid() const { return status_ != nullptr; }
  const std::shared_ptr<RoutineStatus>& status() const { return status_; }

 private:
  std::shared_ptr<RoutineStatus> status_;
};

}  // namespace engine
