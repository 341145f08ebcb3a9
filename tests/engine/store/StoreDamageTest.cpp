// Damaged database files: moved aside under a timestamped name, the last-good copy restored
// (or an empty store when there is none), one error line naming both files, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "StoreTestSupport.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using storetest::TempDir;

struct Damage {
  const char* name;
  std::function<std::string(const std::string& good)> make;  // new file content from the sound one
};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(rng() & 0xff);
  return out;
}

const Damage kDamages[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"TruncatedInsideHeader", [](const std::string& g) { return g.substr(0, 60); }},
    {"TruncatedToOnePage", [](const std::string& g) { return g.substr(0, 4096); }},
    {"TruncatedToHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"RandomBytes", [](const std::string& g) { return RandomBytes(g.size(), 7); }},
    {"TextFile", [](const std::string&) { return std::string("Coins=1400\nSound=1\n"); }},
    {"PngHeader", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + RandomBytes(4000, 3); }},
    {"GarbledPages",
     [](const std::string& g) {
       std::string out = g;
       auto noise = RandomBytes(out.size() - 4096, 11);
       out.replace(4096, noise.size(), noise);  // sound header, nonsense b-tree pages
       return out;
     }},
};

// The sound state: enough keys to fill several pages.
void Fill(Store& s, int generation) {
  for (int i = 0; i < 150; ++i) {
    s.SetString("IsLevelUnlock" + std::to_string(i), "true");
    s.SetInt("Car" + std::to_string(i), 3);
  }
  s.SetInt("Coins", 1000 * generation);
}

class StoreDamage : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { engine::Log::ClearCaptured(); }

  // A clean quit (last-good copy of generation 1), then generation 2 committed without one.
  void MakeHistory() {
    {
      auto s = Store::Open(dir_.path());
      Fill(*s, 1);
      s->Close();
    }
    auto s = Store::Open(dir_.path());
    Fill(*s, 2);
    s->Commit();
    s->MakeDurable();
  }

  void DamageMainFile() {
    good_ = storetest::ReadBytes(db());
    ASSERT_GT(good_.size(), 3u * 4096u);
    damaged_ = GetParam().make(good_);
    storetest::WriteBytes(db(), damaged_);
  }

  fs::path db() const { return dir_ / "baymark.db"; }
  fs::path lastGood() const { return dir_ / "baymark.lastgood.db"; }

  // The damaged file is kept, byte for byte, under baymark.db.damaged-YYYYmmdd-HHMMSS.
  void ExpectSetAside() {
    auto aside = storetest::FilesStartingWith(dir_.path(), "baymark.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(baymark\.db\.damaged-\d{8}-\d{6})")))
        << aside[0];
    EXPECT_EQ(storetest::ReadBytes(aside[0]), damaged_);
  }

  void ExpectOneErrorNaming(const fs::path& a, const fs::path& b) {
    auto errors = storetest::StoreErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(a.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(b.string()), std::string::npos) << errors[0];
  }

  TempDir dir_;
  std::string good_;
  std::string damaged_;
};

TEST_P(StoreDamage, RestoresTheLastGoodCopy) {
  MakeHistory();
  DamageMainFile();
  auto s = Store::Open(dir_.path());
  ASSERT_TRUE(s->persistent());
  EXPECT_EQ(s->GetInt("Coins"), 1000);  // generation 1: the last clean quit
  EXPECT_EQ(s->GetString("IsLevelUnlock149"), "true");
  EXPECT_EQ(s->size(), 301u);
  ExpectSetAside();
  ExpectOneErrorNaming(db(), lastGood());

  // The restored store works like any other.
  s->SetInt("Coins", 4242);
  s->Close();
  s.reset();
  EXPECT_EQ(Store::Open(dir_.path())->GetInt("Coins"), 4242);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

TEST_P(StoreDamage, StartsEmptyWithoutALastGoodCopy) {
  {
    auto s = Store::Open(dir_.path());
    Fill(*s, 1);
  }  // no clean quit: no last-good copy
  ASSERT_FALSE(fs::exists(lastGood()));
  DamageMainFile();
  auto s = Store::Open(dir_.path());
  if (std::string(GetParam().name) == "Empty") {
    // An empty file with no copy to go back to is simply a new store.
    EXPECT_TRUE(storetest::StoreErrors().empty());
    return;
  }
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->size(), 0u);
  ExpectSetAside();
  ExpectOneErrorNaming(db(), lastGood());
  s->SetInt("Coins", 1);
  s.reset();
  EXPECT_EQ(Store::Open(dir_.path())->GetInt("Coins"), 1);
}

TEST_P(StoreDamage, StartsEmptyWhenTheLastGoodCopyIsDamagedToo) {
  MakeHistory();
  DamageMainFile();
  storetest::WriteBytes(lastGood(), "garbage, not a database at all");
  auto s = Store::Open(dir_.path());
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->size(), 0u);
  ExpectSetAside();
  ExpectOneErrorNaming(db(), lastGood());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreDamageWal, AStaleWalGoesAsideWithItsFileAndIsNotReplayedOntoTheCopy) {
  engine::Log::ClearCaptured();
  TempDir dir;
  {
    auto s = Store::Open(dir.path());
    Fill(*s, 1);
    s->Close();
  }
  // Generation 2 lives only in the WAL when the main file gets damaged.
  std::string wal;
  {
    engine::StoreOptions o;
    o.checkpointInterval = std::chrono::milliseconds(0);
    auto s = Store::Open(dir.path(), o);
    Fill(*s, 2);
    s->Commit();
    wal = storetest::ReadBytes(dir / "baymark.db-wal");
  }  // closing may checkpoint onto the garbage; put the WAL back as a crash would leave it
  storetest::WriteBytes(dir / "baymark.db", RandomBytes(16384, 5));
  storetest::WriteBytes(dir / "baymark.db-wal", wal);
  auto s = Store::Open(dir.path());
  EXPECT_EQ(s->GetInt("Coins"), 1000);
  EXPECT_EQ(s->size(), 301u);
  s.reset();
  EXPECT_EQ(storetest::IntegrityCheck(dir / "baymark.db"), "ok");
  auto wals = storetest::FilesStartingWith(dir.path(), "baymark.db.damaged-");
  ASSERT_EQ(wals.size(), 2u);  // the file and its WAL
  EXPECT_EQ(wals[1].filename().string().substr(wals[1].filename().string().size() - 4), "-wal");
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

}  // namespace
