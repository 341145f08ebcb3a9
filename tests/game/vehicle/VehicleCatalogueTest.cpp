// The one vehicle catalogue: the shipped cars as the menu's carousel offers them, and the one
// ownership rule over the menu's and the garage's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "BuildInfo.h"
#include "engine/store/Prefs.h"
#include "game/state/GameData.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace {

using engine::Prefs;
using game::GameData;
using game::VehicleCatalogue;
using game::VehicleType;

// Load fills the shared catalogue that Get() hands out; returning by value gives the test an
// object of its own. This needs the real data folder, unlike Small().
VehicleCatalogue Shipped() {
  VehicleCatalogue::Load(std::filesystem::path(BAYMARK_SOURCE_DATA_DIR));
  return VehicleCatalogue::Get();
}

// Four cars and two buses, in that file order.
VehicleCatalogue Small() {
  // Built in memory, so the ownership tests do not depend on the shipped files or on what Load
  // last put in the shared catalogue.
  std::vector<game::VehicleTuning> list;
  for (int i = 0; i < 6; ++i) {
    game::VehicleTuning t;
    t.name = "V" + std::to_string(i);
    // Indices count within a class: list places 4 and 5 become buses 0 and 1. No truck is added,
    // which gives the tests an empty class.
    t.vehicleClass = i < 4 ? VehicleType::Car : VehicleType::Bus;
    list.push_back(t);
  }
  return VehicleCatalogue(list);
}

class VehicleCatalogueTest : public ::testing::Test {
 protected:
  // Prefs is shared by the whole process, so ownership flags left by another test would change the
  // answers here. Clearing on both sides protects this test and the ones after it.
  void SetUp() override { Prefs::DeleteAll(); }
  void TearDown() override { Prefs::DeleteAll(); }
};

TEST_F(VehicleCatalogueTest, ShippedCarsFollowTheCarouselsLevelTable) {
  const VehicleCatalogue c = Shipped();
  // Carousel index -> level that must be open before the car can be bought.
  const int level[] = {0, 1, 2, 3, 4, 5, 10, 13, 15, 20, 25, 30};
  // Stops the test on a wrong count, since the loop below asks for eleven cars and Entry throws
  // for an index that does not exist.
  ASSERT_EQ(c.Count(VehicleType::Car), 11);
  std::set<std::string> styles;
  // Below zero so that the free first car still passes the strict comparison.
  int lastPrice = -1;
  for (int carousel = 1; carousel <= 11; ++carousel) {
    // The carousel counts from 1 and the catalogue from 0, so carousel 7 is index 6 and needs
    // level 13. Place 0 of the level table is never read.
    const auto& car = c.Entry(VehicleType::Car, VehicleCatalogue::CarouselToIndex(carousel));
    SCOPED_TRACE(car.name);
    EXPECT_EQ(VehicleCatalogue::IndexToCarousel(car.index), carousel);
    EXPECT_EQ(car.levelRequired, level[carousel]);
    EXPECT_GT(car.price, lastPrice) << "prices rise along the carousel";
    lastPrice = car.price;
    // A set drops repeats, so its size equals the number of cars only if no two share a style.
    styles.insert(car.tuning.body.style);
  }
  EXPECT_EQ(c.Entry(VehicleType::Car, 0).price, 0) << "the first car is free";
  EXPECT_EQ(styles.size(), 11u) << "each car has its own body style";
  EXPECT_GE(c.Count(VehicleType::Bus), 1);
  EXPECT_GE(c.Count(VehicleType::Truck), 1);
}

TEST_F(VehicleCatalogueTest, EitherKeyFamilyOwnsACarAndMarkingWritesBoth) {
  const VehicleCatalogue c = Small();
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must write
    // through the static Prefs calls.
    void (*store)();
    bool owned;
  };
  // Car index 2 is carousel car 3: the garage's key "Car2", the menu's "IsCarUnlock3".
  const Case cases[] = {
      {"nothing stored", [] {}, false},
      {"bought in the garage", [] { Prefs::SetInt("Car2", 3); }, true},
      {"bought in the menu", [] { Prefs::SetString("IsCarUnlock3", "true"); }, true},
      {"garage flag not 3", [] { Prefs::SetInt("Car2", 1); }, false},
      {"menu flag not exactly true", [] { Prefs::SetString("IsCarUnlock3", "True"); }, false},
      {"the neighbour's keys",
       [] {
         // The two key families number cars differently: "Car3" belongs to index 3 and
         // "IsCarUnlock2" to index 1. An off-by-one in either lookup would make index 2 look
         // owned.
         Prefs::SetInt("Car3", 3);
         Prefs::SetString("IsCarUnlock2", "true");
       },
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Without this, a flag stored by an earlier case would make the later unowned cases come out
    // owned.
    Prefs::DeleteAll();
    k.store();
    EXPECT_EQ(c.IsOwned(VehicleType::Car, 2), k.owned);
  }

  Prefs::DeleteAll();
  c.MarkOwned(VehicleType::Car, 2);
  EXPECT_EQ(Prefs::GetInt("Car2"), 3);
  EXPECT_TRUE(GameData::IsCarUnlock(3)) << "the menu's carousel sees it owned";
  EXPECT_FALSE(GameData::IsCarUnlock(2));
  // The bus flag has the same index as an unowned car, which shows that the class is part of the
  // key.
  c.MarkOwned(VehicleType::Bus, 1);
  EXPECT_EQ(Prefs::GetInt("Bus1"), 3);
  EXPECT_FALSE(c.IsOwned(VehicleType::Car, 1)) << "a bus index is no car index";
}

TEST_F(VehicleCatalogueTest, FirstCarIsOwnedOnAFreshSaveOtherClassesAfterFirstRun) {
  const VehicleCatalogue c = Small();
  EXPECT_TRUE(c.IsOwned(VehicleType::Car, 0)) << "carousel car 1 always counts as unlocked";
  EXPECT_FALSE(c.IsOwned(VehicleType::Car, 1));
  EXPECT_FALSE(c.IsOwned(VehicleType::Bus, 0));
  // A bus has no built-in free first place: index 0 counts as owned only once its stored flag is
  // 3.
  Prefs::SetInt("Bus0", 3);
  EXPECT_TRUE(c.IsOwned(VehicleType::Bus, 0));
}

TEST_F(VehicleCatalogueTest, IndicesOutsideTheCatalogueAreNeverOwnedAndWriteNothing) {
  const VehicleCatalogue c = Small();
  // A class value that belongs to none of the classes used here; the catalogue must treat it as
  // empty and not index past its own tables.
  const auto other = static_cast<VehicleType>(7);
  EXPECT_EQ(c.Count(other), 0);
  EXPECT_EQ(c.Count(VehicleType::Truck), 0);
  // "IsCarUnlock0" and negative indices count as unlocked for the menu; no car stands there.
  for (int index : {-2, -1, 4, 99}) {
    SCOPED_TRACE(index);
    // The three calls treat a bad index differently: IsOwned answers false, Entry throws, and
    // MarkOwned returns quietly without writing.
    EXPECT_FALSE(c.IsOwned(VehicleType::Car, index));
    EXPECT_THROW(c.Entry(VehicleType::Car, index), std::out_of_range);
    c.MarkOwned(VehicleType::Car, index);
  }
  c.MarkOwned(other, 0);
  c.MarkOwned(VehicleType::Truck, 0);
  // Index 4 is the first past the four cars; a write for it would have left "Car4" and, one
  // higher, "IsCarUnlock5".
  EXPECT_FALSE(Prefs::HasKey("Car4"));
  EXPECT_FALSE(Prefs::HasKey("IsCarUnlock5"));
  EXPECT_FALSE(Prefs::HasKey("Truck0"));
}

TEST_F(VehicleCatalogueTest, TheChoiceIsAnOwnedCarOrTheFirst) {
  const VehicleCatalogue c = Small();
  // The save now owns two cars: index 0, which needs no flag, and index 3.
  c.MarkOwned(VehicleType::Car, 3);
  struct Case {
    int stored;
    int selected;
  };
  // A car browsed but not bought, or an id from an older catalogue, never reaches a level.
  const Case cases[] = {{0, 0}, {3, 3}, {2, 0}, {4, 0}, {-1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.stored);
    // Written straight to the store because Select would refuse an unowned car. The last case
    // leaves -1 behind, and the refusal check after the loop relies on that value.
    Prefs::SetInt("CarID", k.stored);
    EXPECT_EQ(c.Selected(VehicleType::Car), k.selected);
  }
  EXPECT_FALSE(c.Select(VehicleType::Car, 2));
  EXPECT_EQ(Prefs::GetInt("CarID"), -1) << "a refused choice writes nothing";
  EXPECT_TRUE(c.Select(VehicleType::Car, 3));
  EXPECT_EQ(Prefs::GetInt("CarID"), 3);
  // No bus is owned or chosen here, yet the answer is still index 0, the fallback, and the car
  // choice of 3 has no effect on it.
  EXPECT_EQ(c.Selected(VehicleType::Bus), 0) << "each class has its own choice";
}

}  // namespace
