/*
 * Checks the orbit camera: angle clamping, the delayed pick-up of the vehicle, turning by finger
 * or mouse, zooming by wheel or pinch, and the component that switches dragging on and off. Input
 * is injected into a simulated input system and takes effect when a frame runs, so tests inject,
 * step, then compare x (yaw), y (pitch), distance and the camera's position. The orbit needs both
 * a vehicle and canDrag, so the fixture first runs 0.35 s and the tests that expect movement set
 * canDrag.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraMove.h"
#include "game/camera/DragCamera.h"
#include "support/TestWorld.h"

using engine::TouchPhase;
using game::CameraMove;

namespace {

// One turn is added or taken off only beyond 360 either way, then the range applies. 420 becomes
// 60 and fits 10..80; -300 is not below -360, so it is clamped to 10 rather than turned into 60.
// Exactly 360 and -360 are left as they are.
TEST(ClampAngle, WrapsOnceBeyondAFullTurnThenClamps) {
  const struct {
    float angle, min, max, expected;
  } cases[] = {
      {45.f, 10.f, 80.f, 45.f},   {90.f, 10.f, 80.f, 80.f},     {5.f, 10.f, 80.f, 10.f},
      {420.f, 10.f, 80.f, 60.f},  {-300.f, 10.f, 80.f, 10.f},   {-370.f, -360.f, 360.f, -10.f},
      {370.f, 0.f, 360.f, 10.f},  {360.f, 0.f, 360.f, 360.f},   {-360.f, -360.f, 0.f, -360.f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(CameraMove::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in [" << c.min << ", " << c.max << "]";
  }
}

// A vehicle at the origin and the orbit camera looking at it, with scripted input.
class Orbit : public ::testing::Test {
 protected:
  Orbit() {
    w_->AddSystem(&input_);
    vehicle_ = w_->CreateGameObject("Car");
    vehicle_->setTag("Player");
    vehicle_->transform()->setPosition({2.f, 0.f, 3.f});
    auto* o = w_->CreateGameObject("OrbitCamera");
    o->setTag("Camera4");
    // Set before the first frame, because start-up copies these angles: the pitch of 30 into y and
    // the yaw of 45 into x.
    o->transform()->setEulerAngles({30.f, 45.f, 0.f});
    o->AddComponent<engine::Camera>();
    move_ = o->AddComponent<CameraMove>();
    move_->distance = 1.f;
    w_.Seconds(0.35);  // the vehicle is taken 0.3 s after start
  }
  engine::Transform* cam() { return move_->transform(); }
  float Range() { return glm::distance(cam()->position(), vehicle_->transform()->position()); }
  void Touch(int finger, TouchPhase phase, glm::vec2 pos) { input_.InjectTouch(finger, phase, pos); }

  engine::InputSystem input_;
  testsupport::TestWorld w_;
  engine::GameObject* vehicle_ = nullptr;
  CameraMove* move_ = nullptr;
};

TEST_F(Orbit, StartTakesTheCameraAnglesAndLaterTheVehicle) {
  EXPECT_NEAR(move_->x, 45.f, 1e-3f);
  EXPECT_NEAR(move_->y, 30.f, 1e-3f);
  ASSERT_TRUE(move_->target);
  EXPECT_EQ(move_->target.get(), vehicle_);

  // A second world shows the wait itself: no target at 0.25 s, one at 0.35 s. Its camera object
  // also has a rigid body, whose rotation start-up freezes.
  testsupport::TestWorld w;
  auto* o = w->CreateGameObject("Orbit");
  auto* body = o->AddComponent<engine::RigidBody>();
  auto* m = o->AddComponent<CameraMove>();
  w->CreateGameObject("Car")->setTag("Player");
  w.Seconds(0.25);
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_FALSE(m->target) << "still waiting";
  w.Seconds(0.1);
  EXPECT_TRUE(m->target);
}

TEST_F(Orbit, WhileDragIsOffNothingMovesNotEvenTheDistanceClamp) {
  move_->distance = 7.f;  // far outside 0.5..1.5
  const glm::vec3 pos = cam()->position();
  const glm::quat rot = cam()->rotation();
  input_.Scroll(3.f);
  Touch(0, TouchPhase::Began, {100, 100});
  w_.Frames(1);
  Touch(0, TouchPhase::Moved, {300, 20});
  w_.Frames(1);
  input_.SetMouseButton(0, true);
  input_.SetMouse({500, 500});
  w_.Frames(2);
  EXPECT_EQ(move_->distance, 7.f);
  EXPECT_NEAR(move_->x, 45.f, 1e-3f);
  EXPECT_NEAR(move_->y, 30.f, 1e-3f);
  // Exact comparison is meant: with dragging off the pose is not recalculated, so not even
  // rounding may alter it.
  EXPECT_EQ(cam()->position(), pos);
  EXPECT_EQ(cam()->rotation(), rot);
}

TEST_F(Orbit, WithDragOnTheCameraSitsAtItsDistanceFromTheVehicleEveryFrame) {
  move_->canDrag = true;
  move_->distance = 7.f;
  w_.Frames(1);
  EXPECT_FLOAT_EQ(move_->distance, 1.5f) << "clamped even with no input";
  EXPECT_NEAR(Range(), 1.5f, 1e-4f);
  const glm::vec3 toVehicle = glm::normalize(vehicle_->transform()->position() - cam()->position());
  EXPECT_GT(glm::dot(cam()->forward(), toVehicle), 0.9999f) << "looks at the vehicle";

  vehicle_->transform()->setPosition({-4.f, 1.f, 10.f});
  w_.Frames(1);
  EXPECT_NEAR(Range(), 1.5f, 1e-4f) << "default speed 5 jumps straight to the new place";

  move_->cameraSpeed = 0;
  const glm::vec3 held = cam()->position();
  vehicle_->transform()->setPosition({0.f, 0.f, 0.f});
  w_.Frames(1);
  EXPECT_EQ(cam()->position(), held) << "speed 0 leaves it where it was";
}

TEST_F(Orbit, OneFingerTurnsYawAndPitchAndPitchStopsAtItsLimits) {
  move_->canDrag = true;
  Touch(0, TouchPhase::Began, {400, 300});
  w_.Frames(1);
  Touch(0, TouchPhase::Moved, {410, 302});
  w_.Frames(1);
  // 10 pixels right turn the yaw by 10 × 175 × 0.02 = 35, to 80; 2 pixels up lower the pitch by 2
  // × 75 × 0.02 = 3, to 27.
  EXPECT_NEAR(move_->x, 45.f + 10.f * 175.f * 0.02f, 1e-3f);
  EXPECT_NEAR(move_->y, 30.f - 2.f * 75.f * 0.02f, 1e-3f);

  // Dragging down a long way would tip the camera past 80 degrees.
  Touch(0, TouchPhase::Moved, {410, 100});
  // 202 pixels down add 303 to the pitch of 27, and the resulting 330 is cut to 80.
  w_.Frames(1);
  EXPECT_FLOAT_EQ(move_->y, 80.f);
  EXPECT_NEAR(cam()->eulerAngles().x, 80.f, 1e-2f);
  EXPECT_GT(cam()->position().y, vehicle_->transform()->position().y) << "above the vehicle";
  // 800 pixels up take 1200 off 80. One turn added to -1120 gives -760, still below the range, so
  // the pitch ends at 10.
  Touch(0, TouchPhase::Moved, {410, 900});
  w_.Frames(1);
  EXPECT_FLOAT_EQ(move_->y, 10.f);
  EXPECT_NEAR(cam()->eulerAngles().x, 10.f, 1e-2f);

  // A finger that rests does not turn anything.
  const float x = move_->x;
  w_.Frames(2);
  EXPECT_FLOAT_EQ(move_->x, x);
}

TEST_F(Orbit, HeldMouseButtonDragsLikeOneFingerOnADesktop) {
  move_->canDrag = true;
  input_.SetMouse({100, 100});
  w_.Frames(1);
  input_.SetMouse({120, 100});
  w_.Frames(1);
  EXPECT_NEAR(move_->x, 45.f, 1e-3f) << "moving without the button held does nothing";
  input_.SetMouseButton(0, true);
  // The step is counted from 120, where the mouse was last seen with the button up, so pressing
  // causes no jump: 130 - 120 = 10 pixels, not 30.
  input_.SetMouse({130, 95});
  w_.Frames(1);
  EXPECT_NEAR(move_->x, 45.f + 10.f * 175.f * 0.02f, 1e-3f);
  EXPECT_NEAR(move_->y, 30.f + 5.f * 75.f * 0.02f, 1e-3f);
}

TEST_F(Orbit, ScrollWheelZoomsByATenthPerNotchWithinTheLimits) {
  move_->canDrag = true;
  input_.Scroll(1.f);
  w_.Frames(1);
  EXPECT_NEAR(move_->distance, 1.1f, 1e-4f);
  // Notches scale the distance rather than add to it: five notches in give 1.1 × (1 - 0.5) = 0.55.
  // Five more would give 0.275, which the clamp lifts to 0.5.
  input_.Scroll(-5.f);
  w_.Frames(1);
  EXPECT_FLOAT_EQ(move_->distance, 0.55f);
  input_.Scroll(-5.f);
  w_.Frames(1);
  EXPECT_FLOAT_EQ(move_->distance, 0.5f);
  EXPECT_NEAR(Range(), 0.5f, 1e-4f);
}

TEST_F(Orbit, PinchZoomsOutWhenSpreadingInWhenClosingAndNotAtAllWithSpeedZero) {
  struct Case {
    float pinchSpeed;
    float spread;  // pixels each finger moves outward
    float expected;
  };
  const Case cases[] = {
      {0.f, 40.f, 1.f},        // the default: pinching leaves the distance alone
      {0.01f, 20.f, 1.04f},    // |(-20) - 20| × 0.01 / 10 = 0.04 farther
      {0.01f, -20.f, 0.96f},   // closing the fingers comes nearer
      {0.1f, 40.f, 1.8f},      // beyond maxDistance until the next frame's clamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pinchSpeed " << c.pinchSpeed << ", spread " << c.spread);
    engine::InputSystem input;
    testsupport::TestWorld w;
    w->AddSystem(&input);
    w->CreateGameObject("Car")->setTag("Player");
    auto* o = w->CreateGameObject("Orbit");
    o->AddComponent<engine::Camera>();
    auto* m = o->AddComponent<CameraMove>();
    m->distance = 1.f;
    m->pinchSpeed = c.pinchSpeed;
    w.Seconds(0.35);
    m->canDrag = true;
    input.InjectTouch(0, TouchPhase::Began, {500, 300});
    input.InjectTouch(1, TouchPhase::Began, {700, 300});
    w.Frames(1);
    // Set by hand, so the next frame measures the change from a known start. With a spread of 20
    // the fingers reach 480 and 720, and curDist becomes 240.
    m->lastDist = 200.f;  // the fingers' distance when they came down
    input.InjectTouch(0, TouchPhase::Moved, {500 - c.spread, 300});
    input.InjectTouch(1, TouchPhase::Moved, {700 + c.spread, 300});
    w.Frames(1);
    EXPECT_NEAR(m->distance, c.expected, 1e-4f);
    EXPECT_FLOAT_EQ(m->curDist, 200.f + 2.f * c.spread);
    EXPECT_FLOAT_EQ(m->lastDist, m->curDist);
  }
}

TEST_F(Orbit, NoCameraOrNoVehicleMeansNoOrbit) {
  move_->canDrag = true;
  w_->Destroy(vehicle_);
  w_.Frames(1);
  const glm::vec3 pos = cam()->position();
  // Outside the limits on purpose: it stays 9, which shows that without a vehicle even the clamp
  // is skipped.
  move_->distance = 9.f;
  w_.Frames(2);
  EXPECT_EQ(cam()->position(), pos);
  EXPECT_EQ(move_->distance, 9.f);
}

TEST(DragCameraTest, FindsTheOrbitCameraAfterTheFirstFrameAndSwitchesItsDrag) {
  testsupport::TestWorld w;
  auto* drag = w->CreateGameObject("DragArea")->AddComponent<game::DragCamera>();
  drag->EnableDrag(true);  // nothing to switch yet: must not fail
  auto* orbit = w->CreateGameObject("OrbitCamera");
  orbit->setTag("Camera4");
  auto* move = orbit->AddComponent<CameraMove>();
  w.Frames(1);
  ASSERT_EQ(drag->cm.get(), move);
  EXPECT_FALSE(move->canDrag);
  drag->EnableDrag(true);
  EXPECT_TRUE(move->canDrag);
  drag->EnableDrag(false);
  EXPECT_FALSE(move->canDrag);

  // Once the orbit camera is gone cm reads as empty, and EnableDrag must cope with that; move must
  // not be used after the next frame.
  w->Destroy(orbit);
  w.Frames(1);
  drag->EnableDrag(true);
  EXPECT_FALSE(drag->cm);
}

}  // namespace
