/*
 * Drives the UI with simulated mouse and touch input and checks which elements hear it: clicks,
 * press tints and sprites, drags, sliders and toggles. Elements are placed relative to the canvas
 * centre, while pointers use screen pixels with y counting up, so an element at {0, 0} is pressed
 * at (640, 360). The mouse tests read most results straight after a mouse helper, but injected
 * touches are followed by Frame() before anything is checked. Results reach the tests through
 * listeners that write to counters and logs owned by the test, which must outlive the input that
 * fires them.
 */
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/render/Texture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::EventTriggerType;
using engine::PointerEventData;
using engine::TouchPhase;
using uitest::UIFixture;

class PointerTest : public UIFixture {
 protected:
  // The button is 100 by 60 around pos, so at {0, 0} it covers x 590 to 690 and y 330 to 390. The
  // listener keeps the raw clicks pointer, and the count is never reset here.
  engine::Button* MakeButton(const char* name, glm::vec2 pos, int* clicks) {
    auto* o = MakeImage(name, {100, 60}, pos);
    auto* b = o->AddComponent<engine::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // An element whose trigger logs "down", "up", "begin", "drag", "end" and "click" events.
  engine::EventTrigger* MakeLoggedTrigger(const char* name, glm::vec2 pos, std::vector<std::string>* log,
                                          std::vector<PointerEventData>* drags = nullptr) {
    // At 120 by 120, an element at {0, 0} covers x 580 to 700 and y 300 to 420. The drag tests
    // depend on these edges to decide whether a release lands on it.
    auto* o = MakeImage(name, {120, 120}, pos);
    auto* t = o->AddComponent<engine::EventTrigger>();
    t->AddListener(EventTriggerType::PointerDown, [log](PointerEventData&) { log->push_back("down"); });
    t->AddListener(EventTriggerType::PointerUp, [log](PointerEventData&) { log->push_back("up"); });
    t->AddListener(EventTriggerType::PointerClick, [log](PointerEventData&) { log->push_back("click"); });
    t->AddListener(EventTriggerType::BeginDrag, [log](PointerEventData&) { log->push_back("begin"); });
    t->AddListener(EventTriggerType::Drag, [log, drags](PointerEventData& e) {
      log->push_back("drag");
      // Stores a copy of the event, so each drag's delta and position can be checked after the
      // gesture has ended.
      if (drags) drags->push_back(e);
    });
    t->AddListener(EventTriggerType::EndDrag, [log](PointerEventData&) { log->push_back("end"); });
    return t;
  }
};

TEST_F(PointerTest, ButtonClicksOnlyWhenPressAndReleaseLandOnIt) {
  int clicks = 0;
  MakeButton("Play", {0, 0}, &clicks);
  // alsoOn is 30 right of and 10 above the centre, inside the half sizes of 50 and 30, so a
  // release need not hit the exact point of the press.
  const glm::vec2 on{640, 360}, off{900, 100}, alsoOn{670, 370};
  struct Case {
    const char* what;
    glm::vec2 press, via, release;
    int clicks;
  } cases[] = {
      {"down and up on it", on, on, on, 1},
      {"down on it, up elsewhere", on, off, off, 0},
      {"down elsewhere, up on it", off, on, on, 0},
      {"wanders off and comes back", on, off, alsoOn, 1},
  };
  for (auto& c : cases) {
    // One button serves all the cases, so the count starts again for each.
    clicks = 0;
    MouseDown(c.press);
    MouseMove(c.via);
    MouseUp(c.release);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(PointerTest, ClickOnAChildLabelReachesTheButton) {
  int clicks = 0;
  auto* b = MakeButton("Play", {0, 0}, &clicks);
  auto* label = tw->CreateGameObject("Label", b->transform());
  // The label covers the whole button and so lies over the press point; the click still has to
  // arrive at the Button on its parent.
  label->AddComponent<engine::RectTransform>()->Stretch();
  label->AddComponent<engine::Text>()->setText("PLAY");
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, DisabledOrBlockedButtonsDoNotClick) {
  int clicks = 0;
  auto* b = MakeButton("Buy", {0, 0}, &clicks);
  b->setInteractable(false);
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_EQ(clicks, 0) << "not interactable";
  b->setInteractable(true);
  auto* group = canvasObject->AddComponent<engine::CanvasGroup>();
  // The group is on the canvas object and the button's own flag is true again, so only the group
  // can stop this click.
  group->interactable = false;
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_EQ(clicks, 0) << "page not interactable";
  group->interactable = true;
  MouseDown({640, 360});
  MouseUp({640, 360});
  // The counter is not reset between the three attempts, so 1 also confirms that the first two
  // added nothing.
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, PressedButtonIsTintedUntilReleased) {
  int clicks = 0;
  auto* b = MakeButton("Play", {0, 0}, &clicks);
  auto* img = b->GetComponent<engine::Image>();
  MouseDown({640, 360});
  EXPECT_EQ(img->tint(), b->colors.pressed);
  MouseUp({640, 360});
  EXPECT_NE(img->tint(), b->colors.pressed);
  b->setInteractable(false);
  Frame();
  EXPECT_EQ(img->tint(), b->colors.disabled);
}

TEST_F(PointerTest, ButtonWithSpritesPerStateShowsTheSpriteOfItsState) {
  int clicks = 0;
  auto* b = MakeButton("Play", {0, 0}, &clicks);
  auto* img = b->GetComponent<engine::Image>();
  auto normal = std::make_shared<engine::Texture>(4, 4);
  auto pressed = std::make_shared<engine::Texture>(4, 4);
  auto disabled = std::make_shared<engine::Texture>(4, 4);
  // The second entry stays null. After the release the pointer is still over the button, and the
  // normal sprite is expected there. Sprites are compared by pointer, so three textures of equal
  // size remain distinct.
  b->spriteState = {normal, nullptr, pressed, disabled};
  Frame();
  EXPECT_EQ(img->sprite, normal);
  MouseDown({640, 360});
  EXPECT_EQ(img->sprite, pressed);
  MouseUp({640, 360});
  EXPECT_EQ(img->sprite, normal);
  EXPECT_EQ(clicks, 1);
  b->setInteractable(false);
  Frame();
  EXPECT_EQ(img->sprite, disabled);
}

TEST_F(PointerTest, OnePedalHeldWhileAnotherFingerUsesAButton) {
  std::vector<std::string> pedal;
  MakeLoggedTrigger("Throttle", {400, -200}, &pedal);
  int cameraClicks = 0;
  MakeButton("Camera", {-400, 200}, &cameraClicks);
  // Centre plus offset: 640 + 400 and 360 - 200 give (1040, 160) for the pedal, and 640 - 400 and
  // 360 + 200 give (240, 560) for the button.
  glm::vec2 pedalAt{1040, 160}, cameraAt{240, 560};

  input.InjectTouch(0, TouchPhase::Began, pedalAt);
  Frame();
  EXPECT_EQ(pedal, (std::vector<std::string>{"down"}));
  input.InjectTouch(1, TouchPhase::Began, cameraAt);
  Frame();
  input.InjectTouch(1, TouchPhase::Ended, cameraAt);
  Frame();
  EXPECT_EQ(cameraClicks, 1);
  EXPECT_EQ(pedal, (std::vector<std::string>{"down"})) << "the pedal is still held";
  input.InjectTouch(0, TouchPhase::Ended, pedalAt);
  Frame();
  // The click follows the release because finger 0 lifted where it pressed; the other finger's
  // whole tap left this press untouched.
  EXPECT_EQ(pedal, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerTest, TwoFingersOnTwoButtonsClickEach) {
  int left = 0, right = 0;
  MakeButton("Left", {-300, 0}, &left);
  MakeButton("Right", {300, 0}, &right);
  input.InjectTouch(0, TouchPhase::Began, {340, 360});
  input.InjectTouch(1, TouchPhase::Began, {940, 360});
  Frame();
  // Finger 0 slides off its button before lifting; finger 1 stays.
  input.InjectTouch(0, TouchPhase::Moved, {640, 600});
  Frame();
  // Both fingers lift in the same frame, so each release must be matched to its own press. Finger
  // 1 has drifted by (5, 2) but is still on its button, which covers x 890 to 990.
  input.InjectTouch(0, TouchPhase::Ended, {640, 600});
  input.InjectTouch(1, TouchPhase::Ended, {945, 362});
  Frame();
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
}

TEST_F(PointerTest, CanceledTouchReleasesWithoutClicking) {
  std::vector<std::string> log;
  MakeLoggedTrigger("Brake", {0, 0}, &log);
  input.InjectTouch(4, TouchPhase::Began, {640, 360});
  Frame();
  // The cancel comes at the very point of the press, where an ordinary lift would click, so the
  // phase alone makes the difference.
  input.InjectTouch(4, TouchPhase::Canceled, {640, 360});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerTest, PedalHiddenWhileHeldStillHearsTheRelease) {
  std::vector<std::string> log;
  auto* t = MakeLoggedTrigger("Throttle", {0, 0}, &log);
  input.InjectTouch(0, TouchPhase::Began, {640, 360});
  Frame();
  // The log is read only after the finger lifts, so the test fixes that one "up" arrives, not
  // whether it comes at the hiding or at the lift.
  t->gameObject()->SetActive(false);  // a page opened over the controls
  Frame();
  input.InjectTouch(0, TouchPhase::Ended, {640, 360});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"})) << "no click on a hidden element, but the pedal lets go";
}

TEST_F(PointerTest, EventTriggerDragStartsPastTheThresholdWithPerMoveDeltas) {
  std::vector<std::string> log;
  std::vector<PointerEventData> drags;
  MakeLoggedTrigger("Wheel", {0, 0}, &log, &drags);
  input.InjectTouch(0, TouchPhase::Began, {640, 360});
  Frame();
  input.InjectTouch(0, TouchPhase::Moved, {645, 360});  // within the 10 pixel threshold
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down"}));
  // Now about 20.6 pixels from the press, past the threshold, so this one move yields both "begin"
  // and the first "drag".
  input.InjectTouch(0, TouchPhase::Moved, {660, 365});
  Frame();
  input.InjectTouch(0, TouchPhase::Moved, {660, 365});  // no movement: no drag event
  Frame();
  input.InjectTouch(0, TouchPhase::Moved, {720, 290});  // leaves the element: still its drag
  Frame();
  input.InjectTouch(0, TouchPhase::Ended, {720, 290});
  Frame();
  // The release at (720, 290) is outside the element, so there is no "click"; "end" comes after
  // "up".
  EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
  ASSERT_EQ(drags.size(), 2u);
  // The delta runs from the previous position, not from the press: 660 - 645 = 15 and 365 - 360 =
  // 5. The move that stayed within the threshold is not added in.
  EXPECT_EQ(drags[0].delta, glm::vec2(15, 5));
  EXPECT_EQ(drags[0].position, glm::vec2(660, 365));
  EXPECT_EQ(drags[0].pressPosition, glm::vec2(640, 360));
  EXPECT_EQ(drags[0].pointerId, 0);
  EXPECT_TRUE(drags[0].dragging);
  // Measured from (660, 365): 720 - 660 = 60 and 290 - 365 = -75.
  EXPECT_EQ(drags[1].delta, glm::vec2(60, -75));
}

TEST_F(PointerTest, MouseDragReportsTheMousePointer) {
  std::vector<std::string> log;
  std::vector<PointerEventData> drags;
  MakeLoggedTrigger("Orbit", {0, 0}, &log, &drags);
  MouseDown({640, 360});
  MouseMove({600, 360});
  MouseUp({600, 360});
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].pointerId, PointerEventData::kMouse);
  EXPECT_EQ(drags[0].delta, glm::vec2(-40, 0));
  // Here the release at x 600 is still on the element, whose left edge is at 580, so a click is
  // sent even after a drag, between "up" and "end".
  EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));
}

class SliderTest : public PointerTest {
 protected:
  // The objects are built in the constructor, so the base fixture's world and canvas must already
  // exist once its own constructor is done.
  SliderTest() {
    // A 400-wide slider at the centre with a fill and a handle over its whole length.
    auto* o = MakeImage("Slider", {400, 40});
    slider = o->AddComponent<engine::Slider>();
    auto* fill = MakeImage("Fill", {0, 0}, {0, 0}, o);
    // With the fill out of raycasts, a press on the filled part goes to the slider behind it.
    fill->GetComponent<engine::Image>()->raycastTarget = false;
    RT(fill)->Stretch();
    auto* area = tw->CreateGameObject("Handle Area", o->transform());
    area->AddComponent<engine::RectTransform>()->Stretch();
    auto* handle = MakeImage("Handle", {20, 40}, {0, 0}, area);
    slider->setFillRect(RT(fill));
    slider->setHandleRect(RT(handle));
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
  }
  // Screen x of a fraction along the bar: its left edge is 640 - 200 = 440, so 0.25 gives 540.
  // Fractions above 1 lie beyond the right end.
  float XAt(float fraction) const { return 440.f + 400.f * fraction; }
  engine::Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, PressJumpsAndDragFollowsThePointer) {
  slider->setMaxValue(100.f);
  // Drops anything heard during the setup, so the count below covers pointer changes alone.
  heard.clear();
  // At value 0 the handle covers x 430 to 450, so a press at 540 misses it and the value jumps.
  MouseDown({XAt(0.25f), 360});
  EXPECT_NEAR(slider->value(), 25.f, 1e-3);
  MouseMove({XAt(0.75f), 400});  // off the bar vertically still drags along it
  EXPECT_NEAR(slider->value(), 75.f, 1e-3);
  MouseMove({XAt(1.5f), 360});
  EXPECT_FLOAT_EQ(slider->value(), 100.f);
  MouseUp({XAt(1.5f), 360});
  // The three changes are 25, 75 and 100; releasing at the last position adds none.
  EXPECT_EQ(heard.size(), 3u);
  // The fill reaches the value and the handle sits on it.
  EXPECT_EQ(slider->fillRect()->anchorMax(), glm::vec2(1, 1));
  // Corner 0 supplies the left edge: the 20-wide handle is centred on the end of the bar at 840,
  // so it starts at 830.
  EXPECT_NEAR(slider->handleRect()->GetWorldCorners()[0].x, XAt(1.f) - 10.f, 1e-3);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJump) {
  slider->setValue(0.5f);
  // The handle has to be laid out at the middle before the press, or the press would not land on
  // it.
  Frame();
  heard.clear();
  MouseDown({XAt(0.5f) + 8.f, 360});  // on the handle, a little right of its centre
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // The grab offset of 8 pixels is kept, so moving 40 of 400 pixels adds 0.1. Taking the pointer's
  // own position would give 248 / 400 = 0.62.
  MouseMove({XAt(0.6f) + 8.f, 360});
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4);
  MouseUp({XAt(0.6f) + 8.f, 360});
}

TEST_F(SliderTest, WholeNumbersAndClamping) {
  slider->setWholeNumbers(true);
  slider->setMaxValue(10.f);
  heard.clear();
  struct Case {
    float set, expected;
  } cases[] = {{3.4f, 3.f}, {3.6f, 4.f}, {-5.f, 0.f}, {10.4f, 10.f}, {12.f, 10.f}, {NAN, 0.f}};
  for (auto& c : cases) {
    // The cases share one slider, so their order matters: 12 clamps to the 10 already set and is
    // not heard, while NAN then changes 10 to 0 and is.
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set;
  }
  EXPECT_EQ(heard, (std::vector<float>{3.f, 4.f, 0.f, 10.f, 0.f})) << "only real changes are heard";
  MouseDown({XAt(0.33f), 360});
  // 0.33 of 10 is 3.3 and rounds to 3; the drag to 0.68 gives 6.8 and rounds to 7.
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
  MouseMove({XAt(0.68f), 360});
  EXPECT_FLOAT_EQ(slider->value(), 7.f);
  MouseUp({XAt(0.68f), 360});
}

TEST_F(SliderTest, LoadingBarFilledInStepsStopsAtItsMaximum) {
  slider->setMaxValue(100.f);
  slider->SetValueWithoutNotify(0.f);
  int steps = 0;
  // The step limit ends the loop if the value ever stalls below the maximum.
  while (slider->value() < 100.f && steps < 1000) {
    slider->setValue(slider->value() + 0.8f);
    ++steps;
  }
  EXPECT_FLOAT_EQ(slider->value(), 100.f);
  // 125 steps of 0.8 make 100, so rounding gathered over the additions must not cost an extra
  // step.
  EXPECT_EQ(steps, 125);
}

TEST_F(SliderTest, NotInteractableSliderIgnoresThePointer) {
  slider->setInteractable(false);
  MouseDown({XAt(0.8f), 360});
  MouseMove({XAt(0.9f), 360});
  MouseUp({XAt(0.9f), 360});
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
  // The list is not cleared in this test, so building the slider and disabling it must be silent
  // too.
  EXPECT_TRUE(heard.empty());
}

TEST_F(PointerTest, ToggleFlipsShowsItsCheckAndTellsListeners) {
  auto* o = MakeImage("Night", {60, 60});
  auto* toggle = o->AddComponent<engine::Toggle>();
  auto* check = MakeImage("Check", {40, 40}, {0, 0}, o);
  // The check covers the middle of the toggle, where the presses land, so it is kept out of
  // raycasts.
  check->GetComponent<engine::Image>()->raycastTarget = false;
  toggle->setGraphic(check->GetComponent<engine::Image>());
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

  EXPECT_TRUE(toggle->isOn());
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->GetComponent<engine::Image>()->enabled());
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->GetComponent<engine::Image>()->enabled());
  toggle->setIsOn(true);  // no change, no call
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->GetComponent<engine::Image>()->enabled());
  // Only the two clicks are heard: the silent setter still hides the check but calls no listener.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(PointerTest, ListenerThatDestroysItsButtonIsSafe) {
  int clicks = 0;
  auto* b = MakeButton("Close", {0, 0}, &clicks);
  // This destroys the button while its own click is being delivered, so b must not be used after
  // the release.
  b->onClick.AddListener([&] { tw->Destroy(b->gameObject()); });
  b->onClick.AddListener([&] { ++clicks; });
  MouseDown({640, 360});
  MouseUp({640, 360});
  Frame();
  // One count comes from the listener MakeButton added and one from the listener after the
  // destroying one, so the remaining listeners still run.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ui.Raycast(tw.world(), {640, 360}), nullptr);
  MouseDown({640, 360});
  MouseUp({640, 360});
  EXPECT_EQ(clicks, 2);
}
