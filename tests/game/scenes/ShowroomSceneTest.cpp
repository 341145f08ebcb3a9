// The showroom as its page files build it, played by pointer through the UI's hit test on a
// small garage: a display point and the showroom of one class.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/garage/CarRings.h"
#include "game/garage/CarSelect.h"
#include "game/garage/ColorLoader.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Showroom.h"
#include "game/state/FirstRun.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"

namespace {

using scenetest::SceneWorld;

// Prefs are static and outlive a test, so they are wiped on both sides of each one. The call to
// Shipped() is made for its side effect of installing the shipped vehicle catalogue; its result is
// not needed here.
class ShowroomSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    scenetest::Shipped();
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  void Open(SceneWorld& w, game::VehicleType type) {
    for (const char* level : {"MainLevel", "BusLevel"}) w.world.RegisterScene(level, level[0] == 'M' ? 3 : 4, [](engine::World&) {});
    // The vehicle type is captured by value because the world keeps this builder after Open has
    // returned.
    w.world.RegisterScene("Garage", 10, [type](engine::World& world) {
      engine::World::BuildScope scope(world);
      engine::GameObject* point = world.CreateGameObject("DisplayPoint");
      game::ShowroomSetup setup;
      setup.type = type;
      setup.point = point;
      const game::Theme theme = game::PageBuilder::LoadTheme(scenetest::DataDir());
      for (const char* file : game::Showroom::kPageFiles) game::PageBuilder::Load(world, scenetest::DataDir(), file, theme);
      game::Showroom::Build(world, setup);
    });
    w.world.LoadSceneNow("Garage");
    w.Frames(2);
  }
  // Presses the named element through the UI's hit test, so one that is covered or hidden fails
  // with the reason in why. The fatal assertion leaves only this helper, not the calling test. One
  // frame is stepped so that callers see the result of the click.
  static void Click(SceneWorld& w, const std::string& name) {
    std::string why;
    ASSERT_TRUE(w.ui.Click(w.world.FindIncludingInactive(name), &why)) << name << ": " << why;
    w.Frames(1);
  }
  // A name that matches no object counts as not active, just like an object switched off itself or
  // through a parent.
  static bool Active(SceneWorld& w, const char* name) {
    auto* o = w.world.FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  // The name must belong to an existing object with a Text component, since neither lookup is
  // checked.
  static std::string Text(SceneWorld& w, const char* name) {
    return w.world.FindIncludingInactive(name)->GetComponent<engine::Text>()->text();
  }
  static engine::GameObject* Shown(SceneWorld& w) { return w.world.FindObjectOfType<game::CarSelect>()->tempG.get(); }
};

TEST_F(ShowroomSceneTest, EveryActionHasItsHandlerAndEveryElementIsFound) {
  for (game::VehicleType type : {game::VehicleType::Car, game::VehicleType::Bus}) {
    SceneWorld w;
    game::FirstRun::Apply();
    Open(w, type);
    for (auto* page : w.world.FindObjectsOfType<game::UiPage>(true)) {
      for (const auto& action : page->MissingActions()) ADD_FAILURE() << page->pageName() << ": " << action;
    }
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(engine::Log::CapturedErrors().empty()) << engine::Log::CapturedErrors().front();
    // Rims are for cars only.
    EXPECT_EQ(Active(w, "ShowroomRimPanel"), type == game::VehicleType::Car);
  }
}

TEST_F(ShowroomSceneTest, APlayerBuysPaintsFitsRimsAndDrives) {
  SceneWorld w;
  game::FirstRun::Apply();
  // Set after the first-run defaults, which write Coins themselves. The sum pays for exactly two
  // purchases: 800 for the second car, then the price of rim style 2, which leaves 0.
  engine::Prefs::SetInt("Coins", 800 + game::Showroom::kRimPrices[2]);
  Open(w, game::VehicleType::Car);
  EXPECT_EQ(Text(w, "ShowroomCoinsText"), std::to_string(800 + game::Showroom::kRimPrices[2]));
  EXPECT_FALSE(Active(w, "ShowroomBuyButton"));
  // Moves from car 0, which the first run already gives the player, to car 1. That is why the keys
  // checked further on are Car1, CarColor1 and 1RingID.
  Click(w, "ShowroomNextButton");
  EXPECT_EQ(Text(w, "ShowroomNameText"), "Saloon");
  EXPECT_EQ(Text(w, "ShowroomPriceText"), "800");
  EXPECT_TRUE(Active(w, "ShowroomLockIcon"));
  EXPECT_FALSE(Active(w, "ShowroomDriveButton"));
  Click(w, "ShowroomBuyButton");
  // The value 3 marks a vehicle as owned; the purchase must store it as well as take the 800
  // coins.
  EXPECT_EQ(engine::Prefs::GetInt("Car1"), 3);
  EXPECT_EQ(Text(w, "ShowroomCoinsText"), std::to_string(game::Showroom::kRimPrices[2]));
  EXPECT_FALSE(Active(w, "ShowroomLockIcon"));
  // Paint 3, and the swatch shows the colour the car takes.
  Click(w, "ShowroomPaint3");
  auto* paint = Shown(w)->GetComponent<game::ColorLoader>();
  EXPECT_EQ(engine::Prefs::GetInt("CarColor1"), 3);
  EXPECT_EQ(paint->mat->color(), paint->Colors[3]);
  EXPECT_EQ(w.world.FindIncludingInactive("ShowroomSwatch3")->GetComponent<engine::Graphic>()->color(), paint->Colors[3]);
  // Rim style 2 with the last coins, then style 3 is beyond them.
  EXPECT_EQ(Text(w, "ShowroomRimPrice0"), "FITTED");
  EXPECT_TRUE(Active(w, "ShowroomRimLock2"));
  // One click both buys and fits: the coins go, the lock disappears, this style reads FITTED, and
  // the style worn before drops from FITTED to OWNED.
  Click(w, "ShowroomRim2");
  EXPECT_EQ(engine::Prefs::GetInt("Coins"), 0);
  EXPECT_EQ(Text(w, "ShowroomCoinsText"), "0");
  EXPECT_FALSE(Active(w, "ShowroomRimLock2"));
  EXPECT_EQ(Text(w, "ShowroomRimPrice2"), "FITTED");
  EXPECT_EQ(Text(w, "ShowroomRimPrice0"), "OWNED");
  EXPECT_EQ(Shown(w)->GetComponent<game::CarRings>()->shown(), 2);
  // With 0 coins left the click must open the notice page instead of buying. The stored 1RingID is
  // read afterwards to show that style 2 stayed fitted.
  Click(w, "ShowroomRim3");
  EXPECT_TRUE(Active(w, "ShowroomShortPage"));
  Click(w, "ShowroomShortOkButton");
  EXPECT_FALSE(Active(w, "ShowroomShortPage"));
  EXPECT_EQ(engine::Prefs::GetInt("1RingID"), 2);
  Click(w, "ShowroomDriveButton");
  EXPECT_EQ(engine::Prefs::GetInt("CarID"), 1);
  w.Frames(1);
  EXPECT_EQ(w.world.activeSceneName(), "MainLevel");
}

// What the showroom chose is what every level scene's car wears: the menu flow's level, the
// car garage's, and a bus by its own colour.
TEST_F(ShowroomSceneTest, EveryLevelSceneDrivesTheVehicleAsTheShowroomLeftIt) {
  struct Case {
    const game::LevelSceneKind* kind;
    const char* chosen;  // the class's selected-id key
    const char* owned;
    const char* colour;
    int rims;  // -1: no rims to change
  };
  for (const Case c : {Case{&game::GameSceneBuilder::kGameScene, "CarID", "Car2", "CarColor2", 3},
                       Case{&game::GameSceneBuilder::kMainLevel, "CarID", "Car2", "CarColor2", 3},
                       Case{&game::GameSceneBuilder::kBusLevel, "BusID", "Bus2", "BusColor2", -1}}) {
    SCOPED_TRACE(c.kind->name);
    // The cases share one static save, so each starts from an empty one. The keys are all written
    // before Load, because the scene and its vehicle are built there.
    engine::Prefs::DeleteAll();
    game::FirstRun::Apply();
    engine::Prefs::SetInt(c.owned, 3);
    engine::Prefs::SetInt(c.chosen, 2);
    engine::Prefs::SetInt(c.colour, 5);
    // The rim keys are stored in the bus case too, although a bus has no rims to change. That case
    // therefore shows that they do not put a CarRings component on it.
    engine::Prefs::SetInt("2Ring3", 3);
    engine::Prefs::SetInt("2RingID", 3);
    SceneWorld w;
    w.Load(scenetest::Shipped(), *c.kind);
    w.Frames(2);
    engine::GameObject* player = w.world.Find(game::GameSceneBuilder::kPlayerName);
    ASSERT_NE(player, nullptr);
    auto* paint = player->GetComponent<game::ColorLoader>();
    ASSERT_NE(paint, nullptr);
    // Both the colour index and the material are compared, so a car that records paint 5 without
    // wearing it would still fail.
    EXPECT_EQ(paint->painted(), 5);
    EXPECT_EQ(paint->mat->color(), paint->Colors[5]);
    auto* rims = player->GetComponent<game::CarRings>();
    if (c.rims < 0) {
      EXPECT_EQ(rims, nullptr);
    } else {
      ASSERT_NE(rims, nullptr);
      EXPECT_EQ(rims->shown(), c.rims);
    }
  }
}

}  // namespace
