/*
 * Feeds raw key, mouse, touch, controller and tilt events into one InputSystem and checks what the
 * game can read back after world frames have run. Key, button and touch events are only collected
 * when injected; the next Frame() turns them into held state, edges and phases, so inject,
 * Frame(), query is the order that matters. Edges last one frame, and a press and release that
 * fall into the same gap are spread over two frames. Screen size changes and SetTaken() are
 * checked without a frame in between.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

using engine::InputSystem;
using engine::TouchPhase;

namespace {

class InputTest : public ::testing::Test {
 protected:
  // Registers the fixture's own object by address, so the tests inject straight into the instance
  // the world polls in Frame().
  InputTest() { tw->AddSystem(&input); }
  void Frame() { tw.Frames(1); }
  testsupport::TestWorld tw;
  InputSystem input;
};

// Expected answers of the three key queries in one frame. held is a level, down and up are edges:
// a fresh press is {true, true, false}, the release frame {false, false, true}.
struct KeyFrame {
  bool held, down, up;
};

// frame only labels the failure message and steps nothing, so it has to be kept in line with the
// Frame() calls by hand. EXPECT rather than ASSERT lets all three answers show up in one failing
// run.
void ExpectKey(const InputSystem& in, const char* name, KeyFrame f, int frame) {
  EXPECT_EQ(in.GetKey(name), f.held) << name << " held, frame " << frame;
  EXPECT_EQ(in.GetKeyDown(name), f.down) << name << " down, frame " << frame;
  EXPECT_EQ(in.GetKeyUp(name), f.up) << name << " up, frame " << frame;
}

}  // namespace

// The lookup goes by world and hands back the registered object itself; a second world to which no
// input system was added gives null, even while the first still has one.
TEST_F(InputTest, InputOfFindsTheWorldsSystem) {
  EXPECT_EQ(engine::Input::Of(tw.world()), &input);
  testsupport::TestWorld other;
  EXPECT_EQ(engine::Input::Of(other.world()), nullptr);
}

// Follows one key through its whole cycle: pressed in frame 1, merely held in 2, released in 3 and
// quiet in 4. The check before the first Frame() pins that SetKey() alone changes nothing a reader
// sees.
TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
  input.SetKey("space", true);
  ExpectKey(input, "space", {false, false, false}, 0);  // nothing before the frame polls
  Frame();
  ExpectKey(input, "space", {true, true, false}, 1);
  Frame();
  ExpectKey(input, "space", {true, false, false}, 2);
  input.SetKey("space", false);
  Frame();
  ExpectKey(input, "space", {false, false, true}, 3);
  Frame();
  ExpectKey(input, "space", {false, false, false}, 4);
}

// Both events arrive before the frame, so applying them together would leave the key up and lose
// the tap. The release waits instead: frame 1 reads held and down, frame 2 reads only up.
TEST_F(InputTest, TapShorterThanAFrameIsSeenHeldThenReleased) {
  input.SetKey("return", true);
  input.SetKey("return", false);
  Frame();
  ExpectKey(input, "return", {true, true, false}, 1);
  Frame();
  ExpectKey(input, "return", {false, false, true}, 2);
  Frame();
  ExpectKey(input, "return", {false, false, false}, 3);
}

// Keyboards that auto-repeat send further downs for a held key. An edge comes from a change of
// state, not from an event, so the second down adds none, and the doubled release yields a single
// up.
TEST_F(InputTest, RepeatedDownWhileHeldGivesNoSecondEdge) {
  input.SetKey("a", true);
  Frame();
  input.SetKey("a", true);
  Frame();
  ExpectKey(input, "a", {true, false, false}, 2);
  input.SetKey("a", false);
  input.SetKey("a", false);
  Frame();
  ExpectKey(input, "a", {false, false, true}, 3);
}

// The pairs cover letter case, outer blanks (" Tab "), doubled inner blanks ("left  ctrl") and
// aliases such as "AC Back" for escape. The last pair also queries in mixed case, so names are
// normalised on the reading side as well as on injection.
TEST_F(InputTest, KeyNamesAreNormalised) {
  struct Case {
    const char* injected;
    const char* queried;
  } cases[] = {{"Left Shift", "left shift"}, {"ESC", "escape"},   {"AC Back", "escape"},
               {"F11", "f11"},               {" Tab ", "tab"},      {"Keypad Enter", "enter"},
               {"A", "a"},                   {"left  ctrl", "Left Ctrl"}};
  for (auto& c : cases) input.SetKey(c.injected, true);
  Frame();
  for (auto& c : cases) EXPECT_TRUE(input.GetKey(c.queried)) << c.injected << " -> " << c.queried;
}

// The captured log is shared beyond this test, hence the clearing first. Two different queries
// with the same misspelt name must leave one error between them, or a typo in per-frame code would
// flood the log.
TEST_F(InputTest, UnknownKeyNameReadsUpAndIsLoggedOnce) {
  engine::Log::ClearCaptured();
  Frame();
  EXPECT_FALSE(input.GetKey("lefft"));
  EXPECT_FALSE(input.GetKeyDown("lefft"));
  auto errors = engine::Log::CapturedErrors();
  // Has to be an ASSERT, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("lefft"), std::string::npos);
  // A known key that was never pressed is simply up, with no complaint.
  EXPECT_FALSE(input.GetKey("f5"));
  EXPECT_EQ(engine::Log::CapturedErrors().size(), 1u);
}

// The press and release share one gap, so the release is put off as for keys: button 0 is down and
// held in the first frame, up in the second.
TEST_F(InputTest, MouseButtonsFollowTheSameFrameRules) {
  input.SetMouse({100, 200});
  input.SetMouseButton(0, true);
  input.SetMouseButton(0, false);
  Frame();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButton(1));
  Frame();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
  // Valid buttons run from 0 to kMouseButtons - 1. The indices just outside on either side read as
  // not pressed.
  EXPECT_FALSE(input.GetMouseButton(-1));
  EXPECT_FALSE(input.GetMouseButton(InputSystem::kMouseButtons));
}

// Pointer axes are the movement in pixels since the last frame times 0.1: x goes from 100 to 130,
// giving 3, and y from 100 to 90, giving -1. Scroll has the same factor, so 2 reads as 0.2.
TEST_F(InputTest, PointerAxesScaleMovementAndScroll) {
  input.SetMouse({100, 100});
  Frame();
  // The first sighting of the mouse is not a jump from the origin.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.f);
  input.SetMouse({110, 95});
  input.SetMouse({130, 90});  // two moves in one frame add up
  input.Scroll(2.f);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
  // A frame without events brings the axes back to zero, since they are changes per frame, while
  // the position stays.
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.f);
  EXPECT_EQ(input.mousePosition(), glm::vec2(130, 90));
}

// No mouse event is ever sent here, so the axes come from the finger with the same 0.1 factor: +20
// pixels reads 2 and -10 reads -1.
TEST_F(InputTest, PointerAxesFallBackToTheFirstTouch) {
  input.InjectTouch(0, TouchPhase::Began, {50, 50});
  Frame();
  input.InjectTouch(0, TouchPhase::Moved, {70, 40});
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.f);
}

// Keys are tried first and released before the stick is used, so each source is seen alone. A
// stick value of 0.5 comes through unscaled, which means the dead zone cuts small values off
// without stretching the rest.
TEST_F(InputTest, HorizontalAndVerticalCombineKeysAndStick) {
  input.SetKey("left", true);
  input.SetKey("a", true);  // two keys for one side do not make -2
  input.SetKey("w", true);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.f);
  input.SetKey("left", false);
  input.SetKey("a", false);
  input.ConnectController(0);
  input.SetControllerAxis("leftx", 0.5f);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
  input.SetControllerAxis("leftx", 0.1f);  // inside the dead zone
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.f);
}

// One row is one frame of finger 3. Where injectSomething is false, the inject and at fields are
// just filler. Deltas run from the previous frame's position: (10, 10) to (15, 30) gives (5, 20).
// A Moved event to the same spot still reads Moved, with zero delta; only a frame without any
// event reads Stationary.
TEST_F(InputTest, TouchPhasesOverAFingersLife) {
  struct Step {
    TouchPhase inject;
    bool injectSomething;
    glm::vec2 at;
    TouchPhase expected;
    glm::vec2 delta;
  } steps[] = {
      {TouchPhase::Began, true, {10, 10}, TouchPhase::Began, {0, 0}},
      {TouchPhase::Began, false, {}, TouchPhase::Stationary, {0, 0}},
      {TouchPhase::Moved, true, {15, 30}, TouchPhase::Moved, {5, 20}},
      {TouchPhase::Moved, true, {15, 30}, TouchPhase::Moved, {0, 0}},
      {TouchPhase::Began, false, {}, TouchPhase::Stationary, {0, 0}},
      {TouchPhase::Ended, true, {20, 30}, TouchPhase::Ended, {5, 0}},
  };
  int frame = 0;
  for (auto& s : steps) {
    if (s.injectSomething) input.InjectTouch(3, s.inject, s.at);
    Frame();
    ++frame;
    // The touch is still listed in the frame in which it ends, so the count is one for every row.
    ASSERT_EQ(input.touchCount(), 1) << "frame " << frame;
    const auto& t = input.GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, s.expected) << "frame " << frame;
    EXPECT_EQ(t.deltaPosition, s.delta) << "frame " << frame;
  }
  // The ended touch is dropped one frame after it was reported.
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

// Events of one finger that would hide each other are spread over frames, so a reader polling once
// per frame sees every phase. The held-back Ended brings its own position, (12, 10), along with
// it.
TEST_F(InputTest, QuickTapAndQuickRetapAreNotLost) {
  // Down and up between two frames: seen as Began, then Ended.
  input.InjectTouch(0, TouchPhase::Began, {10, 10});
  input.InjectTouch(0, TouchPhase::Ended, {12, 10});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(12, 10));
  // Lifted and put down again before the next frame: the old touch ends, the new one begins
  // a frame later.
  input.InjectTouch(0, TouchPhase::Began, {50, 50});
  Frame();
  input.InjectTouch(0, TouchPhase::Ended, {50, 50});
  input.InjectTouch(0, TouchPhase::Began, {80, 80});
  Frame();
  // One entry, not two: a finger id is never listed twice here, so the new touch waits until the
  // ended one has been shown.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(80, 80));
}

// Touches are listed in the order they went down, whatever order their events arrive in. Once
// finger 0 is gone, finger 1 moves to index 0, so code that follows a finger must go by fingerId
// and not by index.
TEST_F(InputTest, TwoFingersKeepTheirOwnPhases) {
  input.InjectTouch(0, TouchPhase::Began, {100, 100});
  Frame();
  input.InjectTouch(1, TouchPhase::Began, {900, 100});
  input.InjectTouch(0, TouchPhase::Moved, {100, 120});
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  input.InjectTouch(0, TouchPhase::Ended, {100, 120});
  // The first of these two frames reports finger 0 as Ended, the second removes it.
  Frame();
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  // Events for fingers that are not down are ignored, and GetTouch never reads out of range.
  input.InjectTouch(7, TouchPhase::Moved, {1, 1});
  input.InjectTouch(8, TouchPhase::Ended, {1, 1});
  Frame();
  EXPECT_EQ(input.touchCount(), 1);
  // Index 5 lies beyond the single touch; the answer is that remaining touch, finger 1.
  EXPECT_EQ(input.GetTouch(5).fingerId, 1);
}

// The position sent with a cancel is ignored: (0, 0) must not make the touch jump to the corner.
TEST_F(InputTest, CanceledTouchKeepsItsLastPosition) {
  input.InjectTouch(2, TouchPhase::Began, {40, 40});
  Frame();
  input.InjectTouch(2, TouchPhase::Canceled, {0, 0});
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(40, 40));
}

// Without a sensor, gravity is rolled sideways by a quarter of the horizontal input: a key or full
// stick gives 0.25, a stick at -0.4 gives -0.1.
TEST_F(InputTest, TiltEmulationFromKeysAndStick) {
  struct Case {
    const char* key;
    const char* stickAxis;
    float stick;
    float expectedX;
  } cases[] = {
      {nullptr, nullptr, 0.f, 0.f},     {"left", nullptr, 0.f, -0.25f}, {"a", nullptr, 0.f, -0.25f},
      {"right", nullptr, 0.f, 0.25f},   {"d", nullptr, 0.f, 0.25f},     {nullptr, "leftx", 1.f, 0.25f},
      {nullptr, "leftx", -0.4f, -0.1f},
  };
  input.ConnectController(0);
  for (auto& c : cases) {
    if (c.key) input.SetKey(c.key, true);
    // Written on every pass because an axis keeps its last value until it is set again, and a
    // leftover would leak into the next case.
    input.SetControllerAxis("leftx", c.stickAxis ? c.stick : 0.f);
    Frame();
    glm::vec3 a = input.acceleration();
    EXPECT_NEAR(a.x, c.expectedX, 1e-6) << (c.key ? c.key : "stick");
    EXPECT_NEAR(glm::length(a), 1.f, 1e-5);  // still one g, only rolled
    EXPECT_LT(a.z, 0.f);
    // Release the key and run a frame, so that the next case starts from level.
    if (c.key) input.SetKey(c.key, false);
    Frame();
  }
  // With emulation off and no sensor the reading is a zero vector, not gravity pointing down, even
  // with a key held.
  input.setTiltEmulation(false);
  input.SetKey("right", true);
  Frame();
  EXPECT_EQ(input.acceleration(), glm::vec3(0.f));
}

// The right key stays held throughout, so emulation would give +0.25 on x at any time. That value
// may show only after ClearTilt(); until then the last good reading stands, also after the NAN
// one.
TEST_F(InputTest, SensorReadingWinsOverEmulation) {
  input.SetKey("right", true);
  input.SetTilt(-0.5f, 0.1f, -0.8f);
  Frame();
  EXPECT_TRUE(input.accelerometerPresent());
  EXPECT_EQ(input.acceleration(), glm::vec3(-0.5f, 0.1f, -0.8f));
  input.SetTilt(NAN, 0.f, 0.f);  // a broken reading is dropped, not passed on
  Frame();
  EXPECT_EQ(input.acceleration(), glm::vec3(-0.5f, 0.1f, -0.8f));
  input.ClearTilt();
  Frame();
  EXPECT_FALSE(input.accelerometerPresent());
  EXPECT_NEAR(input.acceleration().x, 0.25f, 1e-6);
}

// Uses slot 1 with slot 0 empty, so the count has to be of connected pads, not of the highest
// slot. Out-of-range axis values are clamped: 3 becomes 1, and a trigger at -0.5 becomes 0.
TEST_F(InputTest, ControllerButtonsAndAxesBySlot) {
  EXPECT_EQ(input.controllerCount(), 0);
  input.ConnectController(1, "Pad");
  input.SetControllerButton("A", true, 1);
  input.SetControllerAxis("righttrigger", -0.5f, 1);  // triggers never go negative
  input.SetControllerAxis("lefty", 3.f, 1);
  Frame();
  EXPECT_EQ(input.controllerCount(), 1);
  EXPECT_FALSE(input.controllerConnected(0));
  EXPECT_EQ(input.controllerName(1), "Pad");
  EXPECT_TRUE(input.GetControllerButtonDown("a", 1));
  EXPECT_TRUE(input.GetControllerButton("a", 1));
  EXPECT_FALSE(input.GetControllerButton("a", 0));
  EXPECT_FLOAT_EQ(input.GetControllerAxis("righttrigger", 1), 0.f);
  EXPECT_FLOAT_EQ(input.GetControllerAxis("lefty", 1), 1.f);
  Frame();
  EXPECT_FALSE(input.GetControllerButtonDown("a", 1));
  // Unplugging lets go of what was held, with a release edge, and zeroes the sticks.
  input.DisconnectController(1);
  Frame();
  EXPECT_EQ(input.controllerCount(), 0);
  EXPECT_TRUE(input.GetControllerButtonUp("a", 1));
  EXPECT_FALSE(input.GetControllerButton("a", 1));
  EXPECT_FLOAT_EQ(input.GetControllerAxis("lefty", 1), 0.f);
}

// A reader may keep what it read of keys, buttons and pads while buttonChanges() stays: it
// must change in every frame in which one of them can read differently, edges included.
TEST_F(InputTest, ButtonChangesMarkEveryFrameAButtonCanReadDifferently) {
  // act runs before the frame, and changes says whether buttonChanges() must differ once that
  // frame is over.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool changes;
  };
  // The rows run in order on one system and build on each other: "its down edge ends" needs the
  // press of "w" in the row before it.
  const Step steps[] = {
      {"an idle frame", [] {}, false},
      {"the pointer moves", [&] { input.SetMouse({40, 30}); }, false},
      {"a key goes down", [&] { input.SetKey("w", true); }, true},
      {"its down edge ends", [] {}, true},
      {"the key stays held", [] {}, false},
      {"a stick moves", [&] { input.SetControllerAxis("leftx", 0.5f, 0); }, true},
      {"the stick rests where it is", [] {}, false},
      {"a tap shorter than a frame",
       [&] {
         // This tap alters three frames in a row: held with a down edge, then released with an up
         // edge, then the edge gone. The two rows after it check the later ones.
         input.SetKey("s", true);
         input.SetKey("s", false);
       },
       true},
      {"... whose release comes a frame late", [] {}, true},
      {"... and whose up edge then ends", [] {}, true},
  };
  // Connect and settle first, so that the change caused by the pad itself does not fall into the
  // idle row.
  input.ConnectController(0, "Pad");
  Frame();
  for (const auto& s : steps) {
    const uint64_t before = input.buttonChanges();
    s.act();
    Frame();
    EXPECT_EQ(input.buttonChanges() != before, s.changes) << s.what;
  }
  const uint64_t before = input.buttonChanges();
  // No Frame() follows: the value must change at once, as the keys are hidden at once.
  input.SetTaken(true);
  EXPECT_NE(input.buttonChanges(), before) << "taking the input hides every key at once";
  // Values differ between systems too, so a reader that caches by this number alone cannot take
  // one system's state for another's.
  InputSystem other;
  EXPECT_NE(other.buttonChanges(), input.buttonChanges()) << "another input system never shares a value";
}

// Held keys and buttons end with a normal up edge and touches end as Canceled, all visible in the
// next frame. The "down" tap was still waiting for a frame, so it never shows at all.
TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  input.SetKey("up", true);
  input.SetMouseButton(0, true);
  input.InjectTouch(0, TouchPhase::Began, {5, 5});
  Frame();
  input.SetKey("down", true);
  input.SetKey("down", false);  // a release still waiting for the next frame is dropped too
  input.ReleaseAll();
  Frame();
  EXPECT_TRUE(input.GetKeyUp("up"));
  EXPECT_FALSE(input.GetKey("up"));
  EXPECT_FALSE(input.GetKey("down"));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_FALSE(input.anyKey());
  EXPECT_EQ(input.touchCount(), 0);
}

// Listeners run inside SetScreenSize(), with no frame needed. The repeated size and the one with a
// zero width are both ignored, and the latter does not replace the stored size.
TEST_F(InputTest, ResizeListenersHearRealChangesOnly) {
  std::vector<glm::ivec2> heard;
  input.AddResizeListener([&](int w, int h) { heard.push_back({w, h}); });
  input.SetScreenSize(1920, 1080);
  input.SetScreenSize(1920, 1080);
  input.SetScreenSize(0, 500);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], glm::ivec2(1920, 1080));
  EXPECT_EQ(input.screenSize(), glm::ivec2(1920, 1080));
}
