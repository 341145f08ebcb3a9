// The garage flow's level scenes: each places the chosen vehicle of its class on the picked
// layout (brought within the class's layouts), switches on that layout alone, keeps the car
// flow's "currentLevel" as it was, has the sea with its switch, and follows "NightMode".
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/GameManager.h"
#include "game/scenery/NightLook.h"
#include "game/scenery/Sea.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/Trailer.h"

namespace {

using game::GameSceneBuilder;
using game::VehicleType;
using scenetest::SceneWorld;
using scenetest::Shipped;

// Drives the level scenes through saved settings: a test wipes Prefs, writes the picks, and only
// then loads the scene, because the load is what has to act on them. Two frames run before the
// world is inspected. One test walks a table of these cases and compares the save, the active
// layout and the player's vehicle with the row; the other loads the truck scene with both switches
// off, then on.
struct Case {
  game::LevelSceneKind kind;
  int stored;   // the class's picked level
  int chosen;   // the class's chosen vehicle, owned
  // Zero-based layout index the scene must end up on, equal to stored when that is within the
  // class's layouts.
  int played;
};

TEST(LevelScenes, PlaceTheChosenVehicleOnThePickedLayout) {
  // A stored 35 is past the bus layouts and must come back as 20, and -2 must rise to 0; 4, 13 and
  // 9 are in range and stay as they are.
  const Case cases[] = {
      {GameSceneBuilder::kBusLevel, 4, 1, 4},     {GameSceneBuilder::kBusLevel, 35, 2, 20},
      {GameSceneBuilder::kTruckLevel, -2, 2, 0},  {GameSceneBuilder::kTruckLevel, 13, 0, 13},
      {GameSceneBuilder::kMainLevel, 9, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind.name) + " " + std::to_string(c.stored));
    engine::Prefs::DeleteAll();
    const VehicleType type = c.kind.type;
    engine::Prefs::SetInt(game::Keys::LevelID(type), c.stored);
    Shipped();  // the shipped catalogue
    game::VehicleCatalogue::Get().MarkOwned(type, c.chosen);
    ASSERT_TRUE(game::VehicleCatalogue::Get().Select(type, c.chosen));
    // 7 matches no played value in the table, so a scene that wrote its own level here would be
    // caught.
    engine::Prefs::SetInt("currentLevel", 7);
    SceneWorld w;
    w.Load(Shipped(), c.kind);
    w.Frames(2);

    // The corrected index must be saved too: after the 35 row the key holds 20.
    EXPECT_EQ(engine::Prefs::GetInt(game::Keys::LevelID(type)), c.played);
    EXPECT_EQ(game::GameData::GetLevel(), 7);
    EXPECT_EQ(game::GameData::currentLevel, c.played);
    auto* gm = game::GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    // A fatal check, since the loop below reads a layout's number as its position in this list.
    ASSERT_EQ(gm->levels.size(), Shipped().Layouts(type).size());
    for (size_t i = 0; i < gm->levels.size(); ++i) {
      EXPECT_EQ(gm->levels[i]->activeSelf(), static_cast<int>(i) == c.played) << "layout " << i;
    }
    const auto& vehicle = game::VehicleCatalogue::Get().Entry(type, c.chosen).tuning;
    engine::GameObject* player = w.player();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->GetComponent<engine::RigidBody>()->mass(), vehicle.mass) << vehicle.name;
    EXPECT_EQ(w.world.FindObjectOfType<game::Trailer>() != nullptr, vehicle.trailer.has_value());
    // Where the layout puts the vehicle.
    const auto& spawn = Shipped().Layouts(type)[static_cast<size_t>(c.played)].spawn.position;
    // Only x and z are compared, with some slack because frames have already run; height is left
    // out.
    EXPECT_NEAR(player->transform()->position().x, spawn.x, 0.3f);
    EXPECT_NEAR(player->transform()->position().z, spawn.z, 0.3f);
    EXPECT_NE(w.world.FindObjectOfType<game::SettingsLoader>(), nullptr);
    EXPECT_NE(w.world.Find(game::Sea::kObjectName), nullptr);
  }
  engine::Prefs::DeleteAll();
}

TEST(LevelScenes, NightModeAndTheSeaSwitchTakeEffect) {
  for (int night : {0, 3}) {
    SCOPED_TRACE(night);
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("NightMode", night);
    // Both switches change together: 0 is off and 3 is on.
    engine::Prefs::SetInt("Sea", night == 3 ? 3 : 0);
    SceneWorld w;
    w.Load(Shipped(), GameSceneBuilder::kTruckLevel);
    w.Frames(2);
    auto* look = w.world.FindObjectOfType<game::NightLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->night(), night == 3);
    auto* sea = w.world.Find(game::Sea::kObjectName)->GetComponent<engine::MeshRenderer>();
    // Compares two truths: with the switch at 0 the plain shader must be drawn, at 3 it must not.
    EXPECT_EQ(sea->drawMaterial()->shaderName() == game::SettingsLoader::kPlainShader, night != 3);
  }
  engine::Prefs::DeleteAll();
}

}  // namespace
