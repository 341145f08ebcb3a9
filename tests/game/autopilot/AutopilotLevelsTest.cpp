// Every car level, played by day by the autopilot through the player's controls: it parks
// with no collision and with time left on the countdown. Each level is its own test, so the
// levels run side by side; the figures of each run are recorded for docs/levels.md
// (tools/levels_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/scenes/SceneFixture.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

class AutopilotLevel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("currentLevel", GetParam());
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }
};

TEST_P(AutopilotLevel, ParksWithoutACollisionInTime) {
  const game::LevelLayout& layout = Shipped().layouts.at(static_cast<size_t>(GetParam()));
  SceneWorld w;
  w.Load(Shipped());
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
  ASSERT_TRUE(ended && parking->FinisheD) << "not parked after " << taken << " s; car at (" << p.x << ", " << p.z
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
  std::cout << "level " << GetParam() << ": " << taken << " s taken, " << left << " s left, "
            << parking->CollisionCount << " collisions, " << pilot->gearChanges() << " gear changes, "
            << pilot->plans() << " plans\n";
}

INSTANTIATE_TEST_SUITE_P(CarLevels, AutopilotLevel, ::testing::Range(0, game::LevelLayoutLoader::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
