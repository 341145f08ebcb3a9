// The state hash: the same run gives the same number, and each part of the state it covers
// (a body's pose or velocity, the referee, a stored key) changes it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/RigidBody.h"
#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/StateHash.h"
#include "game/scenes/SceneFixture.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

class StateHashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("currentLevel", 13);  // backs up on its way in
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  // Wipes the prefs first, because stored keys are part of the hash and whatever an earlier run
  // saved would make two equal runs differ.
  static uint64_t AutopilotRun(double seconds) {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("currentLevel", 13);
    SceneWorld w;
    w.Load(Shipped());
    w.world.FindObjectOfType<game::Autopilot>()->SetOn(true);
    w.Seconds(seconds);
    return game::StateHash::Of(w.world);
  }
};

TEST_F(StateHashTest, SameRunSameHash) {
  const uint64_t a = AutopilotRun(6.0);
  EXPECT_EQ(a, AutopilotRun(6.0));
  // Half a second more of driving must show in the hash; otherwise the equality above could come
  // from a constant.
  EXPECT_NE(a, AutopilotRun(6.5));
  EXPECT_EQ(game::StateHash::Text(0x00ab).size(), 16u);
  // The text is padded with zeros to 16 hex digits, so 0xab has 14 zeros before it.
  EXPECT_EQ(game::StateHash::Text(0x00ab), "00000000000000ab");
}

TEST_F(StateHashTest, EveryPartOfTheStateCounts) {
  SceneWorld w;
  w.Load(Shipped());
  w.Seconds(1.0);
  // Stored before the baseline is taken, so the key already exists and undoing the change to 7
  // means writing 0 again, not removing the key.
  engine::Prefs::SetInt("Coins", 0);
  const uint64_t before = game::StateHash::Of(w.world);
  auto* body = w.player()->GetComponent<engine::RigidBody>();
  // No frame is stepped between a change and its undo, so the change is the only difference. The
  // velocity case captures the starting velocity when the table is built and restores exactly that
  // value.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"a stored key", [] { engine::Prefs::SetInt("Coins", 7); }, [] { engine::Prefs::SetInt("Coins", 0); }},
      {"a referee flag", [&] { w.parking()->t2 = true; }, [&] { w.parking()->t2 = false; }},
      {"the collision count", [&] { w.parking()->CollisionCount = 1; }, [&] { w.parking()->CollisionCount = 0; }},
      {"a body's velocity",
       [&, v = body->velocity()] { body->setVelocity(v + glm::vec3(0.f, 0.f, 0.01f)); },
       [&, v = body->velocity()] { body->setVelocity(v); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(game::StateHash::Of(w.world), before) << c.what;
    c.undo();
    // Getting the first hash back also ensures that the next case starts from the same baseline.
    EXPECT_EQ(game::StateHash::Of(w.world), before) << c.what << " undone";
  }
}

}  // namespace
