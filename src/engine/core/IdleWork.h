#pragma once
// Work the main thread does while it would otherwise only wait, say for the worker threads
// building a scene's meshes: a system queues small tasks here, and code that waits on the main
// thread waits through WaitFor, which runs them one by one until what it waits for is ready.
// Tasks run only on the thread that queued them, in the order queued; what is left when its
// owner no longer wants it is dropped.
#include <chrono>
#include <functional>
#include <future>

namespace engine {

class IdleWork {
 public:
  using Task = std::function<void()>;
  // Queues a task for the calling thread's next waits. `owner` names whose it is (for Drop).
  static void Add(const void* owner, Task task);
  // Forgets the owner's tasks that have not run.
  static void Drop(const void* owner);
  // Tasks queued and not yet run, of every owner.
  static size_t pending();
  // Runs the calling thread's first queued task; false when there is none.
  static bool RunOne();

  // Waits until `f` is ready, running queued tasks while it is not. A deferred future is left
  // to its get(), which runs it.
  template <class T>
  static void WaitFor(const std::future<T>& f) {
    while (f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::timeout && RunOne()) {
    }
  }
};

}  // namespace engine
