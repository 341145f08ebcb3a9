// The showroom on a small fixture: three cars (0, 800 and 1200 coins) and two buses, the
// display point, the lock, buy, select, shop and loading objects, the rim and paint shops.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/garage/CarLoader.h"
#include "game/garage/CarRings.h"
#include "game/garage/CarSelect.h"
#include "game/garage/ColorLoader.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/RingSport.h"
#include "game/state/GameData.h"
#include "game/vehicle/CarController.h"
#include "GarageTestKit.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Prefs;
using game::CarSelect;
using game::VehicleType;

// Exercises the showroom as a player would, by pressing its methods and reading back stored
// preferences, flag objects and labels. Open builds one showroom from the installed catalogue,
// wires the selection, rim and paint components to the same objects, and runs one frame so that
// they start. Preferences outlive a showroom, so what a test stores before Open is the save its
// start reads, and they are wiped before and after each test. Tests that run several cases load
// the Garage scene before opening again, and each Open replaces the fixture's pointers.
class ShowroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    garagetest::InstallCatalogue();
    // The scene builders add nothing, so the level a test ends in is told by its name alone, and
    // Garage serves as an empty world between cases.
    for (const char* scene : {"MainLevel", "NightLevel", "Garage"}) {
      w->RegisterScene(scene, 3 + static_cast<int>(w->sceneNames().size()), [](engine::World&) {});
    }
  }
  void TearDown() override { Prefs::DeleteAll(); }

  GameObject* Flag(const char* name) {
    GameObject* go = w->CreateGameObject(name);
    return go;
  }

  // Builds the showroom and runs its start.
  CarSelect* Open(VehicleType type = VehicleType::Car) {
    {
      // The scope closes before the frame below runs, so the components have all their references
      // by then. A field assigned after that frame would come too late for the start.
      engine::World::BuildScope scope(w.world());
      GameObject* point = w->CreateGameObject("DisplayPoint");
      point->transform()->setPosition({2.f, 0.f, 3.f});
      GameObject* root = w->CreateGameObject("Showroom");
      shop = Flag("Shop");
      shop->SetActive(false);
      loading = Flag("Loading");
      loading->SetActive(false);
      select = root->AddComponent<CarSelect>();
      select->vType = type;
      select->cars = game::CarLoader::Templates(game::VehicleCatalogue::Get(), {}, type);
      // Prices go in by catalogue order, so a vehicle's index also finds its price: for cars
      // Values is 0, 800, 1200, and Values[1] is the 800 shown for car 1.
      for (const auto& e : game::VehicleCatalogue::Get().Entries(type)) select->Values.push_back(e.price);
      select->point = point;
      select->Lock = Flag("Lock");
      select->Buy = Flag("Buy");
      select->Select = Flag("Select");
      select->Shop = shop;
      select->Loading = loading;
      select->TotalScore = Flag("Coins")->AddComponent<engine::Text>();
      select->CarValue = Flag("Price")->AddComponent<engine::Text>();
      select->LevelNameNight = "NightLevel";
      rims = root->AddComponent<game::RingSport>();
      // Indexed by rim style, as ringLocks is: style 2 costs 900 and style 3 costs 1500.
      rims->ringPrice = {0, 500, 900, 1500};
      for (int i = 0; i < 4; ++i) rims->ringLocks.emplace_back(Flag(("RimLock" + std::to_string(i)).c_str()));
      rims->Shop = shop;
      // Rims and cars are paid for from the same coins, so both write to one label and open one
      // shop object.
      rims->ScoreText = select->TotalScore;
      paint = root->AddComponent<game::ColorPicker>();
      paint->vehicleType = type;
      // Bus copies carry no CarRings, so a bus showroom is left without a link to the rim shop.
      if (type == VehicleType::Car) select->ringSport = rims;
      select->colorPicker = paint;
    }
    w.Frames(1);
    return select;
  }

  // The vehicles in the world: every object driven by a CarController.
  std::vector<GameObject*> Vehicles() {
    std::vector<GameObject*> out;
    for (const auto& go : w->objects()) {
      if (go->GetComponent<game::CarController>()) out.push_back(go.get());
    }
    return out;
  }
  GameObject* Shown() { return select->tempG.get(); }
  // Reads the label, not the stored amount, so tests compare the two separately to catch a label
  // left out of date.
  std::string Coins() { return select->TotalScore->text(); }

  testsupport::TestWorld w;
  CarSelect* select = nullptr;
  game::RingSport* rims = nullptr;
  game::ColorPicker* paint = nullptr;
  GameObject* shop = nullptr;
  GameObject* loading = nullptr;
};

TEST_F(ShowroomTest, FirstRunWritesOnceAndOnlyOnAFreshSave) {
  struct Case {
    const char* what;
    bool setUp;
    int car0Before;
    int car0After, bus0After, truck0After, coinsAfter;
  };
  // Car0 is 0 in both rows, so it cannot be what tells a fresh save from a used one; FirstRun
  // does. With FirstRun at 3 the start must leave the 50 coins and the missing car as they are.
  for (const Case c : {Case{"fresh save", false, 0, 3, 3, 3, 1400}, Case{"set-up save, car 0 taken back", true, 0, 0, 0, 0, 50}}) {
    Prefs::DeleteAll();
    if (c.setUp) {
      Prefs::SetInt("FirstRun", 3);
      Prefs::SetInt("Coins", 50);
    }
    Prefs::SetInt("Car0", c.car0Before);
    w.world().LoadSceneNow("Garage");  // a clean world for each case
    Open();
    EXPECT_EQ(Prefs::GetInt("FirstRun"), 3) << c.what;
    EXPECT_EQ(Prefs::GetInt("Car0"), c.car0After) << c.what;
    EXPECT_EQ(Prefs::GetInt("Bus0"), c.bus0After) << c.what;
    EXPECT_EQ(Prefs::GetInt("Truck0"), c.truck0After) << c.what;
    EXPECT_EQ(Prefs::GetInt("Coins"), c.coinsAfter) << c.what;
  }
}

TEST_F(ShowroomTest, OpensOnVehicleZeroOwnedWithLockAndBuyHidden) {
  Open();
  EXPECT_EQ(select->ID, 0);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->transform()->position(), glm::vec3(2.f, 0.f, 3.f));
  EXPECT_FALSE(select->Lock->activeSelf());
  EXPECT_FALSE(select->Buy->activeSelf());
  EXPECT_TRUE(select->Select->activeSelf());
  EXPECT_EQ(Coins(), "1400");
  EXPECT_EQ(Vehicles().size(), 1u);
}

TEST_F(ShowroomTest, AStoredIdOutsideTheListOpensOnTheFirstVehicle) {
  // With three cars the valid ids are 0 to 2, so 3 is the first one past the end.
  for (int stored : {-1, 3, 99}) {
    Prefs::DeleteAll();
    w.world().LoadSceneNow("Garage");
    Prefs::SetInt("CarID", stored);
    Open();
    EXPECT_EQ(select->ID, 0) << stored;
    ASSERT_NE(Shown(), nullptr) << stored;
    EXPECT_EQ(Shown()->name(), "Car0") << stored;
  }
}

TEST_F(ShowroomTest, BrowsingStopsAtBothEndsAndReplacesTheCopyEachTime) {
  Open();
  struct Step {
    bool next;
    int id;
  };
  // From car 0: back stays at 0, forward goes to 1, then 2, then stays at 2, and back gives 1. The
  // presses that go nowhere still have to make a new copy.
  const Step steps[] = {{false, 0}, {true, 1}, {true, 2}, {true, 2}, {false, 1}};
  for (const Step& s : steps) {
    GameObject* before = Shown();
    if (s.next) {
      select->NextCar();
    } else {
      select->PrevCar();
    }
    w.Frames(1);
    EXPECT_EQ(select->ID, s.id);
    // The replaced copy exists until the frame's end, so the new one cannot have been given the
    // same address.
    EXPECT_NE(Shown(), before) << "a new copy at " << s.id;
    ASSERT_EQ(Vehicles().size(), 1u) << "one vehicle on display at " << s.id;
    EXPECT_EQ(Vehicles()[0], Shown());
    EXPECT_EQ(Shown()->name(), "Car" + std::to_string(s.id));
  }
}

TEST_F(ShowroomTest, SeveralPressesInOneFrameLeaveOneWholeCopy) {
  Open();
  // The copy's colliders carry the vehicle's tag, and a replaced copy lingers to the frame's
  // end: neither may be taken for the copy to replace.
  select->NextCar();
  select->NextCar();
  select->PrevCar();
  w.Frames(1);
  ASSERT_EQ(Vehicles().size(), 1u);
  EXPECT_EQ(Vehicles()[0], Shown());
  EXPECT_EQ(Shown()->name(), "Car1");
  // The surviving copy still has its own child objects, so clearing away the earlier ones took
  // nothing from it.
  EXPECT_NE(Shown()->transform()->Find("Colliders"), nullptr);
}

TEST_F(ShowroomTest, BrowsingALockedCarNeverMakesItTheOneALevelPlaces) {
  Open();
  select->NextCar();  // car 1, locked
  w.Frames(1);
  EXPECT_TRUE(select->Lock->activeSelf());
  EXPECT_TRUE(select->Buy->activeSelf());
  EXPECT_FALSE(select->Select->activeSelf());
  EXPECT_EQ(select->CarValue->text(), "800");
  EXPECT_EQ(Prefs::GetInt("CarID"), 0);
  EXPECT_EQ(game::VehicleCatalogue::Get().Selected(VehicleType::Car), 0);
  // Selecting a locked car must do nothing. The frame gives a requested scene load the time to
  // happen, so that its absence means something.
  select->SelectCar();
  w.Frames(1);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(w->activeSceneName(), "");
}

TEST_F(ShowroomTest, BuyingCostsExactlyThePriceOnceAndNeverMore) {
  struct Case {
    int coins;
    bool bought;
    int left;
  };
  // Car 1 costs 800: 800 coins leave 0, 801 leave 1, and 799 buy nothing and open the shop
  // instead.
  for (const Case c : {Case{800, true, 0}, Case{801, true, 1}, Case{799, false, 799}, Case{0, false, 0}}) {
    Prefs::DeleteAll();
    w.world().LoadSceneNow("Garage");
    // Marks the save as set up; otherwise the start would write its own 1400 coins over the case's
    // amount. Car 0 then has to be granted by hand.
    Prefs::SetInt("FirstRun", 3);
    Prefs::SetInt("Car0", 3);
    Prefs::SetInt("Coins", c.coins);
    Open();
    select->NextCar();
    select->BuyCar();
    EXPECT_EQ(Prefs::GetInt("Car1") == 3, c.bought) << c.coins;
    EXPECT_EQ(Prefs::GetInt("Coins"), c.left) << c.coins;
    EXPECT_EQ(Coins(), std::to_string(c.left)) << c.coins;
    EXPECT_EQ(shop->activeSelf(), !c.bought) << c.coins;
    EXPECT_EQ(select->Lock->activeSelf(), !c.bought) << c.coins;
    // Buying also makes the car the chosen one, while a refused purchase leaves the choice at car
    // 0.
    EXPECT_EQ(Prefs::GetInt("CarID"), c.bought ? 1 : 0) << c.coins;
    // A second press, or a press on an owned car, charges nothing.
    select->BuyCar();
    EXPECT_EQ(Prefs::GetInt("Coins"), c.left) << c.coins;
  }
  select->PrevCar();
  Prefs::SetInt("Coins", 5000);
  select->BuyCar();
  EXPECT_EQ(Prefs::GetInt("Coins"), 5000);
}

TEST_F(ShowroomTest, DisplayScaleIsTheCopysAndNeverReachesALevelsCopies) {
  Open();
  select->NextCar();
  select->PrevCar();
  w.Frames(1);
  // Car 0 has been made twice by now; 1.5 and not 2.25 shows that the scale was not multiplied
  // onto an already enlarged template.
  EXPECT_EQ(Shown()->transform()->localScale(), glm::vec3(1.5f));
  // A level's copy of the same vehicle comes out at its own size.
  GameObject* later = select->cars[0].Instantiate(w.world());
  EXPECT_EQ(later->transform()->localScale(), glm::vec3(1.f));
  EXPECT_EQ(select->cars[0].localScale, glm::vec3(1.f));
}

TEST_F(ShowroomTest, TheCopyOnDisplayStandsStillAndTurnsSlowly) {
  Open();
  const glm::vec3 at = Shown()->transform()->position();
  const float yaw = Shown()->transform()->eulerAngles().y;
  w.Seconds(2.0);
  EXPECT_NEAR(glm::distance(Shown()->transform()->position(), at), 0.f, 1e-3f);
  const float turned = Shown()->transform()->eulerAngles().y - yaw;
  // 24 degrees in 2 seconds is 12 degrees a second. The difference is not wrapped, so the turn
  // must not cross the end of the angle range; the copy is measured soon after it is made.
  EXPECT_NEAR(turned, 24.f, 1.f);
}

TEST_F(ShowroomTest, SelectingLoadsTheDayOrNightLevel) {
  struct Case {
    int night;
    const char* scene;
  };
  // Only the stored value 3 means night; 1 counts as day. Open names no day level, so MainLevel is
  // CarSelect's own setting.
  for (const Case c : {Case{3, "NightLevel"}, Case{0, "MainLevel"}, Case{1, "MainLevel"}}) {
    Prefs::DeleteAll();
    w.world().LoadSceneNow("Garage");
    Prefs::SetInt("NightMode", c.night);
    Open();
    select->SelectCar();
    // Has to be checked before the frame, because the scene change then clears the objects of this
    // world.
    EXPECT_TRUE(loading->activeSelf());
    w.Frames(1);
    EXPECT_EQ(w->activeSceneName(), c.scene) << c.night;
  }
}

TEST_F(ShowroomTest, RimStylesAreOwnedPerCarAndStyleZeroByEvery) {
  Prefs::SetInt("FirstRun", 3);
  Prefs::SetInt("Car0", 3);
  Prefs::SetInt("Car1", 3);
  Prefs::SetInt("Car2", 3);
  // Exactly the price of style 2, so one purchase empties the purse and any later charge would
  // show.
  Prefs::SetInt("Coins", 900);
  Open();
  // Every car shows style 0 unlocked, car 2 and up too.
  for (int car = 0; car < 3; ++car) {
    EXPECT_EQ(select->ID, car);
    EXPECT_FALSE(rims->ringLocks[0]->activeSelf()) << car;
    EXPECT_TRUE(rims->ringLocks[2]->activeSelf()) << car;
    select->NextCar();
  }
  w.Frames(1);
  // Car 2: style 0 fitted costs nothing; style 2 bought with exactly its price and fitted.
  rims->SelectRing(0);
  EXPECT_EQ(Prefs::GetInt("Coins"), 900);
  rims->SelectRing(2);
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  EXPECT_EQ(Coins(), "0");
  // The keys start with the car's id: "2Ring2" says car 2 owns style 2, and "2RingID" holds the
  // style fitted to it.
  EXPECT_EQ(Prefs::GetInt("2Ring2"), 3);
  EXPECT_EQ(Prefs::GetInt("2RingID"), 2);
  EXPECT_FALSE(rims->ringLocks[2]->activeSelf());
  EXPECT_EQ(Shown()->GetComponent<game::CarRings>()->shown(), 2);
  // Owned now: back to 0 and to 2 again for nothing.
  rims->SelectRing(0);
  rims->SelectRing(2);
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  EXPECT_EQ(Shown()->GetComponent<game::CarRings>()->shown(), 2);
  // Short of coins: the shop, nothing stored. No style beyond the four.
  rims->SelectRing(3);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_NE(Prefs::GetInt("2Ring3"), 3);
  rims->SelectRing(4);
  rims->SelectRing(-1);
  EXPECT_EQ(Prefs::GetInt("2RingID"), 2);
  // Car 1 owns none of it and shows its own.
  select->PrevCar();
  w.Frames(1);
  EXPECT_TRUE(rims->ringLocks[2]->activeSelf());
  EXPECT_EQ(Shown()->GetComponent<game::CarRings>()->shown(), 0);
}

TEST_F(ShowroomTest, PaintIsStoredForTheVehicleOnDisplayAndOnlyForAColourThatIsOne) {
  Open(VehicleType::Bus);
  select->NextCar();  // bus 1: locked, but paint is free to try
  w.Frames(1);
  auto* loader = Shown()->GetComponent<game::ColorLoader>();
  paint->SetColor(3);
  EXPECT_EQ(Prefs::GetInt("BusColor1"), 3);
  // Bus 1 and car 1 share an id, so the class in the key is what keeps their paint apart.
  EXPECT_FALSE(Prefs::HasKey("CarColor1"));
  EXPECT_EQ(loader->mat->color(), loader->Colors[3]);
  for (int index : {8, -1, 100}) {
    paint->SetColor(index);
    EXPECT_EQ(Prefs::GetInt("BusColor1"), 3) << index;
    EXPECT_EQ(loader->mat->color(), loader->Colors[3]) << index;
  }
  // The next copy of that bus wears it.
  const glm::vec4 third = loader->Colors[3];
  // Going away and back makes a new bus 1, whose colour can only come from the stored index.
  select->PrevCar();
  select->NextCar();
  w.Frames(1);
  EXPECT_EQ(Shown()->GetComponent<game::ColorLoader>()->mat->color(), third);
}

}  // namespace
