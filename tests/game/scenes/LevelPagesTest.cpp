// The level's and the menu's pages as the files in data/ui build them: every action a page
// names has its handler, the settings page can be left, the loading page hides what is under
// it and its bar stays in its track, and a bad page file leaves a scene that still plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/ParkingManager.h"
#include "game/menu/PageTween.h"
#include "game/scenes/Scenes.h"
#include "game/state/Bindings.h"
#include "game/ui/UiPage.h"

namespace {

namespace fs = std::filesystem;
using scenetest::SceneWorld;
using scenetest::Shipped;

class LevelPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Prefs::DeleteAll(); }
  void TearDown() override {
    engine::Prefs::DeleteAll();
    if (!scratch_.empty()) fs::remove_all(scratch_);
  }
  // A copy of the shipped data with one UI file replaced.
  fs::path DataWith(const std::string& file, const std::string& text) {
    scratch_ = fs::temp_directory_path() / ("baymark-ui-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
    fs::copy(scenetest::DataDir(), scratch_, fs::copy_options::recursive);
    std::ofstream(scratch_ / "ui" / file) << text;
    return scratch_;
  }
  static void Click(SceneWorld& w, const char* name) {
    std::string why;
    ASSERT_TRUE(w.ui.Click(w.world.FindIncludingInactive(name), &why)) << name << ": " << why;
    w.Frames(1);
  }
  static bool Active(SceneWorld& w, const char* name) {
    auto* o = w.world.FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  fs::path scratch_;
};

TEST_F(LevelPagesTest, EveryActionOfTheShippedPagesHasAHandler) {
  for (const char* scene : {"GameScene", "Menu"}) {
    SCOPED_TRACE(scene);
    SceneWorld w;
    engine::Prefs::SetInt("Loaded", 3);
    game::RegisterScenes(w.world, scenetest::DataDir());
    w.world.LoadSceneNow(scene);
    w.Frames(2);
    auto pages = w.world.FindObjectsOfType<game::UiPage>(true);
    EXPECT_GE(pages.size(), std::string(scene) == "Menu" ? 1u : 7u);
    for (auto* page : pages) {
      for (const auto& action : page->MissingActions()) ADD_FAILURE() << page->pageName() << ": " << action;
    }
    EXPECT_TRUE(engine::Log::CapturedErrors().empty()) << engine::Log::CapturedErrors().front();
  }
}

// The settings page pauses play; its close button and Escape both leave it, and play resumes
// with the controls back and no pause page opened by the same key.
TEST_F(LevelPagesTest, SettingsPageClosesByItsButtonAndByEscape) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Escape" : "close button");
    SceneWorld w;
    w.Load(Shipped());
    w.Seconds(0.5);
    Click(w, "SettingsButton");
    ASSERT_TRUE(Active(w, "SettingsPage"));
    EXPECT_EQ(w.world.time().timeScale, 0.f);
    EXPECT_FALSE(Active(w, "Controls"));
    if (byKey) {
      w.input.SetKey("escape", true);
      w.Frames(1);
      w.input.SetKey("escape", false);
      w.Frames(1);
    } else {
      Click(w, "SettingsCloseButton");
    }
    EXPECT_FALSE(Active(w, "SettingsPage"));
    EXPECT_FALSE(Active(w, "PausePage"));
    EXPECT_EQ(w.world.time().timeScale, 1.f);
    EXPECT_TRUE(Active(w, "Controls"));
    EXPECT_EQ(engine::Prefs::GetInt("Controll", 0), 0) << "leaving without a choice keeps the control type";
  }
}

// The full-screen button switches the mode both ways; its tick follows the mode however it
// changed (here the F11 key), so the page never shows a stale state.
TEST_F(LevelPagesTest, FullScreenButtonSwitchesTheModeAndItsTickFollows) {
  engine::Screen::Reset();
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(0.5);
  Click(w, "SettingsButton");
  ASSERT_TRUE(Active(w, "SettingsPage"));
  auto* tick = w.world.FindIncludingInactive("FullScreenTick")->GetComponent<engine::Image>();
  w.Frames(1);
  EXPECT_FALSE(tick->enabled());
  Click(w, "FullScreenOption");
  w.Frames(1);
  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_TRUE(tick->enabled());
  EXPECT_TRUE(Active(w, "SettingsPage")) << "the page stays open for the other choices";
  w.input.SetKey("f11", true);
  w.Frames(1);
  w.input.SetKey("f11", false);
  w.Frames(1);
  EXPECT_FALSE(engine::Screen::fullScreen());
  EXPECT_FALSE(tick->enabled());
  Click(w, "FullScreenOption");
  Click(w, "FullScreenOption");
  w.Frames(1);
  EXPECT_FALSE(engine::Screen::fullScreen()) << "two presses come back to a window";
  engine::Screen::Reset();
}

TEST_F(LevelPagesTest, LoadingBarFillsItsTrackAndNoMore) {
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(1);
  auto* slider = w.world.FindIncludingInactive("LoadingSlider")->GetComponent<engine::Slider>();
  auto* game = w.world.FindObjectOfType<game::GameManager>();
  ASSERT_EQ(game->sliderLoading.get(), slider);
  game->loadingPage->TweenPage();
  w.Seconds(1);
  auto* track = slider->GetComponent<engine::RectTransform>();
  for (float value : {0.f, 50.f, 100.f}) {
    slider->setValue(value);
    w.Frames(1);
    const auto t = track->GetWorldCorners();
    const auto f = slider->fillRect()->GetWorldCorners();
    EXPECT_NEAR(f[0].x, t[0].x, 0.5f) << value;  // starts at the track's left end
    EXPECT_NEAR(f[2].x - f[0].x, (t[2].x - t[0].x) * value / 100.f, 0.5f) << value;
    EXPECT_NEAR(f[0].y, t[0].y, 0.5f);
    EXPECT_NEAR(f[2].y, t[2].y, 0.5f);
  }
}

// Over the completion page the loading page is drawn opaque across the whole screen, and it
// takes the pointer that would have reached the completion page's buttons.
TEST_F(LevelPagesTest, LoadingPageCoversTheCompletionPage) {
  SceneWorld w;
  w.Load(Shipped());
  w.Frames(1);
  auto* parking = w.parking();
  auto* game = w.world.FindObjectOfType<game::GameManager>();
  parking->LevelComplete->TweenPage();
  game->loadingPage->TweenPage();
  w.Seconds(1);
  auto* next = w.world.Find("ContinueButton");
  ASSERT_NE(next, nullptr);
  engine::GameObject* hit = w.ui.Raycast(w.world, next->GetComponent<engine::RectTransform>()->screenCenter());
  ASSERT_NE(hit, nullptr);
  engine::GameObject* loading = w.world.Find("LoadingPage");
  bool underLoading = false;
  for (auto* t = hit->transform(); t; t = t->parent()) underLoading |= t->gameObject() == loading;
  EXPECT_TRUE(underLoading) << "hit " << hit->name();

  // Something of the loading page is opaque and covers every pixel.
  bool covered = false;
  for (auto* image : loading->GetComponentsInChildren<engine::Image>()) {
    const auto c = image->rectTransform()->GetWorldCorners();
    const bool whole = c[0].x <= 0.5f && c[0].y <= 0.5f && c[2].x >= 1279.5f && c[2].y >= 719.5f;
    covered |= whole && image->drawColor(1.f).a >= 1.f;
  }
  EXPECT_TRUE(covered);
}

struct BadFile {
  const char* file;
  const char* text;
  const char* logged;  // what the refusal names
  const char* gone;    // an element of the refused page
};

TEST_F(LevelPagesTest, BadPageFileIsRefusedAndTheLevelStillPlays) {
  const BadFile cases[] = {
      {"store.json",
       R"({"page": "StorePage", "elements": [{"name": "StoreCloseButton", "anchor": "center", "size": [9, 9],
           "button": {"style": "primry"}}]})",
       "ui/store.json: page \"StorePage\", element \"StoreCloseButton\", field \"button.style\"", "StorePage"},
      {"hud.json", R"({"page": "LevelHud", "elements": [{"name": "Controls", "anchor": "middle", "size": [1, 1]}]})",
       "ui/hud.json: page \"LevelHud\", element \"Controls\", field \"anchor\"", "AcceleratorPedal"},
      {"loading.json", R"({"page": "LoadingPage", "elements": [)", "ui/loading.json: not valid JSON", "LoadingSlider"},
      {"level-complete.json", R"({"page": "LevelCompletePage", "elements": [{"anchor": "top", "size": [1, 1]}]})",
       "ui/level-complete.json: page \"LevelCompletePage\", element \"#1 under LevelCompletePage\", field \"name\"",
       "ContinueButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path data = DataWith(c.file, c.text);
    SceneWorld w;
    engine::Prefs::SetInt("Loaded", 3);
    game::RegisterScenes(w.world, data);
    w.world.LoadSceneNow("GameScene");
    w.Frames(30);
    EXPECT_TRUE(engine::Log::Contains(c.logged));
    EXPECT_EQ(w.world.FindIncludingInactive(c.gone), nullptr);
    EXPECT_NE(w.world.FindIncludingInactive("PausePage"), nullptr) << "the other pages are built";
    ASSERT_NE(w.player(), nullptr);
    // The level runs on: the clock, the pages it can still show, and a pause by key.
    w.input.SetKey("escape", true);
    w.Frames(1);
    w.input.SetKey("escape", false);
    w.Seconds(1);
    if (auto* game = w.world.FindObjectOfType<game::GameManager>()) game->OpenStorePage();
    w.Frames(10);
  }
}

TEST_F(LevelPagesTest, BadMenuFileLeavesAMenuSceneThatStarts) {
  const fs::path data = DataWith("main-menu.json", R"({"page": "MenuPage", "elements": [{"name": "PlayButton",
      "anchor": "bottom", "size": [300, 80], "button": {"style": "primary", "onClick": "Play", "colour": "gold"}}]})");
  SceneWorld w;
  game::RegisterScenes(w.world, data);
  w.world.LoadSceneNow("Menu");
  w.Frames(5);
  EXPECT_TRUE(engine::Log::Contains("ui/main-menu.json: page \"MenuPage\", element \"PlayButton\", field \"button.colour\""));
  EXPECT_EQ(w.world.FindIncludingInactive("MenuPage"), nullptr);
  EXPECT_NE(w.world.FindIncludingInactive("CarSelectionPage"), nullptr) << "the other pages are built";
  EXPECT_NE(w.world.Find("MainCamera"), nullptr);
}

}  // namespace

// The controls page as a pad player uses it: the d-pad moves the highlight over the boxes, A
// chooses one, a stick pulled binds it (refused when another action has it), B goes back to
// the settings page.
TEST_F(LevelPagesTest, ControlsPageWorksFromAPad) {
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(0.5);
  Click(w, "SettingsButton");
  Click(w, "ControlsButton");
  ASSERT_TRUE(Active(w, "ControlsPage"));
  EXPECT_FALSE(Active(w, "SettingsPage"));
  w.input.ConnectController(0);
  w.Frames(1);
  auto tap = [&](const char* button) {
    w.input.SetControllerButton(button, true);
    w.Frames(1);
    w.input.SetControllerButton(button, false);
    w.Frames(1);
  };
  auto text = [&](const char* name) {
    return w.world.FindIncludingInactive(name)->GetComponent<engine::Text>()->text();
  };
  tap("dpdown");   // the first press lights ACCELERATE's key box
  tap("dpright");
  tap("dpright");  // its pad box
  tap("a");
  EXPECT_EQ(text("AcceleratePadLabel"), "...");
  w.input.SetControllerAxis("leftx", -0.8f);  // STEER LEFT's stick
  w.Frames(1);
  EXPECT_EQ(text("ControlsMessage"), "Refused: PAD STICK LEFT is taken by STEER LEFT: clear it there first");
  EXPECT_EQ(text("AcceleratePadLabel"), "PAD A");
  w.input.SetControllerAxis("leftx", 0.f);
  tap("a");
  w.input.SetControllerAxis("righty", 0.9f);
  w.Frames(1);
  EXPECT_EQ(text("AcceleratePadLabel"), "PAD R-STICK UP");
  EXPECT_EQ(engine::Prefs::GetString("Bind.Accelerate.pad"), "righty+");
  w.input.SetControllerAxis("righty", 0.f);
  // Down past the actions to the dead zone slider: right raises it by its step.
  for (int i = 0; i < game::kActionCount + 2; ++i) tap("dpdown");
  tap("dpright");
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("Control.Pad.DeadZone"), 0.3f);
  EXPECT_EQ(text("PadDeadZoneLabel"), "PAD DEAD ZONE  0.30");
  tap("b");
  EXPECT_FALSE(Active(w, "ControlsPage"));
  EXPECT_TRUE(Active(w, "SettingsPage"));
}
