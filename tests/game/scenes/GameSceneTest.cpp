// GameScene as built: the objects and tags the level's rules rely on, the controls by name,
// and a level won by pressing the on-screen pedals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unistd.h>
#include <string>

#include "game/scenes/Scenes.h"

#include "SceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarInput.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

// Every control a player or a script can press, by its stable name.
const char* const kControls[] = {
    "AcceleratorPedal", "BrakePedal", "SteerLeft", "SteerRight", "SteeringWheel", "ReverseToggle", "GuideToggle",
    "PauseButton", "SettingsButton", "CameraButton", "StoreButton", "ContinueButton", "RetryButton", "ExitButton",
    "Claim2XButton", "FailedRetryButton", "FailedExitButton", "SkipLevelButton", "ResumeButton", "PauseRetryButton",
    "PauseExitButton", "ShowMeButton", "SteeringWheelOption", "ArrowsOption", "TiltOption", "FullScreenOption", "SettingsCloseButton", "UnlockAllButton",
    "StoreCloseButton",
};
// Pages and texts scripts read.
const char* const kReadable[] = {"LevelCompletePage", "FailedPage", "PausePage", "SettingsPage", "StorePage",
                                 "LoadingPage", "LoadingSlider", "LevelText", "TimerText", "TotalCoinsText",
                                 "RewardText", "FinishScoreText", "TotalScoreText", "BestTimeText", "GearMarker",
                                 "Life0", "Life1", "Life2", "ArrowControls", "SteeringWheelControls", "Controls"};

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Prefs::DeleteAll(); }
  void TearDown() override { engine::Prefs::DeleteAll(); }
  int Named(SceneWorld& w, const std::string& name) {
    int n = 0;
    for (auto& o : w.world.objects()) n += !o->destroyed() && o->name() == name;
    return n;
  }
};

TEST_F(GameSceneTest, HoldsEveryNamedObjectOnce) {
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(1);
  for (const char* name : kControls) EXPECT_EQ(Named(w, name), 1) << name;
  for (const char* name : kReadable) EXPECT_EQ(Named(w, name), 1) << name;
}

TEST_F(GameSceneTest, TagsTheRulesLookFor) {
  engine::Prefs::SetInt("currentLevel", 12);
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(30);
  for (const char* tag : {"Manager", "ParkPlace", "Road", "MainCamera", "Player", "Front", "Back"}) {
    EXPECT_NE(w.world.FindWithTag(tag), nullptr) << tag;
  }
  EXPECT_EQ(w.world.FindGameObjectsWithTag("ParkPlace").size(), 1u) << "only the played layout's bay is live";
  EXPECT_EQ(w.world.FindGameObjectsWithTag("Manager").size(), 1u);
  // The guide pointer rides on the car and is hidden once the controls are arranged.
  ASSERT_NE(w.parking()->Helper.get(), nullptr);
  EXPECT_FALSE(w.parking()->Helper->activeSelf());
  const auto& bay = Shipped().layouts[12].bay.position;
  const glm::vec3 target = w.world.FindWithTag("ParkPlace")->transform()->position();
  EXPECT_NEAR(glm::distance(target, bay), 0.f, 1e-4f);
}

TEST_F(GameSceneTest, LevelsListHasEveryLayoutAndOnlyThePlayedOneIsOn) {
  engine::Prefs::SetInt("currentLevel", 33);
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(2);
  auto* game = w.world.FindObjectOfType<game::GameManager>();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->levels.size(), 51u);
  ASSERT_EQ(game->levelReward.size(), 51u);
  for (size_t n = 0; n < 51; ++n) {
    EXPECT_EQ(game->levels[n]->activeSelf(), n == 33) << n;
    EXPECT_EQ(game->levelReward[n], Shipped().layouts[n].levelReward) << n;
  }
  EXPECT_EQ(game::GameData::currentLevel, 33);
  EXPECT_EQ(game->levelText->text(), "LEVEL   33");
  auto* parking = w.parking();
  EXPECT_EQ(parking->timeLimit, Shipped().layouts[33].timeLimit);
  EXPECT_EQ(parking->minutes, Shipped().layouts[33].minutes);
}

// Names lead to the layout played, inactive layouts included in the search: level 0's bay
// and obstacles, built switched off, must not answer for level 12's.
TEST_F(GameSceneTest, OnlyThePlayedLayoutCarriesItsObjectNames) {
  engine::Prefs::SetInt("currentLevel", 12);
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(2);
  const auto& layout = Shipped().layouts[12];
  ASSERT_FALSE(layout.obstacles.empty());
  for (const char* name : {"Bay", "BayMarking", "BaySensor1", "BaySensor4", "FrontSensor", "BackSensor"}) {
    EXPECT_EQ(Named(w, name), 1) << name;
    auto* o = w.world.FindIncludingInactive(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->activeInHierarchy()) << name;
  }
  EXPECT_NEAR(glm::distance(w.world.FindIncludingInactive("Bay")->transform()->position(), layout.bay.position), 0.f,
              1e-4f);
  // No object of the other 50 layouts shares a name with one of the layout played.
  auto* game = w.world.FindObjectOfType<game::GameManager>();
  ASSERT_NE(game, nullptr);
  auto names = [](engine::GameObject* root) {
    std::set<std::string> out;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
      for (auto* c : t.children()) {
        out.insert(c->gameObject()->name());
        walk(*c);
      }
    };
    walk(*root->transform());
    return out;
  };
  const std::set<std::string> live = names(game->levels[12].get());
  EXPECT_TRUE(live.count("Cone 0") || live.count("Barrier 0") || live.count("Wall 0"));
  // The other layouts are made when first switched on, and then too under names of their own.
  EXPECT_EQ(w.world.FindIncludingInactive("Bay (Level 0)"), nullptr);
  for (size_t n = 0; n < game->levels.size(); ++n) {
    if (n == 12) continue;
    game->levels[n]->SetActive(true);
    game->levels[n]->SetActive(false);
    EXPECT_FALSE(names(game->levels[n].get()).empty()) << "level " << n;
    for (const auto& name : names(game->levels[n].get())) EXPECT_EQ(live.count(name), 0u) << name << " in level " << n;
  }
  EXPECT_NE(w.world.FindIncludingInactive("Bay (Level 0)"), nullptr);
  EXPECT_EQ(Named(w, "Bay"), 1);
}

// A layout switched on after the start (as the game manager does for another level) is the
// whole layout: its bay where the layout puts it, tagged as the target, with its sensors.
TEST_F(GameSceneTest, LayoutSwitchedOnLaterIsBuiltWhole) {
  engine::Prefs::SetInt("currentLevel", 3);
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(2);
  auto* game = w.world.FindObjectOfType<game::GameManager>();
  ASSERT_NE(game, nullptr);
  engine::Prefs::SetInt("currentLevel", 7);
  game->SetLevel();
  w.Frames(2);
  EXPECT_FALSE(game->levels[3]->activeSelf());
  auto* bay = w.world.Find("Bay (Level 7)");
  ASSERT_NE(bay, nullptr);
  EXPECT_EQ(w.world.FindWithTag("ParkPlace"), bay);
  EXPECT_NEAR(glm::distance(bay->transform()->position(), Shipped().layouts[7].bay.position), 0.f, 1e-4f);
  for (const char* sensor : {"BaySensor1 (Level 7)", "FrontSensor (Level 7)", "BackSensor (Level 7)"}) {
    auto* o = w.world.Find(sensor);
    ASSERT_NE(o, nullptr) << sensor;
    EXPECT_NE(o->GetComponent<engine::BoxCollider>(), nullptr) << sensor;
  }
  EXPECT_EQ(game->levelText->text(), "LEVEL   7");
}

// A stored level with no layout is played as the nearest one, stored back, and said once.
TEST_F(GameSceneTest, StoredLevelOutsideTheLayoutsIsClampedAndStored) {
  struct Case {
    int stored, played;
  };
  for (const Case c : {Case{999, 50}, Case{51, 50}, Case{-3, 0}}) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::SetInt("currentLevel", c.stored);
    SceneWorld w;
    w.Load(Shipped());
    w.Frames(2);
    EXPECT_EQ(game::GameData::GetLevel(), c.played);
    EXPECT_EQ(game::GameData::currentLevel, c.played);
    EXPECT_TRUE(engine::Log::Contains("Stored level " + std::to_string(c.stored) + " has no layout; playing level " +
                                      std::to_string(c.played)));
    EXPECT_FALSE(engine::Log::Contains("No layout"));
    auto* game = w.world.FindObjectOfType<game::GameManager>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->levels[static_cast<size_t>(c.played)]->activeSelf());
    EXPECT_EQ(game->levelText->text(), "LEVEL   " + std::to_string(c.played));
    const glm::vec3 bay = w.world.FindWithTag("ParkPlace")->transform()->position();
    EXPECT_NEAR(glm::distance(bay, Shipped().layouts[static_cast<size_t>(c.played)].bay.position), 0.f, 1e-4f);
  }
}

TEST_F(GameSceneTest, CarComesFromCarIdZeroWhenNothingIsStored) {
  SceneWorld w;
  w.Load(Shipped());
  ASSERT_NE(w.player(), nullptr);
  EXPECT_EQ(w.player()->name(), "PlayerCar");
  EXPECT_NE(w.player()->GetComponentInChildren<game::CarController>(), nullptr);
  const glm::vec3 p = w.player()->transform()->position();
  const glm::vec3 s = Shipped().layouts[1].spawn.position;  // stored level defaults to 1
  EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(s.x, s.z)), 0.f, 1e-4f);
}

// Level 1 lies straight ahead: hold the accelerator, then the brake, by name, as a player would.
TEST_F(GameSceneTest, LevelOneWonWithTheOnScreenPedals) {
  engine::Prefs::SetInt("currentLevel", 1);
  engine::Prefs::SetInt("CarLevelNum", 1);
  engine::Prefs::SetInt("CarLevelID", 0);  // the car class plays the menu's levels: id stays 0
  engine::Prefs::SetInt("Coins", 100);
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(0.5);
  auto* parking = w.parking();
  const float bayZ = Shipped().layouts[1].bay.position.z;
  std::string why;
  ASSERT_TRUE(w.ui.Press(w.world.Find("AcceleratorPedal"), &why)) << why;
  ASSERT_TRUE(w.StepUntil([&] { return w.player()->transform()->position().z > 2.f; }, 10.0));
  ASSERT_TRUE(w.ui.Release(w.world.Find("AcceleratorPedal"), &why)) << why;
  // Coast up to the bay, then stop in it.
  ASSERT_TRUE(w.StepUntil([&] { return w.player()->transform()->position().z > bayZ - 3.f; }, 20.0))
      << "coasted to " << w.player()->transform()->position().z;
  ASSERT_TRUE(w.ui.Press(w.world.Find("BrakePedal"), &why)) << why;
  const bool done = w.StepUntil([&] { return parking->FinisheD; }, 8.0);
  const glm::vec3 p = w.player()->transform()->position();
  ASSERT_TRUE(done) << "car stopped at z " << p.z << ", x " << p.x << " (bay at " << bayZ << ")";
  EXPECT_EQ(parking->CollisionCount, 0);
  w.Frames(30);
  EXPECT_TRUE(w.world.Find("LevelCompletePage")->activeInHierarchy());
  const int reward = Shipped().layouts[1].levelReward * 3 * 1;
  EXPECT_EQ(game::GameData::GetCoins(), 100 + reward);
  EXPECT_EQ(game::GameData::GetTotalScore(), 3);
  EXPECT_EQ(engine::Prefs::GetInt("CarLevelNum"), 2);
  // Level 1 has no clock, so its record is the clock's starting value, kept under level id 0.
  EXPECT_EQ(engine::Prefs::GetFloat("CarMinutes0"), Shipped().layouts[1].minutes);
  EXPECT_EQ(engine::Prefs::GetFloat("CarSeconds0"), 59.f);
  EXPECT_FALSE(w.world.FindIncludingInactive("Controls")->activeInHierarchy()) << "the controls leave with the attempt";
}

// Escape presses the pause button, and on the pause page the resume button; C the camera.
TEST_F(GameSceneTest, KeysPressTheSameButtons) {
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(0.5);
  w.input.SetKey("escape", true);
  w.Frames(1);
  w.input.SetKey("escape", false);
  w.Frames(1);
  ASSERT_NE(w.world.Find("PausePage"), nullptr);
  EXPECT_EQ(w.world.time().timeScale, 0.f);
  w.input.SetKey("escape", true);
  w.Frames(1);
  w.input.SetKey("escape", false);
  w.Frames(1);
  EXPECT_EQ(w.world.Find("PausePage"), nullptr);
  EXPECT_EQ(w.world.time().timeScale, 1.f);
}

TEST_F(GameSceneTest, TiltOptionClosesSettingsAndSteersByTilt) {
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(0.5);
  std::string why;
  ASSERT_TRUE(w.ui.Click(w.world.Find("SettingsButton"), &why)) << why;
  w.Frames(1);
  ASSERT_TRUE(w.ui.Click(w.world.Find("TiltOption"), &why)) << why;
  w.Frames(1);
  EXPECT_EQ(w.world.Find("SettingsPage"), nullptr);
  EXPECT_EQ(w.world.Find("ArrowControls"), nullptr);
  EXPECT_EQ(w.world.Find("SteeringWheelControls"), nullptr);
  EXPECT_EQ(engine::Prefs::GetInt("Controll"), 2);
  w.input.SetTilt(0.3f, 0.f, -1.f);
  w.Seconds(2);
  EXPECT_EQ(w.world.FindObjectOfType<game::CarInput>()->SteerInput, 1.f);
}

// A broken level file is reported with its file, level and field, and the game still plays.
TEST_F(GameSceneTest, BrokenLevelFileIsLoggedAndTheSceneStillBuilds) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("baymark-levels-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "levels");
  fs::copy(scenetest::DataDir() / "vehicles", dir / "vehicles", fs::copy_options::recursive);
  {
    std::ifstream in(scenetest::DataDir() / "levels" / "levels.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Level 0's bay lifted off the ground.
    const auto at = text.find("\"bay\": {\"position\": [0, 0.0, 16]");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 32, "\"bay\": {\"position\": [0, 2.0, 16]");
    std::ofstream(dir / "levels" / "levels.json") << text;
  }
  SceneWorld w;
  game::RegisterScenes(w.world, dir);
  EXPECT_TRUE(engine::Log::Contains("Level data: levels.json: level 0: bay.position:"));
  w.world.LoadSceneNow("GameScene");
  w.Frames(30);
  EXPECT_NE(w.player(), nullptr);
  EXPECT_NE(w.world.FindWithTag("ParkPlace"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
