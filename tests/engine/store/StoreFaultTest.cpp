// Disk faults injected under SQLite: the values stay readable, the fault is logged once,
// saving is retried with back-off and succeeds once the fault clears.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FaultVfs.h"
#include "StoreTestSupport.h"
#include "engine/store/Store.h"

namespace {

using engine::Store;
using storetest::Fault;
using storetest::FaultVfs;
using storetest::TempDir;

engine::StoreOptions Faulty(int checkpointMs = 0) {
  engine::StoreOptions o;
  o.vfs = FaultVfs::Name();
  o.checkpointInterval = std::chrono::milliseconds(checkpointMs);
  return o;
}

// Frames until everything waiting is on disk, bounded well above the longest back-off.
int FramesToSave(Store& s) {
  int frames = 0;
  while ((s.diskFault() || s.pendingKeys() > 0) && frames < 10000) {
    s.Commit();
    ++frames;
  }
  return frames;
}

class StoreWriteFault : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override { engine::Log::ClearCaptured(); }
  storetest::FaultGuard guard_;
  TempDir dir_;
};

TEST_P(StoreWriteFault, ValuesWaitInMemoryAndReachTheDiskWhenTheFaultClears) {
  auto s = Store::Open(dir_.path(), Faulty());
  s->SetInt("Coins", 100);
  s->Commit();
  ASSERT_FALSE(s->diskFault());

  FaultVfs::Set(GetParam());
  for (int frame = 0; frame < 30; ++frame) {
    s->SetInt("Coins", 100 + frame);
    s->SetString("IsLevelUnlock" + std::to_string(frame), "true");
    s->SetFloat("CarSeconds0", 0.5f * static_cast<float>(frame));
    s->Commit();
    EXPECT_EQ(s->GetInt("Coins"), 100 + frame);
  }
  s->DeleteAll();  // a clear during the fault is kept as well
  s->SetInt("Coins", 555);
  for (int frame = 0; frame < 30; ++frame) {
    s->SetString("IsLevelUnlock" + std::to_string(frame), "true");
    s->SetFloat("CarSeconds0", 0.25f * static_cast<float>(frame));
    s->Commit();
  }
  EXPECT_GT(FaultVfs::injected(), 0);
  EXPECT_TRUE(s->diskFault());
  // Back-off: 60 frames make a handful of attempts, not 60.
  EXPECT_LE(s->stats().failedCommits, 7u);
  EXPECT_EQ(s->stats().failedCommits + s->stats().deferredCommits, 60u);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
  EXPECT_EQ(s->GetInt("Coins"), 555);

  FaultVfs::Set(Fault::None);
  EXPECT_LE(FramesToSave(*s), 33);
  EXPECT_FALSE(s->diskFault());
  EXPECT_EQ(s->pendingKeys(), 0u);
  EXPECT_TRUE(engine::Log::Contains("works again"));
  s->Close();
  s.reset();

  auto again = Store::Open(dir_.path());  // plain VFS: what is really on disk
  EXPECT_EQ(again->GetInt("Coins"), 555);
  EXPECT_EQ(again->GetFloat("CarSeconds0"), 0.25f * 29.f);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(again->GetString("IsLevelUnlock" + std::to_string(i)), "true") << i;
  EXPECT_EQ(again->size(), 32u);
  again.reset();
  EXPECT_EQ(storetest::IntegrityCheck(dir_ / "baymark.db"), "ok");
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

TEST_P(StoreWriteFault, AStoreOpenedDuringTheFaultRetriesOpeningEveryFrame) {
  FaultVfs::Set(GetParam());
  auto s = Store::Open(dir_.path(), Faulty());
  EXPECT_FALSE(s->persistent());
  for (int frame = 0; frame < 10; ++frame) {
    s->SetInt("frame", frame);
    s->Commit();
  }
  EXPECT_EQ(s->GetInt("frame"), 9);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);

  FaultVfs::Set(Fault::None);
  EXPECT_LE(FramesToSave(*s), 9);  // nothing new, yet the pending values go out
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->pendingKeys(), 0u);
  s.reset();
  EXPECT_EQ(Store::Open(dir_.path())->GetInt("frame"), 9);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

// A long full disk with thousands of new values: attempts stay rare however big the backlog
// grows, and the whole backlog reaches the disk within one back-off of space returning, or,
// when the run ends first, what was committed before the fault is all still there and the
// loss is counted for the player's last line.
TEST_P(StoreWriteFault, ALongFaultRetriesRarelyAndSavesTheWholeBacklogWhenItClears) {
  for (bool spaceReturns : {true, false}) {
    SCOPED_TRACE(spaceReturns ? "space returns" : "the run ends during the fault");
    engine::Log::ClearCaptured();
    TempDir dir;
    engine::StoreOptions o = Faulty();
    o.maxRetryBackoff = 64;
    auto s = Store::Open(dir.path(), o);
    s->SetInt("Coins", 1400);
    s->SetString("IsLevelUnlock2", "true");
    s->Commit();

    FaultVfs::Set(GetParam());
    constexpr int kFrames = 2000;
    for (int frame = 0; frame < kFrames; ++frame) {
      s->SetInt("Coins", 1400 + frame);
      for (int k = 0; k < 3; ++k) s->SetFloat("CarSeconds" + std::to_string(frame * 3 + k), 0.5f + frame);
      s->Commit();
    }
    EXPECT_EQ(s->pendingKeys(), 1u + 3u * kFrames);
    EXPECT_LE(s->stats().failedCommits, 6u + kFrames / 64u + 1u);
    EXPECT_EQ(storetest::StoreErrors().size(), 1u);
    EXPECT_EQ(s->GetFloat("CarSeconds5999"), 0.5f + 1999.f);

    if (spaceReturns) {
      FaultVfs::Set(Fault::None);
      EXPECT_LE(FramesToSave(*s), 65);
      EXPECT_EQ(s->pendingKeys(), 0u);
      s->Close();
      EXPECT_EQ(s->unsavedChanges(), 0u);
    } else {
      s->Close();
      EXPECT_EQ(s->unsavedChanges(), 1u + 3u * kFrames);
      EXPECT_FALSE(s->lastFault().empty());
    }
    s.reset();
    FaultVfs::Set(Fault::None);
    auto again = Store::Open(dir.path());
    EXPECT_EQ(again->GetString("IsLevelUnlock2"), "true");
    EXPECT_EQ(again->GetInt("Coins"), spaceReturns ? 1400 + kFrames - 1 : 1400);
    EXPECT_EQ(again->size(), spaceReturns ? 2u + 3u * kFrames : 2u);
    again.reset();
    EXPECT_EQ(storetest::IntegrityCheck(dir / "baymark.db"), "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreWriteFault, ::testing::Values(Fault::WriteIoErr, Fault::WriteFull),
                         [](const auto& info) { return info.param == Fault::WriteFull ? "DiskFull" : "IoError"; });

TEST(StoreSyncFault, AFailedDurablePointIsLoggedOnceAndRetried) {
  engine::Log::ClearCaptured();
  storetest::FaultGuard guard;
  TempDir dir;
  auto s = Store::Open(dir.path(), Faulty());
  FaultVfs::Set(Fault::SyncIoErr);
  for (int i = 0; i < 5; ++i) {
    s->SetInt("Coins", i);
    s->Commit();  // WAL commits do not sync, so they still go through
    s->MakeDurable();
  }
  EXPECT_EQ(s->GetInt("Coins"), 4);
  EXPECT_EQ(s->stats().commits, 5u);
  EXPECT_EQ(s->stats().checkpoints, 0u);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);

  FaultVfs::Set(Fault::None);
  s->MakeDurable();
  EXPECT_EQ(s->stats().checkpoints, 1u);
  s->Close();
  EXPECT_TRUE(std::filesystem::exists(dir / "baymark.lastgood.db"));
  s.reset();
  EXPECT_EQ(Store::Open(dir.path())->GetInt("Coins"), 4);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

TEST(StoreSyncFault, BackgroundCheckpointFailuresAreLoggedOnceAndLoseNothing) {
  engine::Log::ClearCaptured();
  storetest::FaultGuard guard;
  TempDir dir;
  auto s = Store::Open(dir.path(), Faulty(1));
  FaultVfs::Set(Fault::SyncIoErr);
  int frame = 0;
  // Frames run until the thread has hit the fault a few times, for at most half a minute of
  // wall-clock time: the thread keeps its own pace on a loaded machine.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (; std::chrono::steady_clock::now() < until && FaultVfs::injected() < 5; ++frame) {
    s->SetInt("frame", frame);
    s->Commit();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_GE(FaultVfs::injected(), 5);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
  FaultVfs::Set(Fault::None);
  s->Close();
  s.reset();
  EXPECT_EQ(Store::Open(dir.path())->GetInt("frame"), frame - 1);
}

}  // namespace
