// Replays: an autopilot run recorded by the level plays back, from its recorded start, into
// the state hash the run ended with; its file reads back as written.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/ReplayRecorder.h"
#include "game/scenes/SceneFixture.h"

namespace {

using scenetest::SceneWorld;
using scenetest::Shipped;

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

  // Plays `r` back from the save it recorded; whether it ended in the recorded state.
  static bool Play(game::Replay r) {
    engine::Prefs::DeleteAll();
    for (const auto& [key, value] : r.keys) {
      if (const int* i = std::get_if<int>(&value)) engine::Prefs::SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) engine::Prefs::SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) engine::Prefs::SetString(key, *s);
    }
    game::ReplayPlayer::pending = std::move(r);
    SceneWorld w;
    w.Load(Shipped());
    auto* player = w.world.FindObjectOfType<game::ReplayPlayer>();
    EXPECT_NE(player, nullptr);
    EXPECT_EQ(w.world.FindObjectOfType<game::ReplayRecorder>(), nullptr) << "a replay records nothing";
    float dt = 0.f;
    while (!player->ended() && player->NextFrame(dt)) w.world.Step(dt);
    EXPECT_TRUE(player->ended());
    return player->matched();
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
  r.frames = {1.f / 60.f, 1.f / 60.f};
  r.steps = {game::ReplayStep{}, game::ReplayStep{true, 0.5f, 1.f, 0.f, 0.f, false}};
  r.endStep = 2;
  r.endHash = "0123456789abcdef";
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
      {swap("baymark replay 1", "baymark replay one"), "a damaged replay (its version is unreadable)"},
      {swap("baymark replay 1", "baymark replay 7"), "a replay of version 7; this game plays version 1 only"},
      {swap("\"level\":3", "\"level\":4"), "a damaged replay (its check does not match)"},
      {good.substr(0, good.size() / 2), "a damaged replay"},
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
}

}  // namespace
