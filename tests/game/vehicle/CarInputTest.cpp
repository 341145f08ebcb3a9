// The driver input: start-up timing, control types, pedals, reverse and alarm, brake lights,
// tilt steering, keyboard and controller, and the diagnostic line.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sounds/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/state/Bindings.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/SteeringWheel.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using game::CarInput;

// A level's driver input with a stand-in vehicle: lights, material and alarm are real; the
// vehicle has no body, so Move holds it still.
class CarInputTest : public ::testing::Test {
 protected:
  // Prefs outlive a world, so they are emptied before and after each test; otherwise a control
  // type stored by one test would rearrange the controls of the next.
  void SetUp() override {
    engine::Prefs::DeleteAll();
    w->AddSystem(&input);
    w->AddSystem(&audio);
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  // Builds the scene; `withAlarm` false leaves the vehicle without a reverse alarm.
  void Build(bool withAlarm = true) {
    // All references below are assigned inside this scope, before the first frame runs, so the
    // start-up routine finds the scene complete.
    engine::World::BuildScope scope(w.world());
    GameObject* player = w->CreateGameObject("Car");
    player->setTag("Player");
    car = player->AddComponent<game::CarController>();
    for (int i = 0; i < 2; ++i) {
      auto* l = w->CreateGameObject("BackLight" + std::to_string(i), player->transform())->AddComponent<engine::Light>();
      // Dark at first, so that a later 1 can only come from the brake.
      l->setIntensity(0.f);
      car->backLights.push_back(l);
    }
    car->carBackLightMaterial = engine::Material::Create("Standard");
    if (withAlarm) {
      alarm = w->CreateGameObject("Alarm", player->transform())->AddComponent<engine::AudioSource>();
      // With playOnAwake off, the isPlaying checks answer for the driver input alone.
      alarm->clip = game::AudioClips::Get("reverseAlarm");
      alarm->loop = true;
      alarm->playOnAwake = false;
      // The car holds the only link to the alarm. The input has its own reverseAlarm, which
      // start-up fills from here once the vehicle is found.
      car->reverseAlram = alarm;
    }
    helper = w->CreateGameObject("Guide");
    helper->setTag("Helper");
    arrows = w->CreateGameObject("Arrows");
    wheelGroup = w->CreateGameObject("Wheel");
    // Hidden at first and the arrows shown, which is the layout of type 0. Types 1 and 2 have to
    // change something to pass.
    wheelGroup->SetActive(false);
    marker = w->CreateGameObject("GearMarker")->AddComponent<engine::Image>();
    // The marker needs a RectTransform, because the gear change is checked through its
    // anchoredPosition.
    marker->gameObject()->AddComponent<engine::RectTransform>();
    GameObject* inputObject = w->CreateGameObject("Controls");
    ci = inputObject->AddComponent<CarInput>();
    ci->arrowControlls = arrows;
    ci->steeringWheelControll = wheelGroup;
    ci->ReverseTarget = marker;
    sw = wheelGroup->AddComponent<game::SteeringWheel>();
    ci->SW = sw;
  }
  // Past the start-up routine: the vehicle is found at about 0.33 s.
  void BuildStarted(bool withAlarm = true) {
    Build(withAlarm);
    // The two waits add up to 0.03 + 0.3 = 0.33 s, so 0.4 s leaves a few frames to spare.
    w.Seconds(0.4);
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(ci->started);
  }

  // Both systems are declared before the world and so are destroyed after it. The world holds
  // pointers to them from SetUp and must not outlive them.
  engine::InputSystem input;
  engine::AudioSystem audio{engine::AudioBackend::GameClock};
  testsupport::TestWorld w;
  game::CarController* car = nullptr;
  engine::AudioSource* alarm = nullptr;
  GameObject* helper = nullptr;
  GameObject* arrows = nullptr;
  GameObject* wheelGroup = nullptr;
  engine::Image* marker = nullptr;
  CarInput* ci = nullptr;
  game::SteeringWheel* sw = nullptr;
};

// Walks through the two waits of the start-up routine one at a time: first the guide is found by
// its tag and hidden, then the vehicle and its alarm are picked up.
TEST_F(CarInputTest, StartUpHidesTheGuideThenFindsTheVehicle) {
  Build();
  w.Frames(1);
  EXPECT_TRUE(helper->activeSelf()) << "nothing happens before 0.03 s";
  EXPECT_FALSE(ci->started);
  // About 0.07 s have now passed, which is beyond the first wait but far from the 0.33 s at which
  // the vehicle is found.
  w.Seconds(0.05);
  EXPECT_FALSE(helper->activeSelf());
  EXPECT_EQ(ci->helperArrow.get(), helper);
  EXPECT_FALSE(ci->started) << "the vehicle is looked up only 0.3 s later";
  // Inputs set before the vehicle is found stay as stored.
  ci->Throttle();
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  // Brings the total to about 0.37 s, just past the second wait.
  w.Seconds(0.3);
  EXPECT_TRUE(ci->started);
  EXPECT_EQ(ci->carController.get(), car);
  EXPECT_EQ(ci->reverseAlarm.get(), alarm);
  // Finding the vehicle must not reset a pedal that was pressed during the wait.
  EXPECT_EQ(ci->ThrottleInput, 1.f);
}

// Each case runs in a world of its own, because the stored type is applied during start-up. Only
// the first wait matters here, so no vehicle is built and 0.1 s is enough.
TEST_F(CarInputTest, StoredControlTypeArrangesTheControls) {
  struct Case {
    bool stored;
    int value;
    bool arrowsShown;
    bool wheelShown;
    int type;
  };
  // 7 is no known type: nothing changes (the wheel group starts hidden, the arrows shown).
  const Case cases[] = {{false, 0, true, false, 0}, {true, 0, true, false, 0}, {true, 1, false, true, 1},
                        {true, 2, false, false, 2}, {true, 7, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? "Controll " + std::to_string(c.value) : std::string("Controll missing"));
    // The first case needs the key to be absent, not 0, to show that a missing entry acts like
    // type 0.
    engine::Prefs::DeleteAll();
    testsupport::TestWorld local;
    GameObject* a;
    GameObject* wg;
    CarInput* x;
    {
      engine::World::BuildScope scope(local.world());
      a = local->CreateGameObject("Arrows");
      wg = local->CreateGameObject("Wheel");
      wg->SetActive(false);
      x = local->CreateGameObject("Controls")->AddComponent<CarInput>();
      x->arrowControlls = a;
      x->steeringWheelControll = wg;
    }
    // Written after the scene is built but before any frame, so the type has to be read when
    // start-up runs.
    if (c.stored) engine::Prefs::SetInt("Controll", c.value);
    local.Seconds(0.1);
    EXPECT_EQ(a->activeSelf(), c.arrowsShown);
    EXPECT_EQ(wg->activeSelf(), c.wheelShown);
    // A stored 7 reads back as type 0 here, whereas SetCarInput(7) keeps the 7, as the arrow
    // button test shows.
    EXPECT_EQ(x->GetControllType(), c.type);
  }
}

// In drive the accelerator goes to ThrottleInput and leaves BrakeInput at 0, the opposite of
// reverse, where it becomes a brake value of -1.
TEST_F(CarInputTest, AcceleratorInDriveSetsThrottleOnly) {
  BuildStarted();
  ci->Throttle();
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  EXPECT_EQ(ci->BrakeInput, 0.f);
  EXPECT_FALSE(ci->isReverseTemp);
  // A few frames pass so that an alarm started by the per-frame update, not by the press itself,
  // would also be noticed.
  w.Frames(3);
  EXPECT_FALSE(alarm->isPlaying());
  ci->ThrottleRalease();
  EXPECT_EQ(ci->ThrottleInput, 0.f);
  EXPECT_EQ(ci->BrakeInput, 0.f);
}

// Reverse is driven through BrakeInput: the same pedal gives -1 there and leaves ThrottleInput at
// 0. The alarm lasts from press to release.
TEST_F(CarInputTest, AcceleratorInReverseSoundsTheAlarmOnce) {
  BuildStarted();
  ci->ToggleReverse();
  ci->Throttle();
  EXPECT_EQ(ci->BrakeInput, -1.f);
  EXPECT_EQ(ci->ThrottleInput, 0.f);
  EXPECT_TRUE(ci->isReverseTemp);
  EXPECT_TRUE(alarm->isPlaying());
  w.Frames(30);
  const float played = alarm->time();
  // The alarm must have advanced, or the comparison after the second press would hold even after a
  // restart.
  ASSERT_GT(played, 0.f);
  ci->Throttle();  // a second press while it sounds must not restart it
  // No frame runs between the two readings, so a restarted clip would show a time near 0, below
  // the value noted before.
  EXPECT_GE(alarm->time(), played);
  ci->ThrottleRalease();
  EXPECT_EQ(ci->BrakeInput, 0.f);
  EXPECT_FALSE(ci->isReverseTemp);
  EXPECT_FALSE(alarm->isPlaying());
}

// The car's alarm link stays null, and start-up must pass that on as an empty reference. Press and
// release both touch the alarm, so both are tried without one.
TEST_F(CarInputTest, ReverseWithoutAlarmStillDrives) {
  BuildStarted(false);
  EXPECT_FALSE(ci->reverseAlarm);
  ci->ToggleReverse();
  ci->Throttle();
  EXPECT_EQ(ci->BrakeInput, -1.f);
  ci->ThrottleRalease();
  EXPECT_EQ(ci->BrakeInput, 0.f);
}

// The gear is looked at when the pedal goes down, not while it is held. Toggling in between
// changes ReverseGear only, and a release followed by a new press sends the pedal to the brake
// side.
TEST_F(CarInputTest, ToggleReverseWhileHeldChangesNothingUntilThePedalIsPressedAgain) {
  BuildStarted();
  ci->Throttle();
  ci->ToggleReverse();
  EXPECT_TRUE(ci->ReverseGear);
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  EXPECT_EQ(ci->BrakeInput, 0.f);
  EXPECT_FALSE(ci->isReverseTemp);
  ci->ThrottleRalease();
  ci->Throttle();
  EXPECT_EQ(ci->BrakeInput, -1.f);
  EXPECT_TRUE(ci->isReverseTemp);
}

// The marker jumps to one of two fixed places, y = -105 for reverse and y = 80 for drive. The
// toggle sets it directly, so no frame is needed before the check.
TEST_F(CarInputTest, GearMarkerMovesBetweenDriveAndReverse) {
  BuildStarted();
  auto* rect = marker->rectTransform();
  ci->ToggleReverse();
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.f, -105.f));
  ci->ToggleReverse();
  EXPECT_FALSE(ci->ReverseGear);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.f, 80.f));
}

// The foot brake shares HandBrakeInput with the handbrake; the difference is that Brake also
// switches the lights and the material.
TEST_F(CarInputTest, BrakePedalLightsTheRearLights) {
  BuildStarted();
  ci->Brake(true);
  EXPECT_EQ(ci->HandBrakeInput, 1.f);
  EXPECT_EQ(car->backLights[0]->intensity(), 1.f);
  EXPECT_EQ(car->backLights[1]->intensity(), 1.f);
  EXPECT_FLOAT_EQ(car->carBackLightMaterial->GetFloat("_Intensity"), 0.4343f);
  ci->Brake(false);
  EXPECT_EQ(ci->HandBrakeInput, 0.f);
  EXPECT_EQ(car->backLights[0]->intensity(), 0.f);
  EXPECT_EQ(car->backLights[1]->intensity(), 0.f);
  // Released, the material goes back to 0.1, not to 0, while the lights themselves go fully dark.
  EXPECT_FLOAT_EQ(car->carBackLightMaterial->GetFloat("_Intensity"), 0.1f);
  // The handbrake alone leaves the lights dark.
  ci->HandBrake(true);
  EXPECT_EQ(ci->HandBrakeInput, 1.f);
  EXPECT_EQ(car->backLights[0]->intensity(), 0.f);
  ci->HandBrake(false);
  EXPECT_EQ(ci->HandBrakeInput, 0.f);
}

// Start-up has already hidden the guide, so the first press shows it and the second hides it
// again.
TEST_F(CarInputTest, GuideButtonFlipsTheGuide) {
  BuildStarted();
  ASSERT_FALSE(helper->activeSelf());
  ci->ToggleHelper();
  EXPECT_TRUE(helper->activeSelf());
  ci->ToggleHelper();
  EXPECT_FALSE(helper->activeSelf());
}

// Steer only notes the direction; the value reaches SteerInput in the next frame, which is why
// frames run before each check. An unknown type falls back to the arrows, both in what is shown
// and in what steers.
TEST_F(CarInputTest, ArrowButtonsSteerInTypeZeroAndAnUnknownType) {
  for (int type : {0, 7}) {
    SCOPED_TRACE(type);
    engine::Prefs::DeleteAll();
    testsupport::TestWorld local;
    CarInput* x;
    GameObject* a;
    {
      engine::World::BuildScope scope(local.world());
      // This object has the tag but no CarController, so the arrows are shown to steer without a
      // real vehicle behind them.
      local->CreateGameObject("Car")->setTag("Player");
      a = local->CreateGameObject("Arrows");
      x = local->CreateGameObject("Controls")->AddComponent<CarInput>();
      x->arrowControlls = a;
    }
    local.Seconds(0.4);
    x->SetCarInput(type);
    // The number is stored and kept as given, even when it is no known type.
    EXPECT_EQ(engine::Prefs::GetInt("Controll"), type);
    EXPECT_EQ(x->controllType, type);
    EXPECT_TRUE(a->activeSelf());
    x->Steer(true);
    local.Frames(2);
    // True means left, and left is negative.
    EXPECT_EQ(x->SteerInput, -1.f);
    x->Steer(false);
    local.Frames(1);
    EXPECT_EQ(x->SteerInput, 1.f);
    x->SteerRelease();
    local.Frames(1);
    EXPECT_EQ(x->SteerInput, 0.f);
  }
}

// SteerInput is the wheel's angle divided by its maximum: 90 degrees giving 0.45 means a maximum
// of 200.
TEST_F(CarInputTest, WheelTypeSteersFromTheWheel) {
  BuildStarted();
  ci->SetCarInput(1);
  EXPECT_FALSE(arrows->activeSelf());
  EXPECT_TRUE(wheelGroup->activeSelf());
  // Marked as held, because a wheel that nobody holds is put straight in the next frame and the 90
  // degrees would be lost.
  sw->wheelBeingHeld = true;
  sw->wheelAngle = 90.f;
  ci->Steer(true);  // the arrows no longer count
  w.Frames(1);
  EXPECT_FLOAT_EQ(ci->SteerInput, 0.45f);
}

// With the wheel on screen, keys and a stick turn it and the car steers by it; let go, it
// stands straight at once (no spring-back that would depend on the frame rate); a finger on
// the wheel wins over both.
TEST_F(CarInputTest, KeysAndStickTurnTheOnScreenWheelThatSteers) {
  BuildStarted();
  ci->SetCarInput(1);
  // Read from the bindings instead of written as a number, so the test follows the default
  // keyboard amount.
  const float keyAmount = game::Bindings::Get(game::Bindings::kKeyboardSteer);
  input.SetKey("right", true);
  w.Frames(2);
  // The key sets the wheel to a share of its maximum, and dividing by that maximum again gives
  // SteerInput the same share.
  EXPECT_FLOAT_EQ(sw->wheelAngle, keyAmount * sw->maximumSteeringAngle);
  EXPECT_FLOAT_EQ(ci->SteerInput, keyAmount);
  w.Frames(30);
  EXPECT_FLOAT_EQ(ci->SteerInput, keyAmount) << "held, the wheel does not spring back";
  input.SetKey("right", false);
  w.Frames(2);
  EXPECT_EQ(sw->wheelAngle, 0.f);
  EXPECT_EQ(ci->SteerInput, 0.f);

  input.ConnectController(0);
  input.SetControllerAxis("leftx", -0.9f);
  w.Frames(2);
  // Only a bound is checked, so the exact mapping of the stick stays open; the next check ties the
  // car's steering to whatever angle came out.
  EXPECT_LT(sw->wheelAngle, -100.f) << "a stick turns it the other way, in proportion";
  EXPECT_FLOAT_EQ(ci->SteerInput, sw->GetClampedValue());
  // Centred again, so that the last part sets the finger against the key alone.
  input.SetControllerAxis("leftx", 0.f);

  sw->wheelBeingHeld = true;
  sw->wheelAngle = 90.f;
  // Left would give a negative value, so a positive 0.45 proves that the key was ignored.
  input.SetKey("left", true);
  w.Frames(2);
  EXPECT_FLOAT_EQ(ci->SteerInput, 0.45f) << "the finger's wheel";
}

// Checks the filter against its closed form, then the gain of 10 and the clamp. Steering is 10
// times the smoothed sideways reading, limited to the range -1 to 1.
TEST_F(CarInputTest, TiltSteersRightAndReachesFullLockFromATenthOfAG) {
  BuildStarted();
  ci->SetCarInput(2);
  EXPECT_FALSE(arrows->activeSelf());
  EXPECT_FALSE(wheelGroup->activeSelf());
  input.SetTilt(0.1f, 0.f, -1.f);
  // The filter runs on the fixed step: each step moves the reading by a step's time over half
  // a second of the way.
  const double before = w->time().fixedTime;
  w.Frames(2);
  const float h = w->time().fixedDeltaTime;
  // Frames and fixed steps need not match one to one, so the steps are counted from the fixed
  // clock.
  const int steps = static_cast<int>(std::lround((w->time().fixedTime - before) / h));
  // With no step taken, both expected values would be 0 and the checks would prove nothing.
  ASSERT_GT(steps, 0);
  // Each step leaves 1 - h / 0.5 of the remaining way. With a step of 0.02 s that is 0.96, so two
  // steps reach 0.1 * (1 - 0.9216) = 0.00784 and steer by about 0.078.
  const float expected = 0.1f * (1.f - std::pow(1.f - h / 0.5f, static_cast<float>(steps)));
  EXPECT_NEAR(ci->curAc.x, expected, 1e-6f);
  EXPECT_NEAR(ci->SteerInput, 10.f * expected, 1e-5f);
  // Five seconds are ten times the filter's half second, so what is left of the way is far below
  // the tolerance.
  w.Seconds(5);
  EXPECT_NEAR(ci->curAc.x, 0.1f, 1e-4f);
  EXPECT_NEAR(ci->SteerInput, 1.f, 1e-3f) << "the smoothed reading creeps up to 0.1";
  input.SetTilt(0.12f, 0.f, -1.f);
  // One second covers well over half of the step from 0.1 to 0.12. The smoothed value then times
  // 10 is above 1, so the clamp gives exactly 1.
  w.Seconds(1);
  EXPECT_EQ(ci->SteerInput, 1.f) << "past a tenth of a g: full lock, clamped";
  input.SetTilt(-0.3f, 0.f, -1.f);
  w.Seconds(5);
  EXPECT_FLOAT_EQ(ci->SteerInput, -1.f);
}

// ResetAxes stores the raw reading as the zero point and clears the smoothed value, so steering
// starts again from straight while the device keeps its tilt.
TEST_F(CarInputTest, ResetAxesTakesTheCurrentTiltAsLevel) {
  BuildStarted();
  ci->SetCarInput(2);
  input.SetTilt(0.3f, 0.2f, -0.9f);
  w.Seconds(3);
  ASSERT_EQ(ci->SteerInput, 1.f);
  ci->ResetAxes();
  // Exact equality holds because the reading is taken unfiltered; the smoothed one would still be
  // a little short of it.
  EXPECT_EQ(ci->zeroAc, glm::vec3(0.3f, 0.2f, -0.9f));
  EXPECT_EQ(ci->curAc, glm::vec3(0.f));
  w.Seconds(1);
  EXPECT_NEAR(ci->SteerInput, 0.f, 1e-5f);
  // The tilt value is worked out in every control type, steering or not.
  ci->SetCarInput(0);
  input.SetTilt(0.35f, 0.2f, -0.9f);
  w.Seconds(6);
  // The reading counts from the new zero point: 0.35 - 0.3 = 0.05, times the gain of 10 is 0.5.
  // Type 0 leaves this value out of SteerInput.
  EXPECT_NEAR(ci->GetAxisH, 0.5f, 1e-3f);
  EXPECT_EQ(ci->SteerInput, 0.f);
}

// Runs through the default keys one after another. Keys are read once per frame, so each change is
// followed by a frame before its effect is checked.
TEST_F(CarInputTest, KeyboardDrivesTheSameOperations) {
  BuildStarted();
  input.SetKey("up", true);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  input.SetKey("up", false);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 0.f);

  input.SetKey("space", true);
  w.Frames(1);
  EXPECT_EQ(ci->HandBrakeInput, 1.f);
  // The lit lights show that space works as the foot brake, not as the handbrake, which would
  // leave them dark.
  EXPECT_EQ(car->backLights[0]->intensity(), 1.f);
  input.SetKey("space", false);
  w.Frames(1);
  EXPECT_EQ(ci->HandBrakeInput, 0.f);

  // A held R toggles once.
  input.SetKey("r", true);
  w.Frames(5);
  EXPECT_TRUE(ci->ReverseGear);
  input.SetKey("r", false);
  w.Frames(1);
  // W is a second accelerator key beside Up. With reverse engaged by R, it has to take the same
  // path as the pedal, alarm included.
  input.SetKey("w", true);
  w.Frames(1);
  EXPECT_EQ(ci->BrakeInput, -1.f);
  EXPECT_TRUE(alarm->isPlaying());
  input.SetKey("w", false);
  w.Frames(1);
  EXPECT_FALSE(alarm->isPlaying());

  input.SetKey("a", true);
  w.Frames(1);
  EXPECT_EQ(ci->SteerInput, -1.f);
  input.SetKey("a", false);
  // A is let go and Right pressed before the same frame, so steering goes from -1 to 1 without a
  // stop at 0.
  input.SetKey("right", true);
  w.Frames(1);
  EXPECT_EQ(ci->SteerInput, 1.f);
  input.SetKey("right", false);
  w.Frames(1);
  EXPECT_EQ(ci->SteerInput, 0.f);

  input.SetKey("g", true);
  w.Frames(1);
  EXPECT_TRUE(helper->activeSelf());
}

// Keys act when their state changes. If every frame wrote the state of the released keys, it would
// wipe out the 1 that the on-screen pedal has set.
TEST_F(CarInputTest, KeysLeaveTheOnScreenPedalsAloneUntilTheyMove) {
  BuildStarted();
  ci->Throttle();
  w.Frames(10);  // no key is held: the pedal's input stays
  EXPECT_EQ(ci->ThrottleInput, 1.f);
}

// With the arrows in charge, a stick at -0.9 gives a full -1; only the on-screen wheel follows the
// stick in proportion.
TEST_F(CarInputTest, GameControllerDrivesTheSameOperations) {
  BuildStarted();
  input.ConnectController(0);
  input.SetControllerAxis("righttrigger", 1.f);
  input.SetControllerAxis("leftx", -0.9f);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  EXPECT_EQ(ci->SteerInput, -1.f);
  // Trigger, stick and button change before a single frame, so releasing one control and pressing
  // another have to work together.
  input.SetControllerAxis("righttrigger", 0.f);
  input.SetControllerAxis("leftx", 0.1f);  // inside the dead zone: straight
  input.SetControllerButton("b", true);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 0.f);
  EXPECT_EQ(ci->SteerInput, 0.f);
  EXPECT_EQ(ci->HandBrakeInput, 1.f);
  input.SetControllerButton("x", true);
  w.Frames(1);
  EXPECT_TRUE(ci->ReverseGear);
}

TEST_F(CarInputTest, DiagnosticLineWhileEIsHeld) {
  BuildStarted();
  ci->Steer(true);
  ci->ToggleReverse();
  ci->Throttle();
  // Start-up may have logged already; clearing leaves only what the next frames write.
  engine::Log::ClearCaptured();
  w.Frames(1);
  EXPECT_FALSE(engine::Log::Contains("SteerInput: "));
  input.SetKey("e", true);
  w.Frames(1);
  // The text must match to the letter, uneven spaces and the capital T of True included. In
  // reverse the pedal shows as BrakeInput -1 with ThrottleInput 0.
  EXPECT_TRUE(engine::Log::Contains(
      "SteerInput: -1 ThrottleInput : 0BrakeInput: -1 HandBrakeInput : 0 isReverseTemp : True"));
}

TEST(CarInputFormat, NumbersPrintAsTheirShortestText) {
  struct Case {
    float v;
    const char* text;
  };
  // Negative zero has to print without its sign, and 0.45 and 0.4343 without the extra digits of
  // their float values.
  const Case cases[] = {{0.f, "0"}, {-0.f, "0"}, {1.f, "1"}, {-1.f, "-1"}, {0.45f, "0.45"}, {0.4343f, "0.4343"}};
  for (const auto& c : cases) EXPECT_EQ(CarInput::FormatNumber(c.v), c.text) << c.v;
}

}  // namespace

// The fixture's unnamed namespace is closed here, but its names stay visible to the rest of this
// source file.
TEST_F(CarInputTest, AReboundKeyDrivesAndTheOldOneDoesNothing) {
  BuildStarted();
  ASSERT_TRUE(game::Bindings::Set(game::Action::Accelerate, game::BindSlot::Key, "i").ok);
  // Up stays held from here on, so the throttle that appears later can come only from the new key.
  input.SetKey("up", true);
  w.Frames(2);
  EXPECT_EQ(ci->ThrottleInput, 0.f);
  input.SetKey("i", true);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 1.f);
  input.SetKey("i", false);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 0.f);
  // Back to the defaults, Up drives again.
  game::Bindings::ResetAll();
  // Up has been down all along, so it is lifted for a frame to make the next press a fresh change.
  input.SetKey("up", false);
  w.Frames(1);
  input.SetKey("up", true);
  w.Frames(1);
  EXPECT_EQ(ci->ThrottleInput, 1.f);
}

TEST_F(CarInputTest, SteeringSettingsOfKeyboardAndTiltTakeEffect) {
  BuildStarted();
  // The setting scales a key's full lock, so left gives -0.4 where it would otherwise give -1.
  game::Bindings::Set(game::Bindings::kKeyboardSteer, 0.4f);
  input.SetKey("left", true);
  w.Frames(1);
  EXPECT_FLOAT_EQ(ci->SteerInput, -0.4f);
  input.SetKey("left", false);
  w.Frames(1);
  EXPECT_EQ(ci->SteerInput, 0.f);

  // Tilt: a steady 0.05 g sideways is half lock at gain 10, full lock at 20.
  ci->SetCarInput(2);
  input.SetTilt(0.05f, 0.f, -1.f);
  w.Seconds(6);
  EXPECT_NEAR(ci->SteerInput, 0.5f, 1e-3f);
  game::Bindings::Set(game::Bindings::kTiltSteer, 20.f);
  // The gain is applied after the smoothing. The reading has settled at 0.05, so one frame is
  // enough to go from 0.5 to 0.05 * 20 = 1.
  w.Frames(1);
  EXPECT_NEAR(ci->SteerInput, 1.f, 1e-3f);
}
