// The ghost: a completed run is kept as the level's best (by class: a bus run of the same
// level number is kept apart); switched on on the settings page, the next attempt shows it
// as a translucent vehicle without body or collider that drives the best run's track, and
// the attempt ends in the same state as one without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/Ghost.h"
#include "game/replay/StateHash.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/SceneFixture.h"
#include "game/state/Keys.h"

namespace {

namespace fs = std::filesystem;
using scenetest::SceneWorld;
using scenetest::Shipped;

class GhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    folder_ = fs::temp_directory_path() / ("baymark-ghost-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    game::ReplayRecorder::folder = folder_;
  }
  void TearDown() override {
    game::ReplayRecorder::folder.clear();
    fs::remove_all(folder_);
    engine::Prefs::DeleteAll();
  }
  static void Click(SceneWorld& w, const char* name) {
    std::string why;
    ASSERT_TRUE(w.ui.Click(w.world.FindIncludingInactive(name), &why)) << name << ": " << why;
    w.Frames(1);
  }
  // An autopilot attempt at car level 13 (or the given class's level) until it is recorded;
  // `during` looks at the world after every frame. The state hash it ended with.
  template <class F>
  static uint64_t Attempt(F during, const game::LevelSceneKind& kind = game::GameSceneBuilder::kGameScene,
                          const char* levelKey = "currentLevel", int level = 13) {
    engine::Prefs::SetInt(levelKey, level);
    SceneWorld w;
    w.Load(Shipped(), kind);
    w.world.FindObjectOfType<game::Autopilot>()->SetOn(true);
    auto* recorder = w.world.FindObjectOfType<game::ReplayRecorder>();
    while (!recorder->finished() && w.world.time().time < 90.0) {
      w.Frames(1);
      during(w);
    }
    EXPECT_TRUE(recorder->finished());
    return game::StateHash::Of(w.world);
  }
  fs::path folder_;
};

TEST_F(GhostTest, BestRunDrivesBesideThePlayerWithoutTouchingTheRun) {
  Attempt([](SceneWorld&) {});
  ASSERT_TRUE(fs::exists(folder_ / "car-level13.best.replay"));
  ASSERT_TRUE(fs::exists(folder_ / "car-level13.replay"));
  const auto best = game::Ghost::BestRunFor(game::VehicleType::Car, 13);
  ASSERT_TRUE(best);
  EXPECT_FALSE(game::Ghost::BestRunFor(game::VehicleType::Bus, 13)) << "a bus level keeps its own best";

  // The player switches it on on the settings page; the tick follows, the choice is stored.
  {
    engine::Prefs::SetInt("currentLevel", 13);
    SceneWorld w;
    w.Load(Shipped());
    w.Seconds(4.0);
    auto* ghost = w.world.FindObjectOfType<game::Ghost>();
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(ghost->body(), nullptr);
    EXPECT_FALSE(ghost->body()->activeSelf()) << "hidden until switched on";
    Click(w, "SettingsButton");
    Click(w, "GhostOption");
    EXPECT_EQ(engine::Prefs::GetInt(game::Keys::kGhost), game::Keys::kYes);
    EXPECT_TRUE(w.world.FindIncludingInactive("GhostTick")->GetComponent<engine::Image>()->enabled());
    Click(w, "SettingsCloseButton");
    EXPECT_TRUE(ghost->body()->activeInHierarchy());
    EXPECT_FALSE(ghost->body()->GetComponentsInChildren<engine::MeshRenderer>().empty());
    EXPECT_TRUE(ghost->body()->GetComponentsInChildren<engine::RigidBody>(true).empty());
    EXPECT_TRUE(ghost->body()->GetComponentsInChildren<engine::Collider>(true).empty());
  }

  // The next attempt, driven as the best run was, keeps pace with it: the ghost is where the
  // player is, to the track's precision, all the way in.
  const auto save = engine::Prefs::Current().Entries();
  size_t frames = 0;
  const uint64_t withGhost = Attempt([&](SceneWorld& w) {
    const auto* ghost = w.world.FindObjectOfType<game::Ghost>();
    ASSERT_NE(ghost, nullptr);
    if (++frames % 50 == 0) {
      EXPECT_LT(glm::distance(ghost->body()->transform()->position(), w.player()->transform()->position()), 0.05f)
          << "frame " << frames;
    }
  });
  ASSERT_GT(frames, 600u);
  // The same attempt from the same save without the ghost ends in the same state.
  engine::Prefs::DeleteAll();
  for (const auto& [key, value] : save) game::Replay::Put(engine::Prefs::Current(), key, value);
  game::Ghost::Switch(false);
  fs::remove_all(folder_);
  const uint64_t without = Attempt([](SceneWorld& w) {
    EXPECT_EQ(w.world.FindObjectOfType<game::Ghost>(), nullptr);
  });
  EXPECT_EQ(withGhost, without);
}

// A truck's ghost is the whole rig: a translucent trailer of its own, without body or
// collider, that drives the trailer's recorded track, not the truck's.
TEST_F(GhostTest, TruckGhostTowsItsTrailerAlongTheRecordedRun) {
  const auto& truck = game::GameSceneBuilder::kTruckLevel;
  Attempt([](SceneWorld&) {}, truck, "TruckLevelID", 0);
  const auto best = game::Ghost::BestRunFor(game::VehicleType::Truck, 0);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->trailerTrack.size(), best->track.size()) << "the trailer is tracked with the truck";

  game::Ghost::Switch(true);
  size_t frames = 0;
  float farthest = 0.f, turned = 0.f;
  Attempt(
      [&](SceneWorld& w) {
        const auto* ghost = w.world.FindObjectOfType<game::Ghost>();
        ASSERT_NE(ghost, nullptr);
        engine::GameObject* trailer = ghost->trailer();
        ASSERT_NE(trailer, nullptr);
        engine::GameObject* real = w.world.FindWithTag("Trailer");
        ASSERT_NE(real, nullptr);
        if (++frames == 1) {
          EXPECT_TRUE(trailer->activeInHierarchy());
          const auto parts = trailer->GetComponentsInChildren<engine::MeshRenderer>();
          ASSERT_FALSE(parts.empty());
          for (const auto* part : parts) EXPECT_LT(part->drawMaterial()->color().a, 1.f) << "translucent";
          EXPECT_TRUE(trailer->GetComponentsInChildren<engine::RigidBody>(true).empty());
          EXPECT_TRUE(trailer->GetComponentsInChildren<engine::Collider>(true).empty());
        }
        if (frames % 25 == 0) {
          farthest = std::max(farthest, glm::distance(trailer->transform()->position(), real->transform()->position()));
          // How far the trailer swings against the truck: a trailer fixed to the truck would not.
          const glm::quat bend = glm::inverse(ghost->body()->transform()->rotation()) * trailer->transform()->rotation();
          turned = std::max(turned, glm::degrees(glm::angle(bend)));
          EXPECT_LT(glm::angle(glm::inverse(trailer->transform()->rotation()) * real->transform()->rotation()), 0.02f)
              << "frame " << frames;
        }
      },
      truck, "TruckLevelID", 0);
  ASSERT_GT(frames, 300u);
  EXPECT_LT(farthest, 0.05f);
  EXPECT_GT(turned, 3.f) << "the trailer never bent against the truck, so the run shows nothing";
}

}  // namespace
