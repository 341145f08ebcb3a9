// Replays: an autopilot run recorded by the level plays back, from its recorded start, into
// the state hash the run ended with; its file reads back as written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/SceneFixture.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

// The file `text` with its object changed by `change` and sealed again, so that only the
// change is wrong with it.
template <class F>
std::string Resealed(const std::string& text, F change) {
  nlohmann::json j = nlohmann::json::parse(text.substr(text.find('\n') + 1));
  j.erase("check");
  change(j);
  return game::Replay::Sealed(game::Replay::kVersion, j.dump());
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Prefs::DeleteAll(); }
  void TearDown() override {
    engine::Prefs::DeleteAll();
    game::ReplayPlayer::pending.reset();
  }

  // Level `level` played by the autopilot until it ends; the recorder's run.
  static game::Replay Record(int level) {
    engine::Prefs::SetInt("currentLevel", level);
    SceneWorld w;
    w.Load(Shipped());
    w.world.FindObjectOfType<game::Autopilot>()->SetOn(true);
    auto* recorder = w.world.FindObjectOfType<game::ReplayRecorder>();
    EXPECT_NE(recorder, nullptr);
    EXPECT_TRUE(w.StepUntil([&] { return recorder->finished(); }, 90.0));
    return recorder->replay();
  }

  static bool Play(game::Replay r) {
    EXPECT_EQ(r.scene, "GameScene");
    return scenetest::PlaysBack(std::move(r));
  }
};

TEST_F(ReplayTest, AutopilotRunPlaysBackToTheSameState) {
  const game::Replay run = Record(13);
  ASSERT_GT(run.endStep, 500);
  ASSERT_EQ(run.endHash.size(), 16u);
  // Through its file text and back, nothing changes.
  std::string error;
  const auto read = game::Replay::FromText(run.ToText(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->steps, run.steps);
  EXPECT_EQ(read->frames, run.frames);
  EXPECT_EQ(read->keys, run.keys);
  EXPECT_TRUE(Play(*read));
  // A third of a second steered otherwise half way, and the run ends elsewhere.
  game::Replay changed = *read;
  for (size_t i = changed.steps.size() / 2, n = 0; n < 33; ++i, ++n) changed.steps[i].steer = -1.f;
  EXPECT_FALSE(Play(changed));
}

TEST_F(ReplayTest, FilesOfAnotherVersionOrDamagedAreRefused) {
  game::Replay r;
  r.level = 3;
  r.frames = {{1.f / 60.f, 1.f}, {1.f / 60.f, 0.f}};
  r.steps = {game::ReplayStep{}, game::ReplayStep{true, 0.5f, 1.f, 0.f, 0.f, false}};
  r.endStep = 2;
  r.endHash = "0123456789abcdef";
  r.track = {{1.f, 0.f, 2.f, 0.f, 0.f, 0.f, 1.f}, {1.5f, 0.f, 2.f, 0.f, 0.f, 0.f, 1.f}};
  r.trailerTrack = {{1.f, 0.f, -6.f, 0.f, 0.f, 0.f, 1.f}, {1.4f, 0.f, -6.f, 0.f, 0.1f, 0.f, 0.995f}};
  const std::string good = r.ToText();
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text, error;
  } cases[] = {
      {"", "not a replay file"},
      {"{\"hello\": 1}", "not a replay file"},
      {swap("baymark replay 2", "baymark replay two"), "a damaged replay (its version is unreadable)"},
      {swap("baymark replay 2", "baymark replay 7"), "a replay of version 7; this game plays versions 1 and 2 only"},
      {swap("\"level\":3", "\"level\":4"), "a damaged replay (its check does not match)"},
      {good.substr(0, good.size() / 2), "a damaged replay"},
      {Resealed(good, [](auto& j) { j["trailer"].erase(j["trailer"].size() - 1); }),
       "a damaged replay (its trailer's track is cut short)"},
      {Resealed(good, [](auto& j) { for (int i = 0; i < 7; ++i) j["trailer"].erase(j["trailer"].size() - 1); }),
       "a damaged replay (its trailer's track does not match its track)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(game::Replay::FromText(c.text, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
  std::string error;
  const auto back = game::Replay::FromText(good, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->steps, r.steps);
  EXPECT_EQ(back->frames, r.frames);
  EXPECT_EQ(back->track, r.track);
  EXPECT_EQ(back->trailerTrack, r.trailerTrack);
  // A run without a trailer writes none, and a file without one reads as such.
  r.trailerTrack.clear();
  EXPECT_EQ(r.ToText().find("\"trailer\""), std::string::npos);
  const auto alone = game::Replay::FromText(r.ToText(), error);
  ASSERT_TRUE(alone) << error;
  EXPECT_TRUE(alone->trailerTrack.empty());
  EXPECT_EQ(alone->track, r.track);
}

// A file of the first version: a car level of GameScene, its frames played at full speed,
// no pauses and no track. It still plays.
TEST_F(ReplayTest, FirstVersionFilesStillLoad) {
  const std::string v1 = R"({"level": 13, "car": 2, "seed": 0,
    "clock": {"time": 0.5, "unscaledTime": 0.5, "fixedTime": 0.5, "fixedPhase": 0.0, "frameCount": 30},
    "keys": [["Coins", "int", 1400], ["gamemode", "string", "car"]],
    "frames": [[3, 0.016]], "steps": [[2, 1, 0.5, 1.0, 0.0, 0.0, 0]], "endStep": 2, "endHash": "0123456789abcdef"})";
  std::string error;
  const auto r = game::Replay::FromText(game::Replay::Sealed(1, v1), error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->scene, "GameScene");
  EXPECT_EQ(r->vehicle, game::VehicleType::Car);
  EXPECT_EQ(r->car, 2);
  EXPECT_EQ(r->frames, std::vector<game::ReplayFrame>(3, {0.016f, 1.f}));
  ASSERT_EQ(r->steps.size(), 2u);
  EXPECT_EQ(r->steps[1], (game::ReplayStep{true, 0.5f, 1.f, 0.f, 0.f, false}));
  EXPECT_TRUE(r->events.empty());
  EXPECT_TRUE(r->track.empty());
  // The same object as a second version lacks that version's fields, and is refused.
  EXPECT_FALSE(game::Replay::FromText(game::Replay::Sealed(2, v1), error));
  EXPECT_NE(error.find("it has no \"scene\""), std::string::npos) << error;
}

}  // namespace
