/*
 * Keeps one queue of tasks for the whole process behind a mutex, each marked with its owner and
 * the thread that queued it. RunOne takes the calling thread's oldest task and skips those of
 * other threads.
 */
#include "engine/core/IdleWork.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

struct Queued {
  const void* owner;
  std::thread::id thread;
  IdleWork::Task task;
};

struct Queue {
  std::mutex mutex;
  std::deque<Queued> tasks;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

}  // namespace

void IdleWork::Add(const void* owner, Task task) {
  // An empty function would throw when RunOne called it.
  if (!task) return;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back({owner, std::this_thread::get_id(), std::move(task)});
}

void IdleWork::Drop(const void* owner) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  // Reaches only tasks still queued; one that RunOne has already taken out runs to its end.
  std::erase_if(q.tasks, [owner](const Queued& t) { return t.owner == owner; });
}

size_t IdleWork::pending() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.tasks.size();
}

bool IdleWork::RunOne() {
  Task task;
  {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    const auto here = std::this_thread::get_id();
    auto it = std::find_if(q.tasks.begin(), q.tasks.end(), [here](const Queued& t) { return t.thread == here; });
    if (it == q.tasks.end()) return false;
    // Moved out first, since the erase destroys the queue's entry.
    task = std::move(it->task);
    q.tasks.erase(it);
  }
  // Run outside the lock: a task may queue or drop others.
  task();
  return true;
}

}  // namespace engine
