// Every shipped layout, played headless: a car set down on the bay's centre settles and
// completes the level, and a car at the layout's own spawn starts clear of everything.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "game/state/GameData.h"
#include "SceneFixture.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

class LayoutTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("currentLevel", GetParam());
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }
  const game::LevelLayout& layout() const { return Shipped().layouts[static_cast<size_t>(GetParam())]; }
};

TEST_P(LayoutTest, CarOnTheBayCentreCompletesTheLevel) {
  game::SceneContent content = Shipped();
  auto& l = content.layouts[static_cast<size_t>(GetParam())];
  l.spawn = l.bay;
  SceneWorld w;
  w.Load(content);
  auto* parking = w.parking();
  ASSERT_NE(parking, nullptr);
  const bool done = w.StepUntil([&] { return parking->FinisheD; }, 5.0);
  ASSERT_TRUE(done) << "flags t0..t3 " << parking->t0 << parking->t1 << parking->t2 << parking->t3 << " front "
                    << parking->tFront << " back " << parking->tBack << ", collisions " << parking->CollisionCount;
  EXPECT_EQ(parking->CollisionCount, 0);
  // The reward of this level: base reward x 3 for no collision x the stored level.
  const int n = GetParam();
  EXPECT_EQ(game::GameData::GetCoins(), layout().levelReward * 3 * n);
  EXPECT_EQ(game::GameData::GetTotalScore(), 3 * n);
  w.Frames(30);
  engine::GameObject* page = w.world.Find("LevelCompletePage");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->activeInHierarchy());
  // Settled: the car did not slide out of the bay on its way to the check.
  const glm::vec3 p = w.player()->transform()->position();
  EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(l.bay.position.x, l.bay.position.z)), 0.5f);
}

TEST_P(LayoutTest, SpawnIsClear) {
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(2.0);
  auto* parking = w.parking();
  ASSERT_NE(parking, nullptr);
  EXPECT_EQ(parking->CollisionCount, 0);
  EXPECT_FALSE(parking->t0 || parking->t1 || parking->t2 || parking->t3 || parking->tFront || parking->tBack);
  EXPECT_FALSE(parking->FinisheD);
  const glm::vec3 p = w.player()->transform()->position();
  const glm::vec3 s = layout().spawn.position;
  EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(s.x, s.z)), 0.3f) << "the car settles where it starts";
  EXPECT_NEAR(p.y, s.y, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LayoutTest, ::testing::Range(0, game::LevelLayoutLoader::kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
