// The on-screen steering wheel: pointer angles, dragging on either half, the dead centre,
// the lock, spring-back and the drawn rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/vehicle/SteeringWheel.h"
#include "support/TestWorld.h"

namespace {

using engine::EventTrigger;
using engine::PointerEventData;
using game::SteeringWheel;

// A 200-pixel wheel centred at (640, 200) on screen.
class SteeringWheelTest : public ::testing::Test {
 protected:
  // Only builds the objects. The wheel hooks itself to the image on the first frame, so between
  // SetUp and Start() a test can still check for a missing event trigger or add one of its own.
  void SetUp() override {
    engine::World::BuildScope scope(w.world());
    element = w->CreateGameObject("SteeringWheelImage");
    auto* rect = element->AddComponent<engine::RectTransform>();
    rect->setSizeDelta({200.f, 200.f});
    element->transform()->setPosition({640.f, 200.f, 0.f});
    auto* image = element->AddComponent<engine::Image>();
    sw = w->CreateGameObject("Wheel")->AddComponent<SteeringWheel>();
    sw->UI_Element = image;
  }
  // Must come before Press, Drag or Release unless the test added a trigger itself: Pointer calls
  // through trigger() without a null check.
  void Start() { w.Frames(1); }
  EventTrigger* trigger() { return element->GetComponent<EventTrigger>(); }
  // Fires a pointer event at centre + offset through the element's event trigger.
  void Pointer(void (EventTrigger::*fn)(PointerEventData&), glm::vec2 offset) {
    // The handler is called directly on the trigger, so the offset may lie anywhere, on the wheel
    // or off it, without any hit testing deciding whether the event arrives.
    PointerEventData e;
    e.position = glm::vec2(640.f, 200.f) + offset;
    (trigger()->*fn)(e);
  }
  void Press(glm::vec2 o) { Pointer(&EventTrigger::OnPointerDown, o); }
  void Drag(glm::vec2 o) { Pointer(&EventTrigger::OnDrag, o); }
  void Release(glm::vec2 o) { Pointer(&EventTrigger::OnPointerUp, o); }

  testsupport::TestWorld w;
  engine::GameObject* element = nullptr;
  SteeringWheel* sw = nullptr;
};

TEST_F(SteeringWheelTest, StartWiresTheElementAndFindsTheCentre) {
  // Null here proves that the trigger found after Start() was added by the wheel and not by SetUp.
  ASSERT_EQ(trigger(), nullptr);
  Start();
  ASSERT_NE(trigger(), nullptr);
  EXPECT_EQ(sw->rectT.get(), element->GetComponent<engine::RectTransform>());
  EXPECT_EQ(sw->centerPoint, glm::vec2(640.f, 200.f));
  Press({0.f, 100.f});
  EXPECT_TRUE(sw->wheelBeingHeld);
}

TEST_F(SteeringWheelTest, AnExistingTriggerKeepsItsEntries) {
  auto* t = element->AddComponent<EventTrigger>();
  int clicks = 0;
  // The listener goes in before the wheel starts, so the single press below has to reach both this
  // counter and the wheel's own handler on the same trigger.
  t->AddListener(engine::EventTriggerType::PointerDown, [&](PointerEventData&) { ++clicks; });
  Start();
  EXPECT_EQ(trigger(), t);
  Press({0.f, 100.f});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(sw->wheelBeingHeld);
}

TEST_F(SteeringWheelTest, PointerAngleIsUnsignedFromStraightUp) {
  Start();
  struct Case {
    glm::vec2 offset;
    float angle;
  };
  // Left and right both give 90, so the angle alone cannot tell which way the wheel turns; the
  // drag needs the pointer's side for that. The exact centre has no direction and must give 0, not
  // NaN.
  const Case cases[] = {{{0, 50}, 0.f},   {{50, 0}, 90.f},     {{-50, 0}, 90.f}, {{0, -50}, 180.f},
                        {{50, 50}, 45.f}, {{-50, -50}, 135.f}, {{0, 0}, 0.f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(sw->PointerAngle(sw->centerPoint + c.offset), c.angle, 1e-3f) << c.offset.x << "," << c.offset.y;
  }
}

TEST_F(SteeringWheelTest, DraggingTurnsTheWheelByTheSideOfThePointer) {
  struct Case {
    const char* what;
    glm::vec2 from, to;
    float angle;
  };
  // A growing angle adds on the right half and subtracts on the left. The points at x = 1 stay
  // just inside the right half, because x = 0 counts as left; (1, -80) lies at 179.28 degrees, so
  // that drag turns 89.28, within the tolerance of 1.
  const Case cases[] = {
      {"right half, top to right", {0, 80}, {80, 0}, 90.f},
      {"left half, top to left", {0, 80}, {-80, 0}, -90.f},
      {"right half, right to bottom", {80, 0}, {1, -80}, 90.f},
      {"right half, back up", {80, 0}, {1, 80}, -90.f},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No frame runs inside this loop, so the released wheel has no time to spring back and the
    // angle of the previous case would carry over.
    sw->wheelAngle = 0.f;
    Press(c.from);
    Drag(c.to);
    EXPECT_NEAR(sw->wheelAngle, c.angle, 1.f);
    Release(c.to);
  }
}

TEST_F(SteeringWheelTest, QuarterTurnRightGivesAboutHalfTheLock) {
  Start();
  Press({0.f, 90.f});
  // Two steps of 45 degrees each, showing that moves add up from the last pointer angle and not
  // from the place of the press.
  Drag({60.f, 60.f});
  Drag({90.f, 0.f});
  EXPECT_NEAR(sw->GetAngle(), 90.f, 1e-3f);
  // 90 degrees out of a full lock of 200 is 0.45.
  EXPECT_NEAR(sw->GetClampedValue(), 0.45f, 1e-5f);
}

TEST_F(SteeringWheelTest, NearTheCentreTheWheelDoesNotTurn) {
  Start();
  Press({0.f, 80.f});
  Drag({15.f, 0.f});  // 15 px from the centre, angle 90
  EXPECT_EQ(sw->wheelAngle, 0.f);
  EXPECT_NEAR(sw->wheelPrevAngle, 90.f, 1e-3f) << "the angle is still taken for the next move";
  // Had the move near the centre not updated the previous angle, this drag would count from 0 and
  // give -180.
  Drag({0.f, -80.f});  // far again, angle 180: counts from the 90 just seen
  EXPECT_NEAR(sw->wheelAngle, -90.f, 0.05f) << "x at the centre counts as the left half";
}

TEST_F(SteeringWheelTest, TheWheelStopsAtFullLock) {
  Start();
  Press({0.f, 80.f});
  // 190 plus the quarter turn would be 280, which is cut to 200. The next drag pushes on by
  // another 89.28 and changes nothing.
  sw->wheelAngle = 190.f;
  Drag({80.f, 0.f});
  EXPECT_EQ(sw->wheelAngle, 200.f);
  Drag({1.f, -80.f});
  EXPECT_EQ(sw->wheelAngle, 200.f);
  // The excess is not remembered: 200 - 89.28 = 110.72, with no slack to unwind first.
  Drag({80.f, 0.f});  // turning back from the lock starts at once
  EXPECT_NEAR(sw->wheelAngle, 200.f - 89.28f, 0.05f);
  // Pressing again takes the pointer angle back to 0. Without it the previous angle would still be
  // 90, the drag to the left would count as no change, and the wheel would stay at -190.
  Press({0.f, 80.f});
  sw->wheelAngle = -190.f;
  Drag({-80.f, 0.f});
  EXPECT_EQ(sw->wheelAngle, -200.f);
}

TEST_F(SteeringWheelTest, ReleasedWheelSpringsBackInHalfASecondWithoutOvershoot) {
  Start();
  for (float start : {100.f, -100.f}) {
    SCOPED_TRACE(start);
    Press({0.f, 80.f});
    sw->wheelAngle = start;
    w.Frames(10);
    EXPECT_EQ(sw->wheelAngle, start) << "held: no spring";
    Release({0.f, 80.f});  // same spot: the release drag adds nothing
    EXPECT_FALSE(sw->wheelBeingHeld);
    int frames = 0;
    float last = std::fabs(sw->wheelAngle);
    // The limit of 100 frames ends the loop if the wheel never reaches exactly zero; the frame
    // count check below then fails.
    while (sw->wheelAngle != 0.f && frames < 100) {
      w.Frames(1);
      ++frames;
      ASSERT_LE(std::fabs(sw->wheelAngle), last);
      // The product turns negative only if the wheel has passed to the other side of its start;
      // the last frame, landing on 0, is allowed.
      ASSERT_GE(sw->wheelAngle * start, 0.f) << "crossed zero";
      last = std::fabs(sw->wheelAngle);
    }
    // 200 degrees per second: 0.5 s, that is 30 frames, give or take rounding.
    EXPECT_GE(frames, 30);
    // The extra frame covers a tiny remainder left after 30 subtractions.
    EXPECT_LE(frames, 31);
  }
}

TEST_F(SteeringWheelTest, ImageTurnsClockwiseForAPositiveAngle) {
  Start();
  Press({0.f, 80.f});
  // The wheel is still held, so the spring leaves the 45 alone during the frame that draws it.
  sw->wheelAngle = 45.f;
  w.Frames(1);
  const glm::vec3 e = element->transform()->localEulerAngles();
  // A clockwise turn is negative about z, and -45 reads back as 315.
  EXPECT_NEAR(e.z, 315.f, 1e-3f);
  // The centre measured from the turned rectangle is the same point.
  EXPECT_NEAR(sw->ComputeCenter().x, 640.f, 1e-3f);
  EXPECT_NEAR(sw->ComputeCenter().y, 200.f, 1e-3f);
}

}  // namespace
