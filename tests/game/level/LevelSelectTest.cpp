// The garage's level page: which levels open from the stored count, the best-time texts, the
// pick of a level (stored at once, then the class's level scene), and the night switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/LevelSelect.h"
#include "game/state/Keys.h"
#include "support/TestWorld.h"

namespace {

using game::LevelSelect;
using game::VehicleType;

TEST(LevelSelect, OpenLevelsFromTheStoredCount) {
  struct Case {
    int stored, levels, open;
  };
  const Case cases[] = {
      {1, 21, 1},    // first run
      {0, 21, 1},    // no count stored: the first level is still open
      {-4, 21, 1},   // a broken count likewise
      {5, 21, 5},
      {21, 21, 21},  // every level open
      {22, 21, 21},  // one past the last, after the last level is won
      {500, 21, 21},
      {3, 0, 0},     // a class without levels opens none
  };
  for (const Case& c : cases) EXPECT_EQ(LevelSelect::OpenLevels(c.stored, c.levels), c.open) << c.stored << " of " << c.levels;
}

TEST(LevelSelect, BestTimeTexts) {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  engine::Prefs::Bind(store.get());
  struct Case {
    float minutes, seconds;
    const char* text;
  };
  const Case cases[] = {{2.f, 7.9f, "02:07"}, {12.f, 45.5f, "12:45"}, {10.f, 9.99f, "10:09"}, {0.f, 0.f, "00:00"}};
  int level = 0;
  for (const Case& c : cases) {
    engine::Prefs::SetFloat(game::Keys::Minutes(VehicleType::Bus, level), c.minutes);
    engine::Prefs::SetFloat(game::Keys::Seconds(VehicleType::Bus, level), c.seconds);
    EXPECT_EQ(LevelSelect::BestTimeText(VehicleType::Bus, level), c.text) << c.minutes << ":" << c.seconds;
    // The same time under another class's keys is not this class's.
    EXPECT_EQ(LevelSelect::BestTimeText(VehicleType::Truck, level), "--:--");
    ++level;
  }
  EXPECT_EQ(LevelSelect::BestTimeText(VehicleType::Bus, level), "--:--") << "a level never finished";
  engine::Prefs::Bind(nullptr);
}

// A level page of `levels` levels of the bus class, with lock markers and best-time texts.
struct PageWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  testsupport::TestWorld w;
  LevelSelect* page = nullptr;
  std::vector<engine::GameObject*> locks;
  int loads = 0;

  explicit PageWorld(int levels, int storedCount, size_t lockEntries) {
    engine::Prefs::Bind(store.get());
    if (storedCount >= 0) engine::Prefs::SetInt("BusLevelNum", storedCount);
    w->RegisterScene("BusLevel", 4, [this](engine::World&) { ++loads; });
    auto* o = w->CreateGameObject("LevelPage");
    page = o->AddComponent<LevelSelect>();
    page->vehicleType = VehicleType::Bus;
    page->levelCount = levels;
    page->levelScene = "BusLevel";
    for (size_t i = 0; i < lockEntries; ++i) {
      locks.push_back(w->CreateGameObject("Lock" + std::to_string(i)));
      page->Locks.emplace_back(locks.back());
      auto* t = w->CreateGameObject("Time" + std::to_string(i))->AddComponent<engine::Text>();
      page->bestTime.emplace_back(t);
    }
    page->nightMode = w->CreateGameObject("Night")->AddComponent<engine::Toggle>();
    w.Frames(1);
  }
  ~PageWorld() { engine::Prefs::Bind(nullptr); }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (auto* l : locks) out.push_back(l->activeSelf());
    return out;
  }
};

TEST(LevelSelect, LocksFromTheCount) {
  struct Case {
    int stored;  // -1: none stored
    std::vector<bool> locksShown;
  };
  const Case cases[] = {
      {1, {false, true, true, true}},
      {-1, {false, true, true, true}},
      {0, {false, true, true, true}},
      {3, {false, false, false, true}},
      {4, {false, false, false, false}},
      {5, {false, false, false, false}},  // past the last lock: the loop stays within the list
  };
  for (const Case& c : cases) {
    PageWorld pw(4, c.stored, 4);
    EXPECT_EQ(pw.shown(), c.locksShown) << "count " << c.stored;
  }
}

TEST(LevelSelect, PickingAnOpenLevelStoresItAtOnceAndStartsTheLevelSceneBehindTheLoadingPage) {
  PageWorld pw(21, 4, 21);
  engine::GameObject* loading = pw.w->CreateGameObject("Loading");
  loading->SetActive(false);
  pw.page->Loading = loading;
  for (int locked : {4, 20, 21, -1}) {
    pw.page->LoadLevel(locked);
    pw.w.Frames(1);
    EXPECT_EQ(engine::Prefs::GetInt("BusLevelID", 0), 0) << locked;
    EXPECT_EQ(pw.loads, 0) << locked;
    EXPECT_FALSE(loading->activeSelf()) << locked;
  }
  pw.page->LoadLevel(3);
  // Stored before the page goes: nothing waits on the page's life.
  EXPECT_EQ(engine::Prefs::GetInt("BusLevelID", 0), 3);
  EXPECT_TRUE(loading->activeSelf());
  // A second pick while the first is loading changes neither the level nor the load.
  pw.page->LoadLevel(2);
  EXPECT_EQ(engine::Prefs::GetInt("BusLevelID", 0), 3);
  pw.w.Frames(1);
  EXPECT_EQ(pw.loads, 1);
}

TEST(LevelSelect, AMissingLevelSceneKeepsTheStoredLevelAndTakesTheLoadingPageDown) {
  PageWorld pw(21, 4, 21);
  engine::Prefs::SetInt("BusLevelID", 1);
  pw.page->levelScene = "NoSuchLevel";
  engine::GameObject* loading = pw.w->CreateGameObject("Loading");
  pw.page->Loading = loading;
  pw.page->LoadLevel(3);
  pw.w.Frames(1);
  EXPECT_EQ(engine::Prefs::GetInt("BusLevelID", 0), 1);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(pw.loads, 0);
}

TEST(LevelSelect, NightSwitchMirrorsTheStoreAndSavesEachChangeAtOnce) {
  struct Case {
    int stored;
    bool shownOn;
  };
  for (const Case c : {Case{3, true}, Case{1, false}, Case{0, false}}) {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    engine::Prefs::Bind(store.get());
    engine::Prefs::SetInt("NightMode", c.stored);
    testsupport::TestWorld w;
    auto* page = w->CreateGameObject("LevelPage")->AddComponent<LevelSelect>();
    page->nightMode = w->CreateGameObject("Night")->AddComponent<engine::Toggle>();
    w.Frames(1);
    EXPECT_EQ(page->nightMode->isOn(), c.shownOn) << c.stored;
    engine::Prefs::Bind(nullptr);
  }
  PageWorld pw(4, 1, 4);
  pw.page->SetNightMode(true);
  EXPECT_EQ(engine::Prefs::GetInt("NightMode", 0), 3);
  pw.page->SetNightMode(false);
  EXPECT_EQ(engine::Prefs::GetInt("NightMode", 0), 0);
  pw.page->SetNightMode(true);
  // The page closes the same frame: the choice is kept.
  pw.page->gameObject()->SetActive(false);
  pw.w->Destroy(pw.page->gameObject());
  pw.w.Frames(2);
  EXPECT_EQ(engine::Prefs::GetInt("NightMode", 0), 3);
}

TEST(LevelSelect, EachLevelShowsItsOwnBestTime) {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  engine::Prefs::Bind(store.get());
  engine::Prefs::SetFloat("BusMinutes1", 1.f);
  engine::Prefs::SetFloat("BusSeconds1", 5.5f);
  testsupport::TestWorld w;
  auto* page = w->CreateGameObject("LevelPage")->AddComponent<LevelSelect>();
  page->vehicleType = VehicleType::Bus;
  page->levelCount = 3;
  std::vector<engine::Text*> texts;
  for (int i = 0; i < 3; ++i) {
    texts.push_back(w->CreateGameObject("Time" + std::to_string(i))->AddComponent<engine::Text>());
    page->bestTime.emplace_back(texts.back());
  }
  w.Frames(1);
  EXPECT_EQ(texts[0]->text(), "--:--");
  EXPECT_EQ(texts[1]->text(), "01:05");
  EXPECT_EQ(texts[2]->text(), "--:--");
  engine::Prefs::Bind(nullptr);
}

}  // namespace
