// The start scene: the first-run defaults, one facade for the whole run, the splash, and the
// way on to the menu after three seconds unless a scene was loaded first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CallBacksController.h"
#include "game/scenes/StartSceneBuilder.h"
#include "game/ui/UiPage.h"

namespace {

using scenetest::DataDir;

// The start scene with the menu and a level registered as stand-ins that count their builds.
struct StartWorld : scenetest::SceneWorld {
  // A store of its own for each StartWorld, so a test can seed or read the save without touching
  // the disk or another test's keys.
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  int menuBuilds = 0;
  int levelBuilds = 0;

  // Prefs is bound to the in-memory store before a scene can be loaded, so what the start scene
  // writes through Prefs can be read back from store.
  StartWorld() {
    engine::Prefs::Bind(store.get());
    world.RegisterScene(game::StartSceneBuilder::kSceneName, 0,
                        [](engine::World& w) { game::StartSceneBuilder::Build(w, DataDir()); });
    world.RegisterScene("Menu", 1, [this](engine::World&) { ++menuBuilds; });
    world.RegisterScene("GameScene", 2, [this](engine::World&) { ++levelBuilds; });
  }
  // Unbinds while the store still exists. The store member is destroyed next and the world in the
  // base class last, so Prefs must not point at the store by then.
  ~StartWorld() { engine::Prefs::Bind(nullptr); }
  int facades() const { return static_cast<int>(world.FindObjectsOfType<game::AdController>().size()); }
};

struct Key {
  const char* name;
  int value;
};

TEST(StartScene, FirstRunDefaultsOnAnEmptySaveAndNothingOverwrittenOnAnExistingOne) {
  const std::vector<Key> fresh = {{"FirstRun", 3},  {"CarLevelNum", 1}, {"BusLevelNum", 1}, {"TruckLevelNum", 1},
                                  {"AmbientSound", 3}, {"Sea", 3},      {"Car0", 3},        {"Bus0", 3},
                                  {"Truck0", 3},    {"Coins", 1400}};
  // Several values are 0 where the first run would write 3, and the coins and levels differ as
  // well, so a second run of the defaults over this save would show up.
  const std::vector<Key> played = {{"FirstRun", 3}, {"CarLevelNum", 7}, {"BusLevelNum", 2}, {"TruckLevelNum", 1},
                                   {"AmbientSound", 0}, {"Sea", 0},     {"Car0", 0},        {"Bus0", 3},
                                   {"Truck0", 0},   {"Coins", 25}};
  struct Case {
    const char* what;
    std::vector<Key> before;
    std::vector<Key> after;
  };
  const Case cases[] = {
      {"empty save", {}, fresh},
      {"played save", played, played},
      // Only "FirstRun" = 3 means done: any other value gets the defaults.
      {"FirstRun not 3", {{"FirstRun", 1}, {"Coins", 9}}, fresh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld s;
    for (const auto& k : c.before) s.store->SetInt(k.name, k.value);
    s.world.LoadSceneNow(game::StartSceneBuilder::kSceneName);
    // The fallback of -1 tells a missing key from a stored 0, which the played save holds for
    // AmbientSound, Sea, Car0 and Truck0.
    for (const auto& k : c.after) EXPECT_EQ(s.store->GetInt(k.name, -1), k.value) << k.name;
    // Keys the first run leaves alone stay absent.
    if (c.before.empty()) {
      for (const char* absent : {"amplifyColor", "Quality", "Resolution", "currentLevel"}) {
        EXPECT_FALSE(s.store->HasKey(absent)) << absent;
      }
    }
  }
}

TEST(StartScene, SplashShowsTheNameThenTheMenuAfterThreeSecondsWithTheFacadeKept) {
  StartWorld s;
  s.world.LoadSceneNow(game::StartSceneBuilder::kSceneName);
  game::UiPage* page = game::UiPage::Of(s.world, "SplashPage");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Find<engine::Text>("SplashTitle"), nullptr);
  EXPECT_EQ(page->Find<engine::Text>("SplashTitle")->text(), "BAYMARK");
  auto* bar = page->Find<engine::Slider>("SplashSlider");
  ASSERT_NE(bar, nullptr);
  // Half of the three seconds, so the bar should stand near 0.5. The next wait of 1.6 brings the
  // total to 3.1 seconds, just past the change to the menu.
  s.Seconds(1.5);
  EXPECT_NEAR(bar->normalizedValue(), 0.5f, 0.05f);
  EXPECT_EQ(s.menuBuilds, 0);
  s.Seconds(1.6);
  EXPECT_EQ(s.world.activeSceneName(), "Menu");
  EXPECT_EQ(s.menuBuilds, 1);
  EXPECT_EQ(s.facades(), 1);
  EXPECT_NE(game::CallBacksController::instance.get(), nullptr);
  // The splash page goes with its scene, while the facade counted above has lived through the same
  // scene change.
  EXPECT_EQ(game::UiPage::Of(s.world, "SplashPage"), nullptr);
  // Waits well beyond another three seconds to show that the move to the menu happens once and
  // does not repeat.
  s.Seconds(5);
  EXPECT_EQ(s.menuBuilds, 1);
}

TEST(StartScene, EnteredAgainKeepsOneFacadeAndLeadsOnToTheMenuAgain) {
  StartWorld s;
  s.world.LoadSceneNow(game::StartSceneBuilder::kSceneName);
  s.Seconds(3.2);
  ASSERT_EQ(s.menuBuilds, 1);
  // Kept for comparison by address: a count of one facade alone would also hold if the old one
  // were replaced by a new one on each visit.
  game::AdController* first = game::AdController::instance.get();
  ASSERT_NE(first, nullptr);
  for (int visit = 0; visit < 2; ++visit) {
    s.world.LoadScene(game::StartSceneBuilder::kSceneName);
    s.Frames(2);
    EXPECT_EQ(s.world.activeSceneName(), game::StartSceneBuilder::kSceneName);
    EXPECT_EQ(s.facades(), 1);
    EXPECT_EQ(game::AdController::instance.get(), first);
    s.Seconds(3.2);
    // The menu was built once before the loop, so the first return makes 2 builds and the second
    // makes 3.
    EXPECT_EQ(s.menuBuilds, 2 + visit);
  }
}

TEST(StartScene, ASceneLoadedBeforeTheThreeSecondsIsNotOverruledByTheMenu) {
  for (double at : {0.0, 1.0, 2.9}) {
    SCOPED_TRACE(at);
    StartWorld s;
    s.world.LoadSceneNow(game::StartSceneBuilder::kSceneName);
    // For 0.0 the end time equals the current time, so no frame is stepped and the level is
    // requested straight after the start scene is built. 2.9 is the close case, just before the
    // menu is due.
    s.Seconds(at);
    s.world.LoadScene("GameScene");
    // Long enough to pass the three-second mark in each case, so a timer that was still running
    // would have built the menu by now.
    s.Seconds(6);
    EXPECT_EQ(s.world.activeSceneName(), "GameScene");
    EXPECT_EQ(s.menuBuilds, 0);
    EXPECT_EQ(s.facades(), 1);
  }
}

TEST(StartScene, AJumpInHasTheFacadeAndTheFirstRunButNoPullToTheMenu) {
  StartWorld s;
  game::StartSceneBuilder::PrepareJumpIn(s.world);
  s.world.LoadSceneNow("GameScene");
  s.Seconds(5);
  EXPECT_EQ(s.world.activeSceneName(), "GameScene");
  EXPECT_EQ(s.menuBuilds, 0);
  EXPECT_EQ(s.facades(), 1);
  EXPECT_NE(game::AdController::instance.get(), nullptr);
  EXPECT_EQ(s.store->GetInt("Coins"), 1400);
  EXPECT_EQ(s.store->GetInt("FirstRun"), 3);
  // Going to the start scene from there later still leads on to the menu, with the same facade.
  s.world.LoadScene(game::StartSceneBuilder::kSceneName);
  s.Seconds(3.2);
  EXPECT_EQ(s.menuBuilds, 1);
  EXPECT_EQ(s.facades(), 1);
}

}  // namespace
