// The main menu as a player meets it: the pages from data/ui, the carousel over the catalogue's
// cars, buying and choosing, the level page, the store, the back actions, sound, the video
// reward and the loading bar into the level. Controls are pressed through the UI's hit test.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/ads/CallBacksController.h"
#include "game/garage/PlateLoader.h"
#include "game/garage/PlatePicker.h"
#include "game/menu/MenuControl.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/StartSceneBuilder.h"
#include "game/state/FirstRun.h"
#include "game/state/GameData.h"
#include "game/ui/FocusNavigator.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace {

using game::GameData;
using game::MenuControl;

// The menu scene on a save as the first run leaves it, with the surviving facade; "GameScene"
// is a stand-in that counts its builds.
struct MenuWorld : scenetest::SceneWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  int levelBuilds = 0;

  explicit MenuWorld(const std::function<void()>& beforeLoad = {}) {
    engine::Prefs::Bind(store.get());
    game::RegisterScenes(world, scenetest::DataDir());
    world.RegisterScene("GameScene", 2, [this](engine::World&) { ++levelBuilds; });
    game::StartSceneBuilder::PrepareJumpIn(world);
    if (beforeLoad) beforeLoad();
    world.LoadSceneNow("Menu");
    Settle();
  }
  ~MenuWorld() { engine::Prefs::Bind(nullptr); }

  MenuControl& menu() const { return *world.FindObjectOfType<MenuControl>(); }
  // Lets the page slides finish.
  void Settle() { Frames(40); }
  void Click(const std::string& name) {
    std::string why;
    ASSERT_TRUE(ui.Click(world.FindIncludingInactive(name), &why)) << name << ": " << why;
    Frames(1);
  }
  void ClickAndSettle(const std::string& name) {
    Click(name);
    Settle();
  }
  bool Active(const std::string& name) const {
    auto* o = world.FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  std::string Text(const std::string& name) const {
    auto* o = world.FindIncludingInactive(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<no text " + name + ">";
  }
  // True when a finger on the control's centre would reach it.
  bool Reachable(const std::string& name) {
    glm::vec2 at{0.f};
    return ui.Aim(world.FindIncludingInactive(name), engine::UISystem::PointerAim::Click, at);
  }
  bool ClickPlaying() const {
    auto* s = game::SoundManager::instance.get();
    return s && s->ClickSound && s->ClickSound->isPlaying();
  }
  void WaitForSilence() {
    StepUntil([this] { return !ClickPlaying(); }, 3.0);
  }
  void OpenCarousel() { ClickAndSettle("PlayButton"); }
  void ShowCar(int carouselIndex) {
    while (menu().currentCar < carouselIndex) Click("NextCarButton");
    while (menu().currentCar > carouselIndex) Click("PrevCarButton");
  }
};

TEST(MenuScene, StartsOnTheMainMenuWithTheFirstRunSave) {
  MenuWorld w;
  EXPECT_TRUE(w.Reachable("PlayButton"));
  EXPECT_EQ(w.menu().currentPage, "Menu");
  EXPECT_EQ(w.Text("TotalCoinsText"), "1400");
  EXPECT_FALSE(w.Active("TotalCoinsBtn"));
  EXPECT_TRUE(w.Active("MenuCar"));
  EXPECT_FALSE(w.Reachable("SelectButton")) << "the car page waits off the screen";
  for (int level = 1; level <= MenuControl::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const std::string lock = "level" + std::to_string(level);
    ASSERT_NE(w.world.FindIncludingInactive(lock), nullptr) << "lock markers carry the level's name";
    EXPECT_EQ(w.Active(lock), level > 1);
    EXPECT_EQ(w.Active("LevelShade" + std::to_string(level)), level > 1);
  }
  w.OpenCarousel();
  EXPECT_EQ(w.Text("CarNameText"), game::VehicleCatalogue::Get().Entry(game::VehicleType::Car, 0).name);
  EXPECT_EQ(w.Text("CarPriceText"), " ");
  EXPECT_TRUE(w.Reachable("SelectButton"));
  EXPECT_FALSE(w.Active("BuyButton"));
  EXPECT_TRUE(w.Active("TotalCoinsBtn"));
}

// Each car's level: while it is locked the notice says so and nothing can be bought; once it is
// open the price and BUY show, and SELECT stays hidden until the car is owned.
TEST(MenuScene, EachCarWaitsForItsLevelThenSellsButIsNotFreeToSelect) {
  struct Case {
    int car;
    int level;
  };
  const Case cases[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 10}, {7, 13}, {8, 15}, {9, 20}, {10, 25}, {11, 30}};
  for (bool open : {false, true}) {
    MenuWorld w([&] {
      if (open) {
        for (const Case& c : cases) GameData::SetIsLevelUnlock(c.level, "true");
      }
    });
    w.OpenCarousel();
    for (const Case& c : cases) {
      SCOPED_TRACE("car " + std::to_string(c.car) + (open ? ", level open" : ", level locked"));
      w.ShowCar(c.car);
      EXPECT_EQ(w.menu().RequiredLevel(c.car), c.level);
      EXPECT_FALSE(w.Active("SelectButton"));
      if (open) {
        EXPECT_FALSE(w.Active("CarUnlockNotice"));
        EXPECT_EQ(w.Text("CarPriceText"), std::to_string(w.menu().Price(c.car)));
        EXPECT_TRUE(w.Active("BuyButton"));
      } else {
        EXPECT_TRUE(w.Active("CarUnlockNotice"));
        EXPECT_EQ(w.Text("CarUnlockText"), "UNLOCK LEVEL " + std::to_string(c.level) + " TO BUY THIS CAR");
        EXPECT_EQ(w.Text("CarPriceText"), " ");
        EXPECT_FALSE(w.Active("BuyButton"));
      }
      // Selecting a car that is not owned does nothing, whatever the buttons show.
      w.menu().OnCarSelect();
      EXPECT_EQ(w.menu().currentPage, "Car Selection");
      EXPECT_EQ(engine::Prefs::GetInt("CarID"), 0);
    }
  }
}

TEST(MenuScene, CarouselStopsAtItsEndsWithoutASound) {
  MenuWorld w;
  w.OpenCarousel();
  struct Case {
    int from;
    const char* button;
  };
  for (const Case c : {Case{1, "PrevCarButton"}, Case{MenuControl::kCarCount, "NextCarButton"}}) {
    SCOPED_TRACE(c.button);
    w.ShowCar(c.from);
    w.WaitForSilence();
    w.Click(c.button);
    EXPECT_EQ(w.menu().currentCar, c.from);
    EXPECT_FALSE(w.ClickPlaying());
    EXPECT_TRUE(w.Active("CarouselCar" + std::to_string(c.from)));
  }
}

// Coming back to the carousel shows the car the price and buttons speak of, standing where it
// stood before: a visit does not raise it again.
TEST(MenuScene, CarouselShowsAndActsOnTheSameCarAtTheSameHeightOnEveryVisit) {
  MenuWorld w([] { GameData::SetIsLevelUnlock(3, "true"); });
  w.OpenCarousel();
  w.ShowCar(3);
  const glm::vec3 first = w.world.Find("CarouselCar3")->transform()->position();
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    w.ClickAndSettle("CarBackButton");
    EXPECT_EQ(w.menu().currentPage, "Menu");
    EXPECT_FALSE(w.Active("CarouselCar3"));
    w.OpenCarousel();
    EXPECT_TRUE(w.Active("CarouselCar3"));
    EXPECT_FALSE(w.Active("CarouselCar1"));
    EXPECT_EQ(w.Text("CarNameText"), game::VehicleCatalogue::Get().Entry(game::VehicleType::Car, 2).name);
    EXPECT_EQ(w.Text("CarPriceText"), std::to_string(w.menu().Price(3)));
    w.ShowCar(2);
    w.ShowCar(3);
    EXPECT_NEAR(w.world.Find("CarouselCar3")->transform()->position().y, first.y, 1e-4f);
  }
}

TEST(MenuScene, BuyingAtThePriceSucceedsAndOneCoinShortOpensTheInsufficientPage) {
  game::VehicleCatalogue::Load(scenetest::DataDir());
  const int price = game::VehicleCatalogue::Get().Entry(game::VehicleType::Car, 2).price;
  ASSERT_GT(price, 0);
  struct Case {
    int coins;
    bool bought;
  };
  for (const Case c : {Case{price, true}, Case{price - 1, false}}) {
    SCOPED_TRACE(c.coins);
    MenuWorld w([&] {
      GameData::SetIsLevelUnlock(3, "true");
      GameData::SetCoins(c.coins);
    });
    w.OpenCarousel();
    w.ShowCar(3);
    w.ClickAndSettle("BuyButton");
    EXPECT_EQ(GameData::GetCoins(), c.bought ? 0 : c.coins);
    EXPECT_EQ(w.menu().IsOwned(3), c.bought);
    EXPECT_EQ(engine::Prefs::GetInt("Car2"), c.bought ? 3 : 0) << "owned in the garage too";
    EXPECT_EQ(w.menu().currentPage, c.bought ? "Car Selection" : "InsufficientCoins");
    EXPECT_EQ(w.Reachable("InsufBackButton"), !c.bought);
    if (c.bought) {
      EXPECT_EQ(w.Text("TotalCoinsText"), "0 ");
      EXPECT_EQ(w.Text("CarPriceText"), " ");
      w.ClickAndSettle("SelectButton");
      EXPECT_EQ(engine::Prefs::GetInt("CarID"), 2);
      EXPECT_EQ(w.menu().currentPage, "Level Selection");
    }
  }
}

// BuyCar itself refuses what the rules forbid, however it is reached (a stale button, a script).
TEST(MenuScene, BuyingRefusesAnOwnedCarAndACarWhoseLevelIsLocked) {
  MenuWorld w([] { GameData::SetCoins(100000); });
  w.OpenCarousel();
  w.menu().BuyCar();  // car 1, owned
  EXPECT_EQ(GameData::GetCoins(), 100000);
  w.ShowCar(6);  // needs level 10
  w.menu().BuyCar();
  EXPECT_EQ(GameData::GetCoins(), 100000);
  EXPECT_FALSE(w.menu().IsOwned(6));
  EXPECT_EQ(w.menu().currentPage, "Car Selection");
}

TEST(MenuScene, BackLeadsOnePageUpAndDoesNothingOnTheMenuOrTheLoadingPage) {
  struct Case {
    const char* page;
    std::vector<const char*> clicks;
    const char* after;
    const char* reachable;  // a control of the page it leads to
    bool sound;
  };
  const Case cases[] = {
      {"Menu", {}, "Menu", "PlayButton", false},
      {"Car Selection", {"PlayButton"}, "Menu", "PlayButton", true},
      {"Level Selection", {"PlayButton", "SelectButton"}, "Car Selection", "SelectButton", true},
      {"Store", {"PlayButton", "TotalCoinsBtn"}, "Car Selection", "SelectButton", true},
      {"InsufficientCoins", {"PlayButton", "NextCarButton", "BuyButton"}, "Car Selection", "NextCarButton", true},
      {"Load Page", {"PlayButton", "SelectButton", "Level1Button"}, "Load Page", "LoadingSlider", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    MenuWorld w([&] {
      GameData::SetIsLevelUnlock(2, "true");
      GameData::SetCoins(0);
    });
    for (const char* name : c.clicks) w.ClickAndSettle(name);
    ASSERT_EQ(w.menu().currentPage, c.page);
    w.WaitForSilence();
    // Escape does what the page's BACK does.
    w.input.SetKey("escape", true);
    w.Frames(1);
    w.input.SetKey("escape", false);
    EXPECT_EQ(w.ClickPlaying(), c.sound);
    w.Settle();
    EXPECT_EQ(w.menu().currentPage, c.after);
    if (std::string(c.reachable) != "LoadingSlider") {
      EXPECT_TRUE(w.Reachable(c.reachable));
    }
    EXPECT_EQ(w.Active("Garage"), std::string(c.after) != "Load Page");
  }
}

// The exit dialog and the unlock page sit over the main menu: Escape and B close them.
TEST(MenuScene, EscapeAndPadBackCloseTheDialogsOverTheMainMenu) {
  struct Case {
    const char* opener;
    const char* control;
  };
  for (const Case c : {Case{"QuitButton", "ExitNoButton"}, Case{"UnlockCarsButton", "UnlockCloseButton"}}) {
    for (bool pad : {false, true}) {
      SCOPED_TRACE(std::string(c.opener) + (pad ? " / pad B" : " / Escape"));
      MenuWorld w;
      w.ClickAndSettle(c.opener);
      EXPECT_TRUE(w.Reachable(c.control));
      EXPECT_FALSE(w.Reachable("PlayButton")) << "the dialog's shade covers the menu";
      // The focus goes only to what the dialog shows.
      for (const char* key : {"down", "left", "right"}) {
        w.input.SetKey(key, true);
        w.Frames(1);
        w.input.SetKey(key, false);
        w.Frames(1);
        auto* f = w.ui.focused();
        ASSERT_NE(f, nullptr) << key;
        EXPECT_TRUE(f->gameObject()->transform()->parent()->gameObject()->name().find("Panel") != std::string::npos)
            << key << " focused " << f->gameObject()->name();
      }
      if (pad) {
        w.input.ConnectController(0);
        w.input.SetControllerButton("b", true);
        w.Frames(1);
        w.input.SetControllerButton("b", false);
      } else {
        w.input.SetKey("escape", true);
        w.Frames(1);
        w.input.SetKey("escape", false);
      }
      w.Settle();
      EXPECT_FALSE(w.Reachable(c.control));
      EXPECT_TRUE(w.Reachable("PlayButton"));
      EXPECT_EQ(w.menu().currentPage, "Menu");
    }
  }
}

TEST(MenuScene, ALockedLevelIsNeitherStoredNorStartedAndADoubleTapStartsOneLoad) {
  MenuWorld w([] { GameData::SetLevel(1); });
  w.OpenCarousel();
  w.ClickAndSettle("SelectButton");
  w.Click("Level2Button");
  EXPECT_EQ(GameData::GetLevel(), 1);
  EXPECT_EQ(w.menu().currentPage, "Level Selection");
  EXPECT_FALSE(w.menu().loading());
  w.menu().Load(51);
  w.menu().Load(-3);
  EXPECT_EQ(GameData::GetLevel(), 1) << "numbers off the page are refused too";
  w.Click("Level1Button");
  w.menu().Load(1);  // the second tap of a double tap, while the page slides away
  w.StepUntil([&] { return w.levelBuilds > 0; }, 10.0);
  w.Frames(300);
  EXPECT_EQ(w.levelBuilds, 1);
}

// From 0 the bar fills in 125 frames once the half second is over; "GameScene" follows 3 s later.
TEST(MenuScene, LoadingBarFillsIn125FramesThenTheLevelLoadsThreeSecondsLater) {
  MenuWorld w([] { GameData::SetIsLevelUnlock(3, "true"); });
  w.OpenCarousel();
  w.ClickAndSettle("SelectButton");
  auto* bar = w.world.FindIncludingInactive("LoadingSlider")->GetComponent<engine::Slider>();
  w.Click("Level3Button");
  EXPECT_EQ(GameData::GetLevel(), 3);
  EXPECT_EQ(GameData::currentLevel, 3);
  ASSERT_TRUE(w.StepUntil([&] { return bar->value() > 0.f; }, 1.0));
  int frames = 1;
  while (bar->value() < 100.f && frames < 1000) {
    w.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 125);
  const double full = w.world.time().time;
  ASSERT_TRUE(w.StepUntil([&] { return w.levelBuilds > 0; }, 5.0));
  EXPECT_NEAR(w.world.time().time - full, 3.0, 2.0 * scenetest::SceneWorld::kDt);
}

TEST(MenuScene, StoreButtonsGrantTheirPacksAndHoldTheBalanceAtTheMostTheSaveKeeps) {
  struct Case {
    const char* button;
    int before;
    int after;
  };
  const Case cases[] = {{"Coins1Button", 1400, 6400},
                        {"Coins2Button", 1400, 16400},
                        {"Coins3Button", 1400, 46400},
                        {"Coins3Button", INT_MAX - 100, INT_MAX},
                        {"Coins1Button", INT_MAX, INT_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.before));
    MenuWorld w([&] { GameData::SetCoins(c.before); });
    w.OpenCarousel();
    w.ClickAndSettle("TotalCoinsBtn");
    EXPECT_EQ(w.menu().currentPage, "Store");
    w.Click(c.button);
    EXPECT_EQ(GameData::GetCoins(), c.after);
    EXPECT_EQ(w.Text("TotalCoinsText"), std::to_string(c.after) + " ");
  }
}

// The video pays 500 coins once, through the facade and the reward router.
TEST(MenuScene, TheVideoRewardPaysFiveHundredCoinsOnce) {
  MenuWorld w;
  w.Click("FreeCoinsButton");
  auto* ads = game::AdController::instance.get();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->rewardType, game::CallBacksController::kMenuControl);
  EXPECT_EQ(ads->rewardRequests(), 1);
  auto* router = game::CallBacksController::instance.get();
  ASSERT_NE(router, nullptr);
  router->CallBackVideoWatched();
  EXPECT_EQ(GameData::GetCoins(), 1900);
  EXPECT_EQ(w.Text("TotalCoinsText"), "1900");
  router->CallBackVideoWatched();
  EXPECT_EQ(GameData::GetCoins(), 1900);
}

TEST(MenuScene, SoundSwitchTwiceRestoresTheSettingAndOffSilencesEverything) {
  MenuWorld w;
  ASSERT_TRUE(GameData::IsSoundOn());
  w.WaitForSilence();
  w.Click("SoundButton");
  EXPECT_EQ(engine::Prefs::GetInt("Sound", 1), 0);
  EXPECT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_TRUE(w.Active("SoundOffIcon"));
  EXPECT_FALSE(w.Active("SoundOnIcon"));
  EXPECT_FALSE(w.ClickPlaying());
  w.Click("SoundButton");
  EXPECT_EQ(engine::Prefs::GetInt("Sound", 1), 1);
  EXPECT_EQ(engine::AudioListener::volume(), 1.f);
  EXPECT_TRUE(w.Active("SoundOnIcon"));
  EXPECT_TRUE(w.ClickPlaying());
  EXPECT_EQ(w.menu().GetSoundType(), 1);
}

TEST(MenuScene, UnlockAllOpensEveryCarAndLevel) {
  MenuWorld w;
  w.ClickAndSettle("UnlockCarsButton");
  w.ClickAndSettle("UnlockAllButton");
  for (int level = 1; level <= MenuControl::kLevelCount; ++level) {
    EXPECT_FALSE(w.Active("level" + std::to_string(level))) << level;
  }
  w.ClickAndSettle("UnlockCloseButton");
  w.OpenCarousel();
  for (int car = 1; car <= MenuControl::kCarCount; ++car) {
    SCOPED_TRACE(car);
    w.ShowCar(car);
    EXPECT_EQ(w.Text("CarPriceText"), " ");
    EXPECT_TRUE(w.Active("SelectButton"));
    EXPECT_FALSE(w.Active("CarUnlockNotice"));
  }
}

// The menu animator's states move the camera: closer to the turntable for the carousel, up and
// back for the unlock page, and home again when each ends.
TEST(MenuScene, TheCameraMovesInForTheCarouselAndUpForTheUnlockPage) {
  MenuWorld w;
  auto camera = [&] { return w.world.Find("MainCamera")->transform()->position(); };
  auto distance = [&] { return glm::length(camera() - w.world.Find("Turntable")->transform()->position()); };
  const glm::vec3 home = camera();
  const float far = distance();
  w.OpenCarousel();
  EXPECT_LT(distance(), far - 1.f);
  w.ClickAndSettle("CarBackButton");
  EXPECT_NEAR(glm::length(camera() - home), 0.f, 1e-3f);
  w.ClickAndSettle("UnlockCarsButton");
  EXPECT_GT(camera().y, home.y + 1.f);
  EXPECT_GT(distance(), far);
  w.ClickAndSettle("UnlockCloseButton");
  EXPECT_NEAR(glm::length(camera() - home), 0.f, 1e-3f);
}

// Keyboard and pad: the first press focuses the page's main control, arrows move between the
// visible ones, Enter or A presses.
TEST(MenuScene, ArrowsAndThePadMoveTheFocusAndPressTheFocusedControl) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "keyboard");
    MenuWorld w;
    if (pad) w.input.ConnectController(0);
    auto press = [&](const char* key, const char* button) {
      if (pad) {
        w.input.SetControllerButton(button, true);
        w.Frames(1);
        w.input.SetControllerButton(button, false);
      } else {
        w.input.SetKey(key, true);
        w.Frames(1);
        w.input.SetKey(key, false);
      }
      w.Frames(1);
    };
    auto focused = [&]() -> std::string {
      auto* f = w.ui.focused();
      return f ? f->gameObject()->name() : "";
    };
    press("down", "dpdown");
    EXPECT_EQ(focused(), "PlayButton");
    press("down", "dpdown");
    EXPECT_NE(focused(), "PlayButton");
    press("up", "dpup");
    EXPECT_EQ(focused(), "PlayButton");
    press("return", "a");
    w.Settle();
    EXPECT_EQ(w.menu().currentPage, "Car Selection");
    press("right", "dpright");  // the hidden PLAY gave its focus up: the car page's main control
    EXPECT_EQ(focused(), "SelectButton");
    press("return", "a");
    w.Settle();
    EXPECT_EQ(w.menu().currentPage, "Level Selection");
  }
}

// The plate choice on the car page, over a plate folder of two pictures, a text file, a 5 MB
// file, and a PNG cut short after its header (listed, but it cannot be read).
class MenuPlates : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("baymark-menu-plates-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void Fill() {
    Png("a.png", 40);
    Png("b.png", 220);
    std::ofstream(folder / "c.txt") << "not a picture";
    std::ofstream(folder / "d.png", std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(5u << 20, '\0');
    Png("e.png", 90);
    std::filesystem::resize_file(folder / "e.png", 40);
  }
  void Png(const std::string& name, unsigned char red) {
    std::vector<unsigned char> px(16 * 4 * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = red;
    ASSERT_TRUE(stbi_write_png((folder / name).c_str(), 16, 4, 4, px.data(), 16 * 4));
  }
  std::unique_ptr<MenuWorld> Menu() {
    auto w = std::make_unique<MenuWorld>([this] { engine::Prefs::SetString("PlateFolder", folder.string()); });
    w->OpenCarousel();
    return w;
  }
  // The pictures are read on other threads, so real time passes while the frames go on.
  static void SettlePlates(MenuWorld& w) {
    auto settled = [&] {
      for (auto* l : w.world.FindObjectsOfType<game::PlateLoader>())
        if (!l->settled()) return false;
      auto* p = w.world.FindObjectOfType<game::PlatePicker>();
      return !p->preview() || p->preview()->settled();
    };
    for (int i = 0; i < 5000 && !settled(); ++i) {
      w.Frames(1);
      usleep(1000);
    }
    ASSERT_TRUE(settled());
    w.Settle();
  }
  // The red of the picture every display car in sight wears on both plates; -1 when they are
  // plain, -2 when the cars or plates differ.
  static int RedOnTheDisplayCars(MenuWorld& w) {
    std::set<int> reds;
    for (auto* l : w.world.FindObjectsOfType<game::PlateLoader>()) {
      for (auto* plate : {l->target1.get(), l->target2.get()}) {
        auto tex = plate ? plate->GetComponent<engine::MeshRenderer>()->drawMaterial()->mainTexture() : nullptr;
        reds.insert(tex ? tex->GetPixel(1, 1).r : -1);
      }
    }
    return reds.size() == 1 ? *reds.begin() : -2;
  }
  std::filesystem::path folder;
};

TEST_F(MenuPlates, PlateTwoPickedByPointerIsStoredAndWornByTheDisplayCars) {
  Fill();
  auto w = Menu();
  SettlePlates(*w);
  EXPECT_EQ(RedOnTheDisplayCars(*w), 40) << "the first picture before any choice";
  w->ClickAndSettle("PlateButton");
  SettlePlates(*w);
  EXPECT_EQ(w->Text("PlateCountText"), "PLATE 1 OF 3");
  EXPECT_EQ(w->Text("PlateFileText"), "a.png");
  auto* use = w->world.FindIncludingInactive("PlateUseButton")->GetComponent<engine::Button>();
  // Round the listing both ways; the cut-off picture shows that it cannot be read and cannot
  // be chosen.
  struct Step {
    const char* button;
    const char* count;
    const char* file;
    bool usable;
  } steps[] = {{"PlateNextButton", "PLATE 2 OF 3", "b.png", true},
               {"PlateNextButton", "PLATE 3 OF 3", "e.png cannot be read", false},
               {"PlateNextButton", "PLATE 1 OF 3", "a.png", true},
               {"PlatePrevButton", "PLATE 3 OF 3", "e.png cannot be read", false},
               {"PlatePrevButton", "PLATE 2 OF 3", "b.png", true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.count);
    w->Click(s.button);
    SettlePlates(*w);
    EXPECT_EQ(w->Text("PlateCountText"), s.count);
    EXPECT_EQ(w->Text("PlateFileText"), s.file);
    EXPECT_EQ(use->interactable(), s.usable);
    EXPECT_EQ(w->Active("PlatePreview"), s.usable) << "no stale picture beside the name";
  }
  w->ClickAndSettle("PlateUseButton");
  EXPECT_EQ(engine::Prefs::GetInt("PlateIndex"), 1);
  EXPECT_FALSE(w->Reachable("PlateUseButton")) << "the page closed";
  EXPECT_EQ(w->menu().currentPage, "Car Selection");
  SettlePlates(*w);
  EXPECT_EQ(RedOnTheDisplayCars(*w), 220);
  // Opened again, it starts on the plate chosen.
  w->ClickAndSettle("PlateButton");
  SettlePlates(*w);
  EXPECT_EQ(w->Text("PlateCountText"), "PLATE 2 OF 3");
  w->ClickAndSettle("PlateBackButton");
  // The main menu's car, hidden while the carousel was open, wears it too.
  w->ClickAndSettle("CarBackButton");
  ASSERT_TRUE(w->Active("MenuCar"));
  SettlePlates(*w);
  EXPECT_EQ(RedOnTheDisplayCars(*w), 220);
  int skipped = 0;
  for (const auto& line : engine::Log::Captured()) skipped += line.find("Plate pictures: skipped") != std::string::npos;
  EXPECT_EQ(skipped, 2) << "c.txt and d.png, once each however often the folder is listed";
}

// No pictures: the page says which folder to fill (made if it was missing) and offers nothing
// to choose; Escape closes the page and leaves the car page open.
TEST_F(MenuPlates, AnEmptyFolderShowsWhereToPutPicturesAndEscapeClosesOnlyThePage) {
  std::filesystem::remove_all(folder);
  auto w = Menu();
  w->ClickAndSettle("PlateButton");
  SettlePlates(*w);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(w->Text("PlateCountText"), "NO PICTURES YET");
  EXPECT_NE(w->Text("PlateFileText").find(folder.string()), std::string::npos) << w->Text("PlateFileText");
  for (const char* b : {"PlateUseButton", "PlateNextButton", "PlatePrevButton"})
    EXPECT_FALSE(w->world.FindIncludingInactive(b)->GetComponent<engine::Button>()->interactable()) << b;
  EXPECT_FALSE(w->Active("PlatePreview"));
  w->input.SetKey("escape", true);
  w->Frames(1);
  w->input.SetKey("escape", false);
  w->Settle();
  EXPECT_FALSE(w->world.FindObjectOfType<game::PlatePicker>()->isOpen());
  EXPECT_EQ(w->menu().currentPage, "Car Selection") << "one Escape closes one page";
  EXPECT_EQ(engine::Prefs::GetInt("PlateIndex", -7), -7) << "nothing chosen, nothing stored";
}

// Keys and pad: the page opens with the focus on its arrow, Enter or A steps, Escape or B closes.
TEST_F(MenuPlates, KeysAndThePadStepThroughThePicturesAndCloseThePage) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "keyboard");
    Fill();
    auto w = Menu();
    if (pad) w->input.ConnectController(0);
    auto press = [&](const char* key, const char* button) {
      if (pad) {
        w->input.SetControllerButton(button, true);
        w->Frames(1);
        w->input.SetControllerButton(button, false);
      } else {
        w->input.SetKey(key, true);
        w->Frames(1);
        w->input.SetKey(key, false);
      }
      w->Frames(1);
    };
    w->ClickAndSettle("PlateButton");
    SettlePlates(*w);
    ASSERT_NE(w->ui.focused(), nullptr);
    EXPECT_EQ(w->ui.focused()->gameObject()->name(), "PlateNextButton");
    press("return", "a");
    SettlePlates(*w);
    EXPECT_EQ(w->Text("PlateCountText"), "PLATE 2 OF 3");
    press("escape", "b");
    w->Settle();
    EXPECT_FALSE(w->world.FindObjectOfType<game::PlatePicker>()->isOpen());
    EXPECT_EQ(w->menu().currentPage, "Car Selection");
  }
}

}  // namespace
