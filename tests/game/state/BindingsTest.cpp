// The binding table: defaults, rebinding with its refusals, reset, what the save keeps across
// a restart, and the action reader that the driving and level keys go through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/store/Prefs.h"
#include "game/state/Bindings.h"
#include "StateFixture.h"
#include "support/TestWorld.h"

namespace {

using game::Action;
using game::Bindings;
using game::BindSlot;

class BindingsTest : public statetest::StateTest {};

TEST_F(BindingsTest, DefaultsHoldUntilRebound) {
  EXPECT_EQ(Bindings::Get(Action::Accelerate, BindSlot::Key), "up");
  EXPECT_EQ(Bindings::Get(Action::Accelerate, BindSlot::AltPad), "righttrigger");
  // The four slots are listed in order: key, second key, pad, second pad. Slots without an input
  // are left out, as the single F11 of the next check shows.
  EXPECT_EQ(Bindings::Describe(Action::Accelerate), "UP / W / PAD A / PAD RT");
  EXPECT_EQ(Bindings::Describe(Action::FullScreen), "F11");
  // Case does not matter on the way in: "I" is saved in lower case as "i" and shown in capitals.
  // Only the main key changes, so W and both pad inputs remain in the later description.
  auto r = Bindings::Set(Action::Accelerate, BindSlot::Key, "I");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.message, "I now does ACCELERATE");
  EXPECT_EQ(store().GetString("Bind.Accelerate.key"), "i");
  EXPECT_EQ(Bindings::Describe(Action::Accelerate), "I / W / PAD A / PAD RT");
}

TEST_F(BindingsTest, RefusesWhatIsTakenOrIsNoInputOfTheSlot) {
  struct Case {
    Action action;
    BindSlot slot;
    const char* input;
    const char* message;
  };
  // An input may be bound only once, and that includes the other slot of the same action: "up" is
  // refused as Accelerate's second key because it is already its first. A stick needs a direction
  // sign, while a trigger accepts no minus.
  const Case cases[] = {
      {Action::Accelerate, BindSlot::Key, "s", "S is taken by BRAKE: clear it there first"},
      {Action::Accelerate, BindSlot::AltKey, "up", "UP is taken by ACCELERATE: clear it there first"},
      {Action::Camera, BindSlot::Pad, "start", "PAD START is taken by PAUSE / BACK: clear it there first"},
      {Action::Brake, BindSlot::Pad, "leftx-", "PAD STICK LEFT is taken by STEER LEFT: clear it there first"},
      {Action::Guide, BindSlot::Key, "a", "A is taken by STEER LEFT: clear it there first"},
      {Action::Guide, BindSlot::Key, "gamma", "\"gamma\" is no key"},
      {Action::Guide, BindSlot::Key, "", "\"\" is no key"},
      {Action::Guide, BindSlot::Pad, "up", "\"up\" is no controller input"},
      {Action::Guide, BindSlot::Pad, "leftx", "\"leftx\" is no controller input"},          // which way?
      {Action::Guide, BindSlot::Pad, "lefttrigger-", "\"lefttrigger-\" is no controller input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // Read before the attempt, because a refusal must leave the slot as it was as well as report
    // the reason.
    const std::string before = Bindings::Get(c.action, c.slot);
    auto r = Bindings::Set(c.action, c.slot, c.input);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Bindings::Get(c.action, c.slot), before);
  }
  // Cleared in its old place, the input can move.
  Bindings::Clear(Action::Brake, BindSlot::AltKey);
  // A cleared slot reads as empty and does not fall back to its default. That is what frees "s",
  // which the first case above was refused.
  EXPECT_EQ(Bindings::Get(Action::Brake, BindSlot::AltKey), "");
  EXPECT_TRUE(Bindings::Set(Action::Accelerate, BindSlot::Key, "s").ok);
}

TEST_F(BindingsTest, ResetRestoresEveryDefaultAndSetting) {
  // The changes cover three different things to undo: a cleared slot, a slot bound to another key,
  // and a numeric setting.
  Bindings::Clear(Action::Brake, BindSlot::Key);
  ASSERT_TRUE(Bindings::Set(Action::Pause, BindSlot::Key, "p").ok);
  Bindings::Set(Bindings::kPadDeadZone, 0.6f);
  Bindings::ResetAll();
  for (const auto& info : Bindings::Actions()) {
    for (int i = 0; i < game::kSlotCount; ++i) {
      EXPECT_EQ(Bindings::Get(info.action, static_cast<BindSlot>(i)), info.defaults[static_cast<size_t>(i)])
          << info.name << " slot " << i;
    }
  }
  EXPECT_FLOAT_EQ(Bindings::Get(Bindings::kPadDeadZone), 0.25f);
}

TEST_F(BindingsTest, AnEditedSaveFallsBackToTheDefaultWithOneLine) {
  // Written straight to the store, past the checks in Bindings::Set, as a save edited by hand
  // would be. Bad values therefore have to be caught on reading: an unknown key name gives the
  // default "r", and 1e30 is cut to the upper bound of 30.
  store().SetString("Bind.Reverse.key", "warp drive");
  store().SetFloat("Control.Tilt.Steer", 1e30f);
  EXPECT_EQ(Bindings::Get(Action::Reverse, BindSlot::Key), "r");
  EXPECT_TRUE(engine::Log::Contains("Controls: stored binding Bind.Reverse.key = \"warp drive\" names no key"));
  EXPECT_FLOAT_EQ(Bindings::Get(Bindings::kTiltSteer), 30.f);  // clamped to its bounds
}

// Uses a store on disk instead of the fixture's, because the point is to close it and open it
// again from the same directory.
TEST(BindingsRestart, RebindingsAndSettingsSurviveReopeningTheSave) {
  namespace fs = std::filesystem;
  // The process id keeps test programs that run at the same time out of each other's directory.
  // Anything left under the same name is removed first, so the save starts empty.
  const fs::path dir = fs::temp_directory_path() / ("baymark-binds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    auto store = engine::Store::Open(dir);
    engine::Prefs::Bind(store.get());
    Bindings::Clear(Action::Accelerate, BindSlot::AltKey);
    ASSERT_TRUE(Bindings::Set(Action::Accelerate, BindSlot::Key, "i").ok);
    ASSERT_TRUE(Bindings::Set(Action::Reverse, BindSlot::Pad, "leftshoulder").ok);
    Bindings::Set(Bindings::kKeyboardSteer, 0.5f);
    // The first store is closed and unbound before its scope ends, so the second one can read only
    // what reached the disk.
    store->Close();
    engine::Prefs::Bind(nullptr);
  }
  {
    auto store = engine::Store::Open(dir);
    engine::Prefs::Bind(store.get());
    EXPECT_EQ(Bindings::Get(Action::Accelerate, BindSlot::Key), "i");
    // The cleared slot must be saved as cleared. If it were merely absent from the save, the
    // default W would come back after a restart.
    EXPECT_EQ(Bindings::Get(Action::Accelerate, BindSlot::AltKey), "");
    EXPECT_EQ(Bindings::Get(Action::Reverse, BindSlot::Pad), "leftshoulder");
    EXPECT_FLOAT_EQ(Bindings::Get(Bindings::kKeyboardSteer), 0.5f);
    engine::Prefs::Bind(nullptr);
  }
  fs::remove_all(dir);
}

// The reader over a real input system: keys, buttons and sticks by what is bound now.
class ActionReaderTest : public statetest::StateTest {
 protected:
  // The base set-up runs first, then the input system joins the world, so that stepping a frame
  // also updates the input that the reader looks at.
  void SetUp() override {
    StateTest::SetUp();
    w->AddSystem(&input);
  }
  // The world is stepped before the read, so the reader sees the keys and axes set since the last
  // frame. Reading once per frame is also what lets pressed() differ from held().
  void Frame() {
    w.Frames(1);
    reader.Read(input);
  }
  // Declared before the world that holds a pointer to it: members are destroyed in reverse order,
  // so the input system outlives the world.
  engine::InputSystem input;
  testsupport::TestWorld w;
  game::ActionReader reader;
};

TEST_F(ActionReaderTest, ReboundKeyActsAndTheOldOneDoesNothing) {
  ASSERT_TRUE(Bindings::Set(Action::Camera, BindSlot::Key, "v").ok);
  input.SetKey("c", true);
  Frame();
  EXPECT_FALSE(reader.held(Action::Camera));
  input.SetKey("v", true);
  Frame();
  // True on the first read after the key goes down. The key is not released, so on the next read
  // held() stays true while pressed() is already false.
  EXPECT_TRUE(reader.pressed(Action::Camera));
  Frame();
  EXPECT_TRUE(reader.held(Action::Camera));
  EXPECT_FALSE(reader.pressed(Action::Camera));  // once per press
}

TEST_F(ActionReaderTest, SticksSteerInProportionPastTheDeadZoneScaledBySensitivity) {
  input.ConnectController(0);
  struct Case {
    float stick, deadZone, gain, steer;
    bool held;
  };
  // Steering is the stick's travel past the dead zone, divided by the distance from there to 0.9,
  // times the gain, limited to full lock. For 0.575 with a dead zone of 0.25 that is 0.325 / 0.65
  // = 0.5; a gain of 2 makes it 1.
  const Case cases[] = {
      {0.2f, 0.25f, 1.f, 0.f, false},   // resting in the dead zone
      {0.575f, 0.25f, 1.f, 0.5f, true},  // half way from the dead zone to 0.9
      {-0.9f, 0.25f, 1.f, -1.f, true},
      {0.575f, 0.25f, 2.f, 1.f, true},   // twice as sensitive: full lock
      {0.575f, 0.6f, 1.f, 0.f, false},   // a wider dead zone swallows it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stick);
    // Both settings are written for each case, since the save and the reader are shared by the
    // whole loop and would otherwise keep the previous values.
    Bindings::Set(Bindings::kPadDeadZone, c.deadZone);
    Bindings::Set(Bindings::kPadSteer, c.gain);
    input.SetControllerAxis("leftx", c.stick);
    Frame();
    EXPECT_NEAR(reader.padSteer(), c.steer, 1e-4f);
    // The sign of the stick picks which steering action to ask about. A stick inside the dead zone
    // must not count as held, whichever side it leans to.
    EXPECT_EQ(reader.held(c.stick < 0 ? Action::SteerLeft : Action::SteerRight), c.held);
  }
  // The pedal trigger counts as pressed only past the dead zone.
  Bindings::Set(Bindings::kPadDeadZone, 0.5f);
  input.SetControllerAxis("righttrigger", 0.4f);
  Frame();
  EXPECT_FALSE(reader.held(Action::Accelerate));
  input.SetControllerAxis("righttrigger", 0.6f);
  Frame();
  EXPECT_TRUE(reader.held(Action::Accelerate));
}

}  // namespace
