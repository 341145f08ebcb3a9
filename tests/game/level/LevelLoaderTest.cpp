// One step chooses the layout of a level scene: the class's picked level, brought within the
// scene's layouts and stored as played; the game manager switches on exactly that one.
#include <gtest/gtest.h>

#include <optional>

#include "engine/store/Prefs.h"
#include "game/level/LevelKit.h"
#include "game/level/LevelLoader.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"

namespace {

using game::LevelLoader;
using game::VehicleType;

TEST(LevelLoader, PicksTheClasssLevelWithinTheLayouts) {
  struct Case {
    VehicleType type;
    std::optional<int> stored;
    int layouts;
    int picked;
  } cases[] = {
      {VehicleType::Bus, std::nullopt, 21, 0}, {VehicleType::Bus, 4, 21, 4},  {VehicleType::Truck, 20, 21, 20},
      {VehicleType::Truck, 21, 21, 20},        {VehicleType::Bus, -3, 21, 0}, {VehicleType::Car, 60, 51, 50},
      {VehicleType::Bus, 5, 0, 0},
  };
  for (const Case& c : cases) {
    engine::Prefs::DeleteAll();
    const std::string key = game::Keys::LevelID(c.type);
    if (c.stored) engine::Prefs::SetInt(key, *c.stored);
    SCOPED_TRACE(key + " " + (c.stored ? std::to_string(*c.stored) : "absent"));
    EXPECT_EQ(LevelLoader::Pick(c.type, c.layouts), c.picked);
    // What is played is what the results are recorded under.
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), c.picked);
    EXPECT_EQ(engine::Prefs::HasKey(key), c.stored.has_value());
  }
  engine::Prefs::DeleteAll();
}

TEST(LevelLoader, TheGameManagerSwitchesOnThePickedLayoutOnly) {
  leveltest::Level L;
  engine::Prefs::SetInt("BusLevelID", 4);
  engine::Prefs::SetInt("currentLevel", 2);
  L.gm->vehicleType = VehicleType::Bus;
  L.gm->classLevels = true;
  for (auto& l : L.gm->levels) l->SetActive(true);
  L.Begin();
  for (size_t i = 0; i < L.gm->levels.size(); ++i) EXPECT_EQ(L.gm->levels[i]->activeSelf(), i == 4) << i;
  EXPECT_EQ(game::GameData::currentLevel, 4);
  EXPECT_EQ(game::GameData::GetLevel(), 2) << "the car's level is not the bus's";
}

}  // namespace
