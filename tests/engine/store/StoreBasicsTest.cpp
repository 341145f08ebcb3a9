#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "StoreTestSupport.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::Store;
using storetest::TempDir;

engine::StoreOptions NoBackground() {
  engine::StoreOptions o;
  o.checkpointInterval = std::chrono::milliseconds(0);
  return o;
}

// What one key should read as through each getter after a write; nullopt means the
// getter's default comes back.
struct KindCase {
  const char* name;
  std::function<void(Store&)> write;
  std::optional<int> asInt;
  std::optional<float> asFloat;
  std::optional<std::string> asString;
};

bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b)); }

const std::string kKey = "k";
const std::string kLong(1 << 20, 'x');
const std::string kNul("a\0b", 3);

std::vector<KindCase> KindCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float denorm = std::numeric_limits<float>::denorm_min();
  return {
      {"int", [](Store& s) { s.SetInt(kKey, 42); }, 42, {}, {}},
      {"intMin", [](Store& s) { s.SetInt(kKey, std::numeric_limits<int>::min()); }, std::numeric_limits<int>::min(), {}, {}},
      {"intMax", [](Store& s) { s.SetInt(kKey, std::numeric_limits<int>::max()); }, std::numeric_limits<int>::max(), {}, {}},
      {"float", [](Store& s) { s.SetFloat(kKey, 45.5f); }, {}, 45.5f, {}},
      {"floatNegZero", [](Store& s) { s.SetFloat(kKey, -0.f); }, {}, -0.f, {}},
      {"floatInf", [inf](Store& s) { s.SetFloat(kKey, -inf); }, {}, -inf, {}},
      {"floatNaN", [nan](Store& s) { s.SetFloat(kKey, nan); }, {}, nan, {}},
      {"floatDenorm", [denorm](Store& s) { s.SetFloat(kKey, denorm); }, {}, denorm, {}},
      {"floatMax", [](Store& s) { s.SetFloat(kKey, std::numeric_limits<float>::max()); }, {}, std::numeric_limits<float>::max(), {}},
      {"string", [](Store& s) { s.SetString(kKey, "true"); }, {}, {}, "true"},
      {"emptyString", [](Store& s) { s.SetString(kKey, ""); }, {}, {}, ""},
      {"nulInside", [](Store& s) { s.SetString(kKey, kNul); }, {}, {}, kNul},
      {"megabyte", [](Store& s) { s.SetString(kKey, kLong); }, {}, {}, kLong},
      {"intThenString", [](Store& s) { s.SetInt(kKey, 3); s.SetString(kKey, "3"); }, {}, {}, "3"},
      {"stringThenFloat", [](Store& s) { s.SetString(kKey, "x"); s.SetFloat(kKey, 1.f); }, {}, 1.f, {}},
      {"floatThenInt", [](Store& s) { s.SetFloat(kKey, 2.5f); s.SetInt(kKey, 0); }, 0, {}, {}},
  };
}

void ExpectReads(const Store& s, const KindCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_TRUE(s.HasKey(kKey));
  // Defaults the case never produces, so a wrong-kind read cannot pass by accident.
  EXPECT_EQ(s.GetInt(kKey, -77), c.asInt.value_or(-77));
  EXPECT_TRUE(SameFloat(s.GetFloat(kKey, -7.25f), c.asFloat.value_or(-7.25f)));
  EXPECT_EQ(s.GetString(kKey, "dflt"), c.asString.value_or("dflt"));
}

TEST(StoreValues, EachKindReadsBackAndOtherKindsGiveTheDefault) {
  for (const auto& c : KindCases()) {
    auto s = Store::InMemory();
    c.write(*s);
    ExpectReads(*s, c);
  }
}

TEST(StoreValues, EachKindSurvivesCloseAndReopen) {
  for (const auto& c : KindCases()) {
    TempDir dir;
    {
      auto s = Store::Open(dir.path(), NoBackground());
      c.write(*s);
      s->Commit();
      s->Close();
    }
    auto s = Store::Open(dir.path(), NoBackground());
    ExpectReads(*s, c);
    EXPECT_EQ(s->size(), 1u) << c.name;
  }
}

TEST(StoreValues, MissingKeyGivesTheCallersDefaultOrTheStoresOwn) {
  auto s = Store::InMemory();
  EXPECT_FALSE(s->HasKey("none"));
  EXPECT_EQ(s->GetInt("none"), 0);
  EXPECT_EQ(s->GetInt("none", 1), 1);
  EXPECT_EQ(s->GetFloat("none"), 0.f);
  EXPECT_EQ(s->GetFloat("none", 59.f), 59.f);
  EXPECT_EQ(s->GetString("none"), "");
  EXPECT_EQ(s->GetString("none", "d"), "d");
  // An empty value is a value, not a missing key.
  s->SetString("empty", "");
  EXPECT_TRUE(s->HasKey("empty"));
  EXPECT_EQ(s->GetString("empty", "d"), "");
}

TEST(StoreValues, KeysAndValuesWithSqlTextAreStoredVerbatim) {
  const std::vector<std::string> texts = {
      "it's", "\"quoted\"", "x'); DROP TABLE kv; --", "'; DELETE FROM kv WHERE '1'='1", "?1", ":key", "@k", "$k",
      "%_*", "back\\slash", std::string("nul\0inside", 10), "\xc3\xbcnic\xc3\xb8" "de", "", std::string(1000, 'k'),
      "\xff\xfe not utf-8"};
  TempDir dir;
  {
    auto s = Store::Open(dir.path(), NoBackground());
    for (size_t i = 0; i < texts.size(); ++i) {
      s->SetString(texts[i], texts[(i + 1) % texts.size()]);
    }
    s->Commit();
  }
  auto s = Store::Open(dir.path(), NoBackground());
  ASSERT_EQ(s->size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(s->GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]) << i;
  }
  s.reset();
  EXPECT_EQ(storetest::IntegrityCheck(dir / "baymark.db"), "ok");
}

TEST(StoreValues, DeleteAllClearsNowAndOnDiskAtTheNextCommit) {
  TempDir dir;
  {
    auto s = Store::Open(dir.path(), NoBackground());
    s->SetInt("Coins", 1400);
    s->SetString("IsLevelUnlock5", "true");
    s->SetFloat("CarSeconds0", 30.f);
    s->Commit();
    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("Coins"));
    EXPECT_EQ(s->GetInt("Coins", 5), 5);
    EXPECT_EQ(s->size(), 0u);
    // Written again in the same frame: the clear and this write are one transaction, and the
    // value equal to the one before the clear must still be written.
    s->SetInt("Coins", 1400);
    s->Commit();
    EXPECT_EQ(s->stats().clears, 1u);
  }
  auto s = Store::Open(dir.path(), NoBackground());
  EXPECT_EQ(s->size(), 1u);
  EXPECT_EQ(s->GetInt("Coins"), 1400);
  EXPECT_FALSE(s->HasKey("IsLevelUnlock5"));
  EXPECT_FALSE(s->HasKey("CarSeconds0"));
}

TEST(StoreCommit, WritesOnlyTheKeysChangedSinceTheLastCommit) {
  TempDir dir;
  auto s = Store::Open(dir.path(), NoBackground());
  s->SetInt("a", 1);
  s->SetInt("b", 2);
  for (int i = 0; i < 10; ++i) s->SetInt("c", i);  // many writes, one row
  EXPECT_EQ(s->pendingKeys(), 3u);
  s->Commit();
  EXPECT_EQ(s->stats().commits, 1u);
  EXPECT_EQ(s->stats().rowsWritten, 3u);

  s->Commit();  // nothing changed: no transaction at all
  s->SetInt("a", 1);
  s->SetInt("c", 9);  // same values as stored
  EXPECT_EQ(s->pendingKeys(), 0u);
  s->Commit();
  EXPECT_EQ(s->stats().commits, 1u);

  s->SetFloat("f", 0.f);
  s->Commit();
  s->SetFloat("f", -0.f);  // a different bit pattern is a change
  s->SetInt("b", 3);
  s->Commit();
  EXPECT_EQ(s->stats().commits, 3u);
  EXPECT_EQ(s->stats().rowsWritten, 6u);

  // A new key is a change even when its value is the default one; an int over a string of
  // the same key is a change of type, and the int is what is read back.
  s->SetInt("zero", 0);
  s->SetString("kind", "7");
  s->Commit();
  s->SetInt("kind", 7);
  EXPECT_EQ(s->pendingKeys(), 1u);
  s->Commit();
  EXPECT_EQ(s->stats().rowsWritten, 9u);
  EXPECT_EQ(s->GetInt("kind"), 7);
  EXPECT_EQ(s->GetString("kind", "none"), "none");
  EXPECT_TRUE(s->HasKey("zero"));
}

TEST(StoreCommit, ValuesCommittedWithoutCloseSurviveReopen) {
  TempDir dir;
  {
    auto s = Store::Open(dir.path(), NoBackground());
    for (int i = 0; i < 100; ++i) {
      s->SetInt("frame", i);
      s->SetFloat("CarMinutes" + std::to_string(i), static_cast<float>(i) / 4.f);
      s->Commit();
    }
    s->SetString("uncommitted", "but destroyed");  // the destructor commits it
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "baymark.lastgood.db"));  // not a clean quit
  auto s = Store::Open(dir.path(), NoBackground());
  EXPECT_EQ(s->GetInt("frame"), 99);
  EXPECT_EQ(s->GetFloat("CarMinutes37"), 37.f / 4.f);
  EXPECT_EQ(s->GetString("uncommitted"), "but destroyed");
}

TEST(StoreCommit, TheFrameNeverCheckpointsOnlyDurablePointsDo) {
  TempDir dir;
  auto s = Store::Open(dir.path(), NoBackground());
  const auto db = dir / "baymark.db";
  const std::string blob(3000, 'b');
  // Well past SQLite's default automatic checkpoint of 1000 WAL pages.
  for (int frame = 0; frame < 1200; ++frame) {
    s->SetString("blob" + std::to_string(frame % 50), blob + std::to_string(frame));
    s->Commit();
  }
  auto walSize = std::filesystem::file_size(dir / "baymark.db-wal");
  EXPECT_GT(walSize, 1000u * 4096u);
  EXPECT_LE(std::filesystem::file_size(db), 8192u) << "a frame commit ran a checkpoint";
  s->MakeDurable();
  EXPECT_EQ(s->stats().checkpoints, 1u);
  EXPECT_GT(std::filesystem::file_size(db), 50u * 3000u);
}

TEST(StoreCommit, BackgroundThreadCheckpointsTheWal) {
  TempDir dir;
  engine::StoreOptions o;
  o.checkpointInterval = std::chrono::milliseconds(2);
  auto s = Store::Open(dir.path(), o);
  for (int i = 0; i < 200; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
  s->Commit();
  // Waits for the thread's result, not for a duration; bounded so a broken thread fails.
  for (int tries = 0; tries < 5000 && s->backgroundCheckpoints() == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(s->backgroundCheckpoints(), 1u);
  EXPECT_GT(std::filesystem::file_size(dir / "baymark.db"), 200u * 200u);
  EXPECT_TRUE(storetest::StoreErrors().empty());
}

TEST(StoreClose, MakesALastGoodCopyAndStaysUsable) {
  TempDir dir;
  engine::Log::ClearCaptured();
  auto s = Store::Open(dir.path());
  s->SetInt("Coins", 1400);
  s->Close();
  auto lastGood = dir / "baymark.lastgood.db";
  ASSERT_TRUE(std::filesystem::exists(lastGood));
  EXPECT_EQ(storetest::IntegrityCheck(lastGood), "ok");
  EXPECT_FALSE(std::filesystem::exists(dir / "baymark.db-wal"));
  EXPECT_FALSE(s->persistent());

  // A write after the close reopens the file at the next commit instead of being lost.
  s->SetInt("Coins", 1500);
  s->Commit();
  EXPECT_TRUE(s->persistent());
  s.reset();
  auto again = Store::Open(dir.path());
  EXPECT_EQ(again->GetInt("Coins"), 1500);
  EXPECT_TRUE(storetest::StoreErrors().empty());
}

TEST(StoreClose, ASecondCloseSavesWhatWasWrittenSinceTheFirst) {
  TempDir dir;
  engine::Log::ClearCaptured();
  {
    auto s = Store::Open(dir.path());
    s->SetInt("Coins", 1400);
    s->Close();
    s->SetInt("Coins", 1500);  // e.g. written on the way out, after the quit's own close
    s->SetString("Window", "900x500");
    s->Close();
    EXPECT_EQ(s->unsavedChanges(), 0u);
  }
  auto again = Store::Open(dir.path());
  EXPECT_EQ(again->GetInt("Coins"), 1500);
  EXPECT_EQ(again->GetString("Window"), "900x500");
  EXPECT_TRUE(storetest::StoreErrors().empty());
}

TEST(StoreOpen, AFolderThatCannotBeMadeGivesOneErrorAndAWorkingMemoryStore) {
  TempDir dir;
  storetest::WriteBytes(dir / "plainfile", "not a folder");
  engine::Log::ClearCaptured();
  auto s = Store::Open(dir / "plainfile" / "baymark");
  EXPECT_FALSE(s->persistent());
  s->SetInt("Coins", 7);
  for (int i = 0; i < 5; ++i) s->Commit();
  s->Close();
  EXPECT_EQ(s->GetInt("Coins"), 7);
  EXPECT_EQ(storetest::StoreErrors().size(), 1u);
}

TEST(StoreOpen, CreatesAMissingFolder) {
  TempDir dir;
  auto nested = dir / "a" / "b" / "baymark";
  {
    auto s = Store::Open(nested);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->path(), nested / "baymark.db");
    s->SetInt("x", 1);
  }
  EXPECT_EQ(Store::Open(nested)->GetInt("x"), 1);
}

TEST(StoreOpen, DefaultDirectoryFollowsXdgDataHome) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/baymark"},
      {nullptr, "/home/p", "/home/p/.local/share/baymark"},
      {"", "/home/p", "/home/p/.local/share/baymark"},
      {"relative/dir", "/home/p", "/home/p/.local/share/baymark"},  // relative values are ignored
  };
  auto saved = [](const char* n) { const char* v = std::getenv(n); return v ? std::optional<std::string>(v) : std::nullopt; };
  auto restore = [](const char* n, const std::optional<std::string>& v) { v ? setenv(n, v->c_str(), 1) : unsetenv(n); };
  auto xdg = saved("XDG_DATA_HOME");
  auto home = saved("HOME");
  for (const auto& c : cases) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(Store::DefaultDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

TEST(Prefs, FallsBackToMemoryWhenUnboundAndFollowsTheBoundStore) {
  engine::Prefs::Bind(nullptr);
  engine::Prefs::SetInt("fallbackOnly", 5);
  EXPECT_EQ(engine::Prefs::GetInt("fallbackOnly"), 5);

  auto s = Store::InMemory();
  engine::Prefs::Bind(s.get());
  EXPECT_FALSE(engine::Prefs::HasKey("fallbackOnly"));
  engine::Prefs::SetString("IsCarUnlock3", "true");
  engine::Prefs::SetFloat("CarSeconds1", 12.5f);
  EXPECT_EQ(s->GetString("IsCarUnlock3"), "true");
  EXPECT_EQ(engine::Prefs::GetFloat("CarSeconds1"), 12.5f);
  EXPECT_EQ(&engine::Prefs::Current(), s.get());
  engine::Prefs::DeleteAll();
  EXPECT_EQ(s->size(), 0u);

  engine::Prefs::Bind(nullptr);
  EXPECT_EQ(engine::Prefs::GetInt("fallbackOnly"), 5);

  // A bound store that goes away takes itself out, and Prefs falls back again.
  auto shortLived = Store::InMemory();
  engine::Prefs::Bind(shortLived.get());
  engine::Prefs::Release(s.get());  // not the bound one: no effect
  EXPECT_EQ(&engine::Prefs::Current(), shortLived.get());
  shortLived.reset();
  EXPECT_EQ(engine::Prefs::GetInt("fallbackOnly"), 5);
  engine::Prefs::DeleteAll();
}

TEST(StoreSystem, CommitsEachFrameAndMakesDurablePointsOnPauseFocusAndQuit) {
  TempDir dir;
  auto s = Store::Open(dir.path(), NoBackground());
  testsupport::TestWorld tw;
  engine::StoreSystem system(*s);
  tw->AddSystem(&system);

  s->SetInt("Coins", 10);
  tw.Frames(1);
  EXPECT_EQ(s->pendingKeys(), 0u);
  EXPECT_EQ(s->stats().commits, 1u);
  tw.Frames(3);  // nothing changed: no more transactions
  EXPECT_EQ(s->stats().commits, 1u);

  s->SetInt("Coins", 20);
  tw->SendApplicationPause(true);  // commits what is pending, then syncs
  EXPECT_EQ(s->stats().commits, 2u);
  EXPECT_EQ(s->stats().checkpoints, 1u);
  tw->SendApplicationPause(false);
  tw->SendApplicationFocus(true);
  EXPECT_EQ(s->stats().checkpoints, 1u);
  tw->SendApplicationFocus(false);
  EXPECT_EQ(s->stats().checkpoints, 2u);
  tw->SendApplicationPause(true);  // then minimised: still the same absence, no second sync
  EXPECT_EQ(s->stats().checkpoints, 2u);
  tw->SendApplicationFocus(true);
  tw->SendApplicationPause(true);  // back, then to the background: a new absence
  EXPECT_EQ(s->stats().checkpoints, 3u);

  tw->SendApplicationQuit();
  EXPECT_TRUE(std::filesystem::exists(dir / "baymark.lastgood.db"));
  tw->RemoveSystem(&system);
}

}  // namespace
