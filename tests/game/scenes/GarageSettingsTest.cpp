// The garage's settings page and utility, driven as a player does (taps through the UI's hit
// test): first-run defaults, what the page shows of the save, each control saved at once and
// taking effect, ids that are not offered refused, the developer keys, and the level's ambient
// bed following the switch.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/MainUtility.h"
#include "game/menu/Settings.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/GarageSettings.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/SettingsHud.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"

namespace {

using engine::Prefs;
using engine::QualitySettings;
using engine::Screen;
using game::Settings;

constexpr const char* kFixture = "SettingsFixture";

// A garage's settings station alone: camera (with the full-screen keys), sounds, the loading
// page, the settings page and the utility, as the garages build them.
void BuildFixture(engine::World& w) {
  engine::World::BuildScope scope(w);
  game::SceneKit::MainCamera(w, {});
  game::SceneKit::Sounds(w, {&game::SoundManager::ClickSound});
  const game::Theme theme = game::PageBuilder::LoadTheme(scenetest::DataDir());
  // The loading page is built ahead of the utility because the utility is handed its game object.
  // If no page comes back, the utility gets null instead of the test reading through a null
  // pointer.
  game::UiPage* loading = game::PageBuilder::Load(w, scenetest::DataDir(), "loading.json", theme);
  game::GarageSettings::Build(w, scenetest::DataDir(), theme);
  game::GarageSettings::Utility(w, loading ? loading->gameObject() : nullptr);
}

// Runs the fixture scene on an in-memory store with a renderer that has no backend. Prefs, Screen,
// QualitySettings and the developer keys are shared by the whole process, so the constructor and
// destructor between them put these back for the next test.
struct SettingsWorld : scenetest::SceneWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  engine::RenderSystem render{engine::RenderBackend::None};
  int levelBuilds = 0;

  // The order matters: the store is bound and the screen and quality are reset first, so whatever
  // beforeLoad writes survives. It still runs ahead of the scene load, so the garage finds those
  // values when it is built.
  explicit SettingsWorld(const std::function<void()>& beforeLoad = {}) {
    world.AddSystem(&render);
    Prefs::Bind(store.get());
    Screen::Reset();
    QualitySettings::Reset();
    if (beforeLoad) beforeLoad();
    world.RegisterScene(kFixture, 7, BuildFixture);
    world.RegisterScene("MainLevel", 3, [this](engine::World&) { ++levelBuilds; });
    world.LoadSceneNow(kFixture);
    Frames(2);
  }
  // This body runs before the members are destroyed, and the world, which sits in the base class,
  // outlives them. The renderer must therefore leave the world, and Prefs must let go of the
  // store, while both still exist.
  ~SettingsWorld() {
    world.RemoveSystem(&render);
    Prefs::Bind(nullptr);
    Screen::Reset();
    QualitySettings::Reset();
    game::MainUtility::developerKeys = false;
  }

  // A failed ASSERT returns from this helper alone, so the calling test carries on with its next
  // line. The reason given by the hit test goes into the failure message.
  void Click(const std::string& name) {
    std::string why;
    ASSERT_TRUE(ui.Click(world.FindIncludingInactive(name), &why)) << name << ": " << why;
  }
  // A missing object or one without a Text gives a marker carrying its name, so a failed
  // comparison shows which label was not found.
  std::string Text(const std::string& name) const {
    auto* o = world.FindIncludingInactive(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<no text " + name + ">";
  }
  // A toggle that is not found reads as off, so an expected false does not prove that the toggle
  // exists.
  bool On(const std::string& toggle) const {
    auto* o = world.FindIncludingInactive(toggle);
    auto* t = o ? o->GetComponent<engine::Toggle>() : nullptr;
    return t && t->isOn();
  }
  bool Active(const std::string& name) const {
    auto* o = world.FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  // Dereferenced without a check: the loaded scene must hold a Settings object.
  Settings& settings() const { return *world.FindObjectOfType<Settings>(); }
};

// Matches any part of a captured error line. Errors stay captured until ClearCaptured, so a loop
// that expects the same text again has to clear before each step.
bool Logged(const std::string& text) {
  for (const auto& line : engine::Log::CapturedErrors()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(GarageSettings, FirstRunDefaultsAreWrittenOnceThroughTheUtility) {
  struct Case {
    const char* name;
    std::function<void()> save;
    int coins;
    int carLevels;
    bool defaults;  // ambient sound, sea and the first vehicles written
  };
  const Case cases[] = {
      {"fresh save", [] {}, 1400, 1, true},
      {"played save, coins spent",
       [] {
         // The marker 3 means the first-run defaults were already given, so the 20 coins and level
         // 7 stay as they are.
         Prefs::SetInt("FirstRun", 3);
         Prefs::SetInt("Coins", 20);
         Prefs::SetInt("CarLevelNum", 7);
       },
       20, 7, false},
      {"marker other than 3",
       [] {
         // Any coins saved under a marker other than 3 are replaced: 20 becomes 1400, and the
         // marker itself becomes 3.
         Prefs::SetInt("FirstRun", 1);
         Prefs::SetInt("Coins", 20);
       },
       1400, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWorld w(c.save);
    EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
    EXPECT_EQ(Prefs::GetInt("Coins"), c.coins);
    EXPECT_EQ(Prefs::GetInt("CarLevelNum"), c.carLevels);
    // The played save never sets these keys, so the 0 expected for it is what GetInt gives for an
    // absent key: nothing was written for it.
    for (const char* key : {"AmbientSound", "Sea", "Car0", "Bus0", "Truck0"}) {
      EXPECT_EQ(Prefs::GetInt(key), c.defaults ? 3 : 0) << key;
    }
    if (c.defaults) {
      EXPECT_EQ(Prefs::GetInt("BusLevelNum"), 1);
      EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 1);
    }
    // HasKey is asked because GetInt cannot tell an absent key from a stored 0, and 0 is also the
    // id of the Fastest quality.
    EXPECT_FALSE(Prefs::HasKey("amplifyColor"));
    EXPECT_FALSE(Prefs::HasKey("Quality"));
    EXPECT_FALSE(Prefs::HasKey("Resolution")) << "only a size the player picks is stored";
  }
}

TEST(GarageSettings, ThePageShowsTheSave) {
  struct Case {
    const char* name;
    std::function<void()> save;
    bool ambient, sea, grading;
    const char* quality;
    const char* resolution;
    int storedResolution;
  };
  const Case cases[] = {
      // Nothing picked: the offered size the window has, and nothing stored.
      {"first run", [] {}, true, true, false, "Fastest", "720P", 0},
      {"nothing picked, a window resized by hand", [] { Screen::SetWindowedSize(1000, 600); }, true, true, false,
       "Fastest", "", 0},
      {"every switch turned",
       [] {
         // Without the marker the first-run defaults would be written over the next two values,
         // and ambient sound and sea would show as on.
         Prefs::SetInt("FirstRun", 3);
         Prefs::SetInt("AmbientSound", 0);
         // A switch counts as on when its key holds 3, so a stored 1 shows as off.
         Prefs::SetInt("Sea", 1);
         Prefs::SetInt("amplifyColor", 3);
         Prefs::SetInt("Quality", 5);
         Prefs::SetInt("Resolution", 1080);
       },
       false, false, true, "Fantastic", "1080P", 1080},
      {"good, 506",
       [] {
         // No marker here, so the first-run defaults are still written and turn ambient sound and
         // sea on. Quality and resolution are not among those defaults, so both picks survive.
         Prefs::SetInt("Quality", 3);
         Prefs::SetInt("Resolution", 506);
       },
       true, true, false, "Good", "506", 506},
      {"values the page does not offer keep the page's labels",
       [] {
         Prefs::SetInt("Quality", 2);
         Prefs::SetInt("Resolution", 800);
       },
       true, true, false, "", "", 800},
      // A windowed game draws "Good" until the player chooses: the label says so.
      {"no choice yet, renderer on Good", [] { QualitySettings::SetQualityLevel(3); }, true, true, false, "Good", "720P",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWorld w(c.save);
    EXPECT_EQ(w.On("AmbientSoundToggle"), c.ambient);
    EXPECT_EQ(w.On("SeaToggle"), c.sea);
    EXPECT_EQ(w.On("ColourGradingToggle"), c.grading);
    EXPECT_EQ(w.render.colourGrading(), c.grading) << "the garage starts with the stored grading";
    EXPECT_EQ(w.Text("QualityState"), c.quality);
    EXPECT_EQ(w.Text("ResolutionState"), c.resolution);
    EXPECT_EQ(Prefs::GetInt("Resolution"), c.storedResolution);
    EXPECT_TRUE(w.world.FindObjectOfType<game::UiPage>()->MissingActions().empty());
  }
}

// Entering a garage leaves the window as the player has it, whatever size was picked before:
// the pick reaches the window when it is made and when the program starts, not per scene.
TEST(GarageSettings, EnteringTheGarageLeavesTheWindowAlone) {
  for (bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
    SettingsWorld w([fullScreen] {
      Prefs::SetInt("Resolution", 1080);
      // The window differs from the stored 1080 pick on purpose: if loading the scene applied the
      // pick, the width would read 1920 instead of 1000.
      Screen::SetResolution(1000, 600, fullScreen);
    });
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::fullScreen(), fullScreen);
    EXPECT_EQ(w.Text("ResolutionState"), "1080P") << "the pick stands";
  }
}

TEST(GarageSettings, EachSwitchIsSavedTheMomentItIsTapped) {
  struct Case {
    const char* toggle;
    const char* key;
  };
  const Case cases[] = {{"AmbientSoundToggle", "AmbientSound"}, {"SeaToggle", "Sea"}, {"ColourGradingToggle", "amplifyColor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    SettingsWorld w;
    // The starting state is read from the page because it differs: ambient sound and sea start on,
    // grading starts off. Ambient sound thus goes 3, 0, 3 in the store, and amplifyColor goes from
    // absent to 3 and then 0.
    const bool before = w.On(c.toggle);
    w.Click(c.toggle);
    EXPECT_EQ(Prefs::GetInt(c.key), before ? 0 : 3);
    if (std::string(c.key) == "amplifyColor") {
      EXPECT_EQ(w.render.colourGrading(), !before) << "graded at once";
    }
    // The page closing at once loses nothing: there is no delayed save to outlive it.
    game::UiPage::Of(w.world, Settings::kPage)->gameObject()->SetActive(false);
    w.Frames(30);
    EXPECT_EQ(Prefs::GetInt(c.key), before ? 0 : 3);
    // Taps go through the hit test, so the page has to be showing again before the second one.
    game::UiPage::Of(w.world, Settings::kPage)->gameObject()->SetActive(true);
    w.Frames(1);
    w.Click(c.toggle);
    EXPECT_EQ(Prefs::GetInt(c.key), before ? 3 : 0);
  }
}

TEST(GarageSettings, QualityAndResolutionChoicesAreStoredShownAndApplied) {
  SettingsWorld w;
  struct Quality {
    const char* button;
    int id;
    const char* label;
  };
  // Fastest comes last because a first run already shows it; tapped first, it would change nothing
  // and prove nothing.
  for (const Quality& q : {Quality{"QualityFantasticButton", 5, "Fantastic"}, Quality{"QualityGoodButton", 3, "Good"},
                           Quality{"QualityFastestButton", 0, "Fastest"}}) {
    SCOPED_TRACE(q.button);
    w.Click(q.button);
    EXPECT_EQ(Prefs::GetInt("Quality"), q.id);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), q.id) << "the renderer's preset switches at once";
    EXPECT_EQ(w.Text("QualityState"), q.label);
  }
  struct Resolution {
    const char* button;
    int id;
    const char* label;
    int width, height;
  };
  // 720 comes last for the same reason, being the size shown at the start. The widths are 16:9 of
  // the height, rounded: 506 * 16 / 9 = 899.6, so 900.
  for (const Resolution& r : {Resolution{"Resolution1080Button", 1080, "1080P", 1920, 1080},
                              Resolution{"Resolution506Button", 506, "506", 900, 506},
                              Resolution{"Resolution720Button", 720, "720P", 1280, 720}}) {
    SCOPED_TRACE(r.button);
    w.Click(r.button);
    EXPECT_EQ(Prefs::GetInt("Resolution"), r.id);
    EXPECT_EQ(w.Text("ResolutionState"), r.label);
    EXPECT_EQ(Screen::width(), r.width) << "a window of that size";
    EXPECT_EQ(Screen::height(), r.height);
    EXPECT_FALSE(Screen::fullScreen());
  }
  // Full screen stays full screen when a size is chosen; the size comes back on leaving it.
  w.Click("FullScreenButton");
  w.Frames(1);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_TRUE(w.world.FindIncludingInactive("FullScreenTick")->GetComponent<engine::Image>()->enabled());
  // The window was last set to 1280 by 720. Finding 900 by 506 after full screen is left shows
  // that a pick made in full screen is kept for the window.
  w.Click("Resolution506Button");
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Prefs::GetInt("Resolution"), 506);
  w.Click("FullScreenButton");
  w.Frames(1);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(Screen::width(), 900);
  EXPECT_EQ(Screen::height(), 506);
  EXPECT_FALSE(w.world.FindIncludingInactive("FullScreenTick")->GetComponent<engine::Image>()->enabled());
}

TEST(GarageSettings, IdsThatAreNotOfferedAreRefusedAndChangeNothing) {
  SettingsWorld w([] {
    Prefs::SetInt("Quality", 3);
    Prefs::SetInt("Resolution", 506);
    QualitySettings::SetQualityLevel(3);
  });
  // Loading the garage does not apply the stored 506 to the window, so the test sizes it here; a
  // refused id must then leave the width at 900.
  Screen::SetWindowedSize(900, 506);
  // 1, 2 and 4 lie between the offered 0, 3 and 5; 6 and -1 lie outside them; 1080 is a resolution
  // id passed to the wrong setter.
  for (int id : {1, 2, 4, 6, -1, 1080}) {
    SCOPED_TRACE(testing::Message() << "quality " << id);
    engine::Log::ClearCaptured();
    EXPECT_FALSE(w.settings().SetQualityLevel(id));
    EXPECT_EQ(Prefs::GetInt("Quality"), 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(w.Text("QualityState"), "Good");
    EXPECT_TRUE(Logged("quality " + std::to_string(id) + " is not offered"));
  }
  // 719 misses an offered size by one, -720 has the wrong sign, and 5 is a quality id.
  for (int id : {0, 800, 719, -720, 5}) {
    SCOPED_TRACE(testing::Message() << "resolution " << id);
    engine::Log::ClearCaptured();
    EXPECT_FALSE(w.settings().SetResolution(id));
    EXPECT_EQ(Prefs::GetInt("Resolution"), 506);
    EXPECT_EQ(Screen::width(), 900);
    EXPECT_EQ(w.Text("ResolutionState"), "506");
    EXPECT_TRUE(Logged("resolution " + std::to_string(id) + " is not offered"));
  }
  // A page file whose button passes a word instead of a number.
  for (const char* word : {"fast", "", "3x", "99999999999"}) {
    SCOPED_TRACE(word);
    // The expected text is the same for each word, so an error left from the previous one would
    // satisfy the check.
    engine::Log::ClearCaptured();
    game::UiEvent e;
    e.arg = word;
    game::UiPage::Of(w.world, Settings::kPage)->Invoke("SetQualityLevel", e);
    EXPECT_EQ(Prefs::GetInt("Quality"), 3);
    EXPECT_TRUE(Logged("is not a number"));
  }
}

TEST(GarageSettings, DeveloperKeysAnswerOnlyWhenSwitchedOn) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer keys on" : "a player's run");
    SettingsWorld w([developer] { game::MainUtility::developerKeys = developer; });
    // Set after the load, since the first-run defaults written during it would replace 100 with
    // 1400.
    Prefs::SetInt("Coins", 100);
    w.input.SetKey("e", true);
    w.Frames(1);
    // The key is released and a frame is run, so the press ends before the coins are read and the
    // next key goes down.
    w.input.SetKey("e", false);
    w.Frames(1);
    EXPECT_EQ(Prefs::GetInt("Coins"), developer ? 100 + game::MainUtility::kDeveloperCoins : 100);
    w.input.SetKey("h", true);
    w.Frames(1);
    w.input.SetKey("h", false);
    w.Frames(1);
    // With developer keys on, "h" wipes the save, the marker included. In a player's run the same
    // key leaves both entries in place.
    EXPECT_EQ(Prefs::HasKey("FirstRun"), !developer);
    EXPECT_EQ(Prefs::HasKey("Coins"), !developer);
    if (developer) {
      // The next garage writes the first-run defaults again.
      w.world.LoadSceneNow(kFixture);
      w.Frames(1);
      EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
      EXPECT_EQ(Prefs::GetInt("Coins"), 1400);
    }
  }
}

TEST(GarageSettings, BackAndEscapeLeaveThePageTheGaragesWay) {
  SettingsWorld w;
  int backs = 0;
  w.world.FindObjectOfType<game::SettingsHud>()->onBack = [&] { ++backs; };
  w.Click("SettingsBackButton");
  EXPECT_EQ(backs, 1);
  w.input.SetKey("escape", true);
  // Escape goes through the same onBack callback as the button. Being down for one frame and
  // released in the next must count as one press, taking the total from 1 to 2.
  w.Frames(1);
  w.input.SetKey("escape", false);
  w.Frames(1);
  EXPECT_EQ(backs, 2);
}

TEST(GarageSettings, LoadLevelShowsTheLoadingPageThenLoadsOnce) {
  SettingsWorld w;
  auto* utility = w.world.FindObjectOfType<game::MainUtility>();
  // An unknown scene is refused before anything is shown, so the loading page stays hidden and the
  // utility can still take the valid request below.
  EXPECT_FALSE(utility->LoadLevel("Nowhere"));
  EXPECT_TRUE(Logged("MainUtility: no scene \"Nowhere\" to load"));
  EXPECT_FALSE(w.Active("LoadingPage"));
  EXPECT_TRUE(utility->LoadLevel("MainLevel"));
  EXPECT_TRUE(w.Active("LoadingPage"));
  EXPECT_FALSE(utility->LoadLevel("MainLevel")) << "a second tap while loading";
  // The builds are counted after three frames, which gives a wrongly accepted second request time
  // to show up as a 2.
  w.Frames(3);
  EXPECT_EQ(w.levelBuilds, 1);
}

// The garage flow's car level with its ambient bed.
struct LevelWorld : scenetest::SceneWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  explicit LevelWorld(const std::function<void()>& save) {
    Prefs::Bind(store.get());
    // The save is written once the store is bound and before the level loads, so the ambient bed
    // starts from these values.
    save();
    Load(scenetest::Shipped(), game::GameSceneBuilder::kMainLevel);
    Frames(2);
  }
  ~LevelWorld() { Prefs::Bind(nullptr); }
  // A missing bed counts as silent, while a bed that is found must carry an AudioSource, because
  // the result is used unchecked.
  bool BedPlays() const {
    auto* bed = world.Find("AmbientBed");
    return bed && bed->GetComponent<engine::AudioSource>()->isPlaying();
  }
};

TEST(GarageSettings, TheLevelsAmbientBedFollowsTheSwitchAndTheSound) {
  struct Case {
    // An empty optional leaves the key out of the store altogether, which is a different case from
    // storing 0.
    std::optional<int> ambient;
    std::optional<int> sound;
    bool plays;
  };
  // The two keys treat absence in opposite ways: ambient sound needs exactly 3, so absent, 0 and 1
  // are silent, while an absent Sound still lets the bed play and a stored 0 mutes it.
  const Case cases[] = {{3, std::nullopt, true}, {3, 1, true}, {0, 1, false}, {std::nullopt, 1, false},
                        {1, 1, false},           {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AmbientSound " << (c.ambient ? std::to_string(*c.ambient) : "absent")
                                    << ", Sound " << (c.sound ? std::to_string(*c.sound) : "absent"));
    LevelWorld w([&] {
      if (c.ambient) Prefs::SetInt("AmbientSound", *c.ambient);
      if (c.sound) Prefs::SetInt("Sound", *c.sound);
    });
    EXPECT_EQ(w.BedPlays(), c.plays);
  }
  // Switched mid-level, it stops and starts again.
  LevelWorld w([] { Prefs::SetInt("AmbientSound", 3); });
  ASSERT_TRUE(w.BedPlays());
  // Written straight to Prefs with no page involved: the bed has to notice the change by itself
  // within one frame, without the level being loaded again.
  Prefs::SetInt("AmbientSound", 0);
  w.Frames(1);
  EXPECT_FALSE(w.BedPlays());
  Prefs::SetInt("AmbientSound", 3);
  w.Frames(1);
  EXPECT_TRUE(w.BedPlays());
}

}  // namespace
