#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "engine/core/IdleWork.h"

using engine::IdleWork;

namespace {

// Each test leaves the queue as it found it.
class IdleWorkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    IdleWork::Drop(&ownerA);
    IdleWork::Drop(&ownerB);
  }
  int ownerA = 0, ownerB = 0;
};

TEST_F(IdleWorkTest, WaitRunsTasksInOrderUntilWhatItWaitsForIsReady) {
  std::promise<int> made;
  std::future<int> result = made.get_future();
  std::string ran;
  IdleWork::Add(&ownerA, [&] { ran += "1"; });
  // The second task finishes the work waited for: the third is left queued.
  IdleWork::Add(&ownerB, [&] {
    ran += "2";
    made.set_value(7);
  });
  IdleWork::Add(&ownerA, [&] { ran += "3"; });
  IdleWork::WaitFor(result);
  EXPECT_EQ(ran, "12");
  EXPECT_EQ(result.get(), 7);
  EXPECT_EQ(IdleWork::pending(), 1u);
  // Dropping an owner forgets only its own.
  IdleWork::Add(&ownerB, [&] { ran += "4"; });
  IdleWork::Drop(&ownerA);
  EXPECT_EQ(IdleWork::pending(), 1u);
  EXPECT_TRUE(IdleWork::RunOne());
  EXPECT_EQ(ran, "124");
  EXPECT_FALSE(IdleWork::RunOne());
}

TEST_F(IdleWorkTest, WithNothingQueuedOrWhatIsWaitedForReadyNoTaskRuns) {
  // Ready at once: the queued task stays for a later wait.
  std::promise<void> done;
  done.set_value();
  std::future<void> ready = done.get_future();
  bool ran = false;
  IdleWork::Add(&ownerA, [&] { ran = true; });
  IdleWork::WaitFor(ready);
  EXPECT_FALSE(ran);
  // A deferred result is left to its get(), which makes it.
  auto deferred = std::async(std::launch::deferred, [] { return 3; });
  IdleWork::WaitFor(deferred);
  EXPECT_FALSE(ran);
  EXPECT_EQ(deferred.get(), 3);
  // Another thread runs none of this thread's tasks.
  bool elsewhere = true;
  std::thread([&] { elsewhere = IdleWork::RunOne(); }).join();
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(IdleWork::RunOne());
  EXPECT_TRUE(ran);
}

}  // namespace
