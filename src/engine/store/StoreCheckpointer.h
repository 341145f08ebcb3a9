#pragma once
// The background thread that moves the WAL into the database file. Checkpoints are where
// SQLite syncs in WAL mode with synchronous NORMAL, so running them here keeps every fsync
// off the frame. It has its own connection; the frame's connection never checkpoints
// except at a durable point, which takes the same lock.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class StoreDatabase;

class StoreCheckpointer {
 public:
  // onFault gets the failure text; it runs on the checkpoint thread.
  StoreCheckpointer(std::unique_ptr<StoreDatabase> db, std::chrono::milliseconds interval,
                    std::function<void(const std::string&)> onFault);
  ~StoreCheckpointer();
  StoreCheckpointer(const StoreCheckpointer&) = delete;
  StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

  // A frame committed: there is something to checkpoint at the next wake-up.
  void NoteCommit() { pending_.store(true, std::memory_order_relaxed); }
  // Held around every checkpoint, by this thread and by durable points on the main thread,
  // so the two never contend inside SQLite.
  std::mutex& checkpointMutex() { return checkpointMutex_; }
  uint64_t completed() const { return completed_.load(); }

 private:
  void Run();

  std::unique_ptr<StoreDatabase> db_;
  std::chrono::milliseconds interval_;
  std::function<void(const std::string&)> onFault_;
  std::mutex checkpointMutex_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> pending_{false};
  std::atomic<uint64_t> completed_{0};
  std::thread thread_;
};

}  // namespace engine
