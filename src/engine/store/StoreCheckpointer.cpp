/*
 * Runs passive checkpoints on one thread that wakes at each interval. A commit sets pending_; the
 * loop takes the flag, checkpoints under checkpointMutex_ and sets it again on failure.
 * Destruction raises stop_ and joins.
 */
#include "engine/store/StoreCheckpointer.h"

#include <sqlite3.h>

#include "engine/store/StoreDatabase.h"

namespace engine {

StoreCheckpointer::StoreCheckpointer(std::unique_ptr<StoreDatabase> db, std::chrono::milliseconds interval,
                                     std::function<void(const std::string&)> onFault)
    : db_(std::move(db)), interval_(interval), onFault_(std::move(onFault)) {
  thread_ = std::thread([this] { Run(); });
}

StoreCheckpointer::~StoreCheckpointer() {
  {
    // Without this lock, stop_ could change between the waiter's test and its sleep, and the join
    // would last up to a whole interval.
    std::lock_guard lock(wakeMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void StoreCheckpointer::Run() {
  std::unique_lock lock(wakeMutex_);
  while (!stop_) {
    wake_.wait_for(lock, interval_, [this] { return stop_; });
    if (stop_) {
      break;
    }
    // Cleared before the checkpoint, so a commit landing during it is kept for the next wake-up.
    if (!pending_.exchange(false)) {
      continue;
    }
    // Lets the destructor set stop_ while a checkpoint runs.
    lock.unlock();
    DbStatus status;
    {
      std::lock_guard ck(checkpointMutex_);
      // Passive: never blocks the frame's writer nor waits for it.
      status = db_->Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    }
    if (status.ok()) {
      completed_.fetch_add(1);
    } else {
      pending_.store(true);  // try again at the next wake-up
      onFault_("Store: background checkpoint failed (" + status.message + "); will retry");
    }
    lock.lock();
  }
}

}  // namespace engine
