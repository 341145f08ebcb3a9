// Every car, bus and truck level, played by day by the autopilot through the player's
// controls (the truck towing its trailer): it parks with no collision and with time left on
// the countdown; the run's replay then plays back into the state the run ended in. Each level
// is its own test, so the levels run side by side; the figures of each run are recorded for
// docs/levels.md (tools/levels_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/scenes/SceneFixture.h"
#include "game/state/Keys.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

struct LevelRun {
  game::LevelSceneKind kind;
  int level;
  int vehicle = 0;  // the class's vehicle, by catalogue index
};

std::string Name(const LevelRun& r) {
  const char* cls = r.kind.type == game::VehicleType::Bus ? "Bus" : r.kind.type == game::VehicleType::Truck ? "Truck" : "";
  std::string name = std::string(cls) + "Level" + std::to_string(r.level);
  if (r.vehicle > 0) {
    Shipped();  // the shipped catalogue names the vehicle
    name += "With" + game::VehicleCatalogue::Get().Entry(r.kind.type, r.vehicle).name;
  }
  return name;
}

void PrintTo(const LevelRun& r, std::ostream* os) { *os << Name(r); }

class AutopilotLevel : public ::testing::TestWithParam<LevelRun> {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    const LevelRun& r = GetParam();
    if (r.kind.garageFlow) {
      engine::Prefs::SetInt(game::Keys::LevelID(r.kind.type), r.level);
      Shipped();
      game::VehicleCatalogue::Get().MarkOwned(r.kind.type, r.vehicle);
      ASSERT_TRUE(game::VehicleCatalogue::Get().Select(r.kind.type, r.vehicle));
    } else {
      engine::Prefs::SetInt("currentLevel", r.level);
    }
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }
};

TEST_P(AutopilotLevel, ParksWithoutACollisionInTime) {
  const LevelRun& run = GetParam();
  const game::LevelLayout& layout = Shipped().Layouts(run.kind.type).at(static_cast<size_t>(run.level));
  auto world = std::make_unique<SceneWorld>();
  SceneWorld& w = *world;
  w.Load(Shipped(), run.kind);
  auto* pilot = w.world.FindObjectOfType<game::Autopilot>();
  ASSERT_NE(pilot, nullptr);
  pilot->SetOn(true);
  game::ParkingManager* parking = w.parking();
  ASSERT_NE(parking, nullptr);
  const double start = w.world.time().time;
  // A level without a countdown still has to be done in the time the longest one allows.
  const double allowed = layout.timeLimit ? layout.minutes * 59.0 + 59.0 : 240.0;
  engine::GameObject* failed = w.world.FindIncludingInactive("FailedPage");
  ASSERT_NE(failed, nullptr);
  const bool ended = w.StepUntil(
      [&] { return w.parking() == nullptr || parking->FinisheD || failed->activeInHierarchy() || pilot->stuck(); },
      allowed + 5.0);
  ASSERT_NE(w.parking(), nullptr) << "the attempt failed by collisions";
  const double taken = w.world.time().time - start;
  const glm::vec3 p = w.player()->transform()->position();
  ASSERT_TRUE(ended && parking->FinisheD) << "not parked after " << taken << " s; vehicle at (" << p.x << ", " << p.z
                                          << "), " << pilot->plans() << " plans, stuck " << pilot->stuck();
  EXPECT_EQ(parking->CollisionCount, 0);
  EXPECT_FALSE(failed->activeInHierarchy());
  const double left = layout.timeLimit ? parking->minutes * 60.0 + parking->seconds : -1.0;
  if (layout.timeLimit) {
    EXPECT_GT(left, 0.0);
  }
  RecordProperty("timeTaken", std::to_string(taken));
  RecordProperty("timeLeft", std::to_string(left));
  RecordProperty("collisions", parking->CollisionCount);
  RecordProperty("gearChanges", pilot->gearChanges());
  RecordProperty("plans", pilot->plans());
  std::cout << Name(run) << ": " << taken << " s taken, " << left << " s left, " << parking->CollisionCount
            << " collisions, " << pilot->gearChanges() << " gear changes, " << pilot->plans() << " plans\n";

  auto* recorder = w.world.FindObjectOfType<game::ReplayRecorder>();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(w.StepUntil([&] { return recorder->finished(); }, 1.0));
  game::Replay replay = recorder->replay();
  EXPECT_TRUE(replay.completed);
  EXPECT_EQ(replay.scene, run.kind.name);
  EXPECT_EQ(replay.vehicle, run.kind.type);
  world.reset();  // one level at a time, as in the program
  EXPECT_TRUE(scenetest::PlaysBack(std::move(replay))) << "the replay ended in another state than the run";
}

std::vector<LevelRun> Levels(const game::LevelSceneKind& kind, std::vector<int> vehicles = {0}) {
  std::vector<LevelRun> out;
  for (int v : vehicles) {
    for (int n = 0; n < game::LevelRules::For(kind.type).levelCount; ++n) out.push_back({kind, n, v});
  }
  return out;
}

std::string TestName(const ::testing::TestParamInfo<LevelRun>& info) { return Name(info.param); }

INSTANTIATE_TEST_SUITE_P(CarLevels, AutopilotLevel, ::testing::ValuesIn(Levels(game::GameSceneBuilder::kGameScene)),
                         TestName);
INSTANTIATE_TEST_SUITE_P(BusLevels, AutopilotLevel, ::testing::ValuesIn(Levels(game::GameSceneBuilder::kBusLevel)),
                         TestName);
INSTANTIATE_TEST_SUITE_P(TruckLevels, AutopilotLevel,
                         ::testing::ValuesIn(Levels(game::GameSceneBuilder::kTruckLevel)), TestName);
// The other buses and trucks, shorter and longer, heavier and lighter, win every level too.
INSTANTIATE_TEST_SUITE_P(OtherBuses, AutopilotLevel,
                         ::testing::ValuesIn(Levels(game::GameSceneBuilder::kBusLevel, {1, 2})), TestName);
INSTANTIATE_TEST_SUITE_P(OtherTrucks, AutopilotLevel,
                         ::testing::ValuesIn(Levels(game::GameSceneBuilder::kTruckLevel, {1, 2})), TestName);

}  // namespace
