// Saves that cannot be written: the run plays on with what it can read, keeps its new values
// in memory, says so once, and leaves what is on disk as it found it.
#include <gtest/gtest.h>

#include <functional>

#include "FaultVfs.h"
#include "StoreTestSupport.h"
#include "engine/store/Store.h"

namespace {

using engine::Store;
using storetest::Fault;
using storetest::FaultVfs;
using storetest::TempDir;

engine::StoreOptions Through(const char* vfs) {
  engine::StoreOptions o;
  o.vfs = vfs;
  o.checkpointInterval = std::chrono::milliseconds(0);
  return o;
}

// A save holding Coins 1400 and one unlocked level, closed cleanly (so a last-good copy too).
void MakeSave(const std::filesystem::path& dir) {
  auto s = Store::Open(dir);
  s->SetInt("Coins", 1400);
  s->SetString("IsLevelUnlock3", "true");
  s->Close();
}

struct Case {
  const char* name;
  bool existingSave;
  // Turns the folder into the situation under test; returns the data folder to open.
  std::function<std::filesystem::path(const TempDir&)> arrange;
  const char* says;     // in the one warning
  int coinsRead;        // what the run plays with
};

class StoreUnwritable : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { engine::Log::ClearCaptured(); }
  storetest::FaultGuard guard_;
  TempDir dir_;
};

TEST_P(StoreUnwritable, PlaysOnWithWhatItCanReadAndWarnsOnce) {
  const Case& c = GetParam();
  if (c.existingSave) MakeSave(dir_.path());
  const auto dataDir = c.arrange(dir_);
  auto bytes = [&] {
    return std::filesystem::is_regular_file(dataDir / "baymark.db") ? storetest::ReadBytes(dataDir / "baymark.db") : "";
  };
  const std::string before = bytes();

  auto s = Store::Open(dataDir, Through(FaultVfs::Name()));
  EXPECT_TRUE(s->readOnly());
  EXPECT_EQ(s->GetInt("Coins"), c.coinsRead);
  EXPECT_EQ(s->GetString("IsLevelUnlock3"), c.coinsRead ? "true" : "");
  for (int frame = 0; frame < 100; ++frame) {
    s->SetInt("Coins", 2000 + frame);
    s->Commit();
  }
  EXPECT_EQ(s->GetInt("Coins"), 2099);
  EXPECT_FALSE(s->diskFault());
  s->Close();
  EXPECT_EQ(s->unsavedChanges(), 0u);  // told at the start, not lost by surprise
  s.reset();

  auto errors = storetest::StoreErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("this run's progress will not be kept"), std::string::npos) << errors[0];
  // Nothing on disk changed and nothing was set aside.
  EXPECT_EQ(bytes(), before);
  if (std::filesystem::is_directory(dataDir)) {
    EXPECT_TRUE(storetest::FilesStartingWith(dataDir, "baymark.db.damaged").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, StoreUnwritable,
    ::testing::Values(
        Case{"ReadOnlySave", true,
             [](const TempDir& d) {
               FaultVfs::Set(Fault::ReadOnly);
               return d.path();
             },
             "cannot be written", 1400},
        Case{"ReadOnlyFolderWithoutSave", false,
             [](const TempDir& d) {
               FaultVfs::Set(Fault::ReadOnly);
               return d.path();
             },
             "cannot be written", 0},
        Case{"SaveReplacedByAFolder", true,
             [](const TempDir& d) {
               std::filesystem::remove(d / "baymark.db");
               std::filesystem::create_directory(d / "baymark.db");
               return d.path();
             },
             "is a folder, not a save file", 1400},
        Case{"FolderThatCannotBeMade", false,
             [](const TempDir& d) {
               storetest::WriteBytes(d / "file", "x");
               return d / "file" / "save";
             },
             "cannot create the folder", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The read-only save is read whole, the part still in its WAL included.
TEST(StoreUnwritableWal, AReadOnlySaveIsReadWithItsLastFrames) {
  engine::Log::ClearCaptured();
  storetest::FaultGuard guard;
  TempDir dir;
  {
    auto s = Store::Open(dir.path(), Through(FaultVfs::Name()));
    s->SetInt("Coins", 1400);
    s->Commit();
    s->MakeDurable();
    s->SetInt("Coins", 1500);  // committed to the WAL only, as by a killed run
    s->Commit();
    ASSERT_GT(std::filesystem::file_size(dir / "baymark.db-wal"), 0u);
    std::filesystem::copy_file(dir / "baymark.db", dir / "copy.db");
    std::filesystem::copy_file(dir / "baymark.db-wal", dir / "copy.db-wal");
  }
  std::filesystem::remove(dir / "baymark.db");
  std::filesystem::rename(dir / "copy.db", dir / "baymark.db");
  std::filesystem::rename(dir / "copy.db-wal", dir / "baymark.db-wal");
  FaultVfs::Set(Fault::ReadOnly);
  auto s = Store::Open(dir.path(), Through(FaultVfs::Name()));
  EXPECT_TRUE(s->readOnly());
  EXPECT_EQ(s->GetInt("Coins"), 1500);
}

}  // namespace
