// The garages as a player meets them: one per class, each with its chosen vehicle standing
// still on the turning display point, its pages wired, the way in from the main menu, the level
// page (locks, a pick that starts the class's level scene), the camera's stations, and the keys
// and pad.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menu/GarageCamera.h"
#include "game/scenes/GarageHud.h"
#include "game/scenes/GarageSceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/StartSceneBuilder.h"
#include "game/ui/UiPage.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace {

using game::GarageSceneBuilder;
using game::VehicleType;

// The scenes as the program registers them, on a first-run save; the level scenes are
// stand-ins that count their loads.
struct GarageWorld : scenetest::SceneWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  int levelLoads = 0;

  GarageWorld() {
    engine::Prefs::Bind(store.get());
    scenetest::Shipped();
    game::RegisterScenes(world, scenetest::DataDir());
    for (const char* level : {"MainLevel", "BusLevel", "TruckLevel"}) {
      world.RegisterScene(level, 3, [this](engine::World&) { ++levelLoads; });
    }
    game::StartSceneBuilder::PrepareJumpIn(world);
  }
  ~GarageWorld() { engine::Prefs::Bind(nullptr); }

  void Enter(const std::string& scene) {
    world.LoadSceneNow(scene);
    Frames(2);
  }
  void Click(const std::string& name) {
    std::string why;
    ASSERT_TRUE(ui.Click(world.FindIncludingInactive(name), &why)) << name << ": " << why;
    Frames(1);
  }
  void Key(const char* key) {
    input.SetKey(key, true);
    Frames(1);
    input.SetKey(key, false);
    Frames(1);
  }
  game::GarageCamera& camera() const { return *world.FindObjectOfType<game::GarageCamera>(); }
  bool Active(const std::string& name) const {
    auto* o = world.FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
};

TEST(GarageScene, EachClassShowsItsChosenVehicleStandingStillOnTheTurningDisplayPoint) {
  for (const game::GarageKind* kind : GarageSceneBuilder::kKinds) {
    SCOPED_TRACE(kind->name);
    GarageWorld w;
    const auto& catalogue = game::VehicleCatalogue::Get();
    ASSERT_GT(catalogue.Count(kind->type), 1);
    catalogue.MarkOwned(kind->type, 1);
    ASSERT_TRUE(catalogue.Select(kind->type, 1));
    w.Enter(kind->name);
    EXPECT_EQ(w.world.activeSceneName(), kind->name);

    engine::GameObject* point = w.world.Find("DisplayPoint");
    ASSERT_NE(point, nullptr);
    engine::GameObject* vehicle = w.player();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->name(), catalogue.Entry(kind->type, 1).name);
    // A truck's trailer stands hitched behind it.
    engine::GameObject* trailer = w.world.FindWithTag("Trailer");
    EXPECT_EQ(trailer != nullptr, kind->type == VehicleType::Truck);
    // Its tyres on the podium's top, however it is scaled for show.
    float lowest = 1e9f;
    for (auto* r : vehicle->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (r->gameObject()->name().rfind("WheelMesh", 0) == 0) lowest = std::min(lowest, r->bounds().min().y);
    }
    EXPECT_NEAR(lowest, w.world.Find("Podium")->GetComponent<engine::MeshRenderer>()->bounds().max().y, 0.06f);

    // The rig's middle over the point: the cab ahead of it by as much as the trailer's tail
    // is behind it.
    const glm::vec3 centre = point->transform()->position();
    auto middle = [&] {
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (auto* r : w.world.FindObjectsOfType<engine::MeshRenderer>()) {
        engine::GameObject* o = r->gameObject();
        const bool ours = o->transform()->IsChildOf(vehicle->transform()) ||
                          (trailer && o->transform()->IsChildOf(trailer->transform()));
        if (!ours) continue;
        lo = glm::min(lo, r->bounds().min());
        hi = glm::max(hi, r->bounds().max());
      }
      return (lo + hi) * 0.5f;
    };
    const glm::vec3 before = middle();
    EXPECT_NEAR(glm::distance(glm::vec2(before.x, before.z), glm::vec2(centre.x, centre.z)), 0.f, 0.6f);
    const float heading = vehicle->transform()->eulerAngles().y;
    const float height = vehicle->transform()->position().y;
    w.Seconds(2.0);
    // Held still on the point (no fall, no drive) while it turns round its middle.
    EXPECT_NEAR(vehicle->transform()->position().y, height, 1e-3f);
    EXPECT_GT(std::abs(vehicle->transform()->eulerAngles().y - heading), 5.f);
    const glm::vec3 after = middle();
    EXPECT_NEAR(glm::distance(glm::vec2(after.x, after.z), glm::vec2(centre.x, centre.z)), 0.f, 0.6f);

    EXPECT_EQ(engine::Prefs::GetString("gamemode"), game::GarageCamera::GameMode(kind->type));
    EXPECT_EQ(w.camera().camPosition.size(), 3u);
    auto* title = w.world.FindIncludingInactive("ShowroomTitle")->GetComponent<engine::Text>();
    EXPECT_EQ(title->text(), kind->title);
    for (auto* page : w.world.FindObjectsOfType<game::UiPage>(true)) {
      for (const auto& action : page->MissingActions()) ADD_FAILURE() << page->pageName() << ": " << action;
    }
    EXPECT_TRUE(engine::Log::CapturedErrors().empty()) << engine::Log::CapturedErrors().front();
  }
}

TEST(GarageScene, TheMainMenuHasAWayIntoEachGarage) {
  const std::pair<const char*, const char*> buttons[] = {
      {"CarGarageButton", "Garage"}, {"BusGarageButton", "Garage Bus"}, {"TruckGarageButton", "Garage Truck"}};
  for (const auto& [button, scene] : buttons) {
    SCOPED_TRACE(button);
    GarageWorld w;
    w.Enter("Menu");
    w.Seconds(1.0);  // the menu slides in
    w.Click(button);
    w.Frames(1);
    EXPECT_EQ(w.world.activeSceneName(), scene);
    w.Click("GarageMenuButton");
    w.Frames(1);
    EXPECT_EQ(w.world.activeSceneName(), "Menu");
  }
}

TEST(GarageScene, TheLevelPageOpensOnItsStationAndStartsAnOpenLevelOnly) {
  GarageWorld w;
  engine::Prefs::SetInt("BusLevelNum", 4);
  w.Enter("Garage Bus");
  EXPECT_FALSE(w.Active("LevelSelectPage"));
  w.Click("GaragePlayButton");
  EXPECT_TRUE(w.Active("LevelSelectPage"));
  EXPECT_FALSE(w.Active("GaragePage"));
  EXPECT_EQ(w.camera().targetPosition, GarageSceneBuilder::kLevelStation);
  EXPECT_FALSE(w.Active("GarageLevel4Lock"));
  EXPECT_TRUE(w.Active("GarageLevel5Lock"));

  w.Click("GarageLevel5Button");  // locked
  w.Frames(1);
  EXPECT_EQ(w.levelLoads, 0);
  EXPECT_EQ(w.world.activeSceneName(), "Garage Bus");
  w.Click("GarageLevel4Button");  // level 3, counted from 0
  EXPECT_EQ(engine::Prefs::GetInt("BusLevelID", -1), 3);
  w.Frames(1);
  EXPECT_EQ(w.levelLoads, 1);
  EXPECT_EQ(w.world.activeSceneName(), "BusLevel");
}

TEST(GarageScene, NightSwitchOnTheLevelPageIsStoredAtOnce) {
  GarageWorld w;
  w.Enter("Garage Truck");
  w.Click("GaragePlayButton");
  w.Click("NightModeToggle");
  EXPECT_EQ(engine::Prefs::GetInt("NightMode", 0), 3);
  w.Click("NightModeToggle");
  EXPECT_EQ(engine::Prefs::GetInt("NightMode", -1), 0);
}

TEST(GarageScene, BackClosesTheOpenPageThenLeavesTheGarageByKeyAndByPad) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad B" : "Escape");
    GarageWorld w;
    w.Enter("Garage");
    auto back = [&] {
      if (!pad) return w.Key("escape");
      w.input.SetControllerButton("b", true);
      w.Frames(1);
      w.input.SetControllerButton("b", false);
      w.Frames(1);
    };
    if (pad) w.input.ConnectController(0);
    // The settings page answers Escape itself; one press is still one step back.
    w.Click("GarageSettingsButton");
    back();
    EXPECT_FALSE(w.Active("GarageSettingsPage"));
    EXPECT_TRUE(w.Active("GaragePage"));
    EXPECT_EQ(w.world.activeSceneName(), "Garage");
    w.Click("GaragePlayButton");
    back();
    EXPECT_FALSE(w.Active("LevelSelectPage"));
    EXPECT_TRUE(w.Active("GaragePage"));
    EXPECT_EQ(w.camera().targetPosition, GarageSceneBuilder::kVehicleStation);
    back();
    w.Frames(1);
    EXPECT_EQ(w.world.activeSceneName(), "Menu");
  }
}

TEST(GarageScene, TheSettingsPageOpensOnItsStationAndItsBackComesHome) {
  GarageWorld w;
  w.Enter("Garage Bus");
  EXPECT_FALSE(w.Active("GarageSettingsPage"));
  w.Click("GarageSettingsButton");
  EXPECT_TRUE(w.Active("GarageSettingsPage"));
  EXPECT_FALSE(w.Active("ShowroomPage"));
  EXPECT_EQ(w.camera().targetPosition, GarageSceneBuilder::kSettingsStation);
  w.Click("SettingsBackButton");
  EXPECT_FALSE(w.Active("GarageSettingsPage"));
  EXPECT_TRUE(w.Active("ShowroomPage"));
  EXPECT_TRUE(w.Active("GaragePage"));
  EXPECT_EQ(w.camera().targetPosition, GarageSceneBuilder::kVehicleStation);
}

TEST(GarageScene, KeysAloneReachALevel) {
  GarageWorld w;
  w.Enter("Garage");
  // The first arrow takes a control near the middle (the showroom's arrows); down and right
  // lead on to DRIVE and LEVELS beside it; Enter presses it.
  for (const char* key : {"down", "right", "down", "right"}) w.Key(key);
  ASSERT_NE(w.ui.focused(), nullptr);
  EXPECT_EQ(w.ui.focused()->gameObject()->name(), "GaragePlayButton");
  w.Key("return");
  ASSERT_TRUE(w.Active("LevelSelectPage"));
  // Level 1 is open on a first run: the arrows lead up and left to its button, Enter starts it.
  for (int i = 0; i < 12; ++i) w.Key("up");
  for (int i = 0; i < 12; ++i) w.Key("left");
  w.Key("return");
  w.Frames(1);
  EXPECT_EQ(w.levelLoads, 1);
  EXPECT_EQ(engine::Prefs::GetInt("CarLevelID", -1), 0);
}

TEST(GarageScene, TheViewButtonAndTheNKeyMoveTheCameraOn) {
  GarageWorld w;
  w.Enter("Garage");
  w.Click("GarageViewButton");
  EXPECT_EQ(w.camera().targetPosition, 1);
  w.Key("n");
  EXPECT_EQ(w.camera().targetPosition, 2);
  w.Seconds(1.0);
  EXPECT_EQ(w.world.Find("MainCamera")->transform()->position(), w.camera().camPosition[2]);
}

}  // namespace
