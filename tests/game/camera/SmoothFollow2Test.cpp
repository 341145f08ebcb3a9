/*
 * Checks where a SmoothFollow2 camera settles, how fast it gets there and how it turns, with one
 * car and one camera built afresh for each test. No test hands the car to the component; the car
 * carries the tag "Player", and the tests step frames and read the camera's transform. Expected
 * points come from the car's starting pose, (10, 0, 0) facing +x.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/SmoothFollow2.h"
#include "support/TestWorld.h"

using game::SmoothFollow2;

namespace {

class Follow2 : public ::testing::Test {
 protected:
  Follow2() {
    vehicle_ = w_->CreateGameObject("Car");
    vehicle_->setTag("Player");
    vehicle_->transform()->SetPositionAndRotation({10.f, 0.f, 0.f}, engine::Transform::Euler({0.f, 90.f, 0.f}));
    auto* c = w_->CreateGameObject("Camera");
    c->transform()->setPosition({0.f, 0.f, 0.f});
    follow_ = c->AddComponent<SmoothFollow2>();
  }
  engine::Transform* cam() { return follow_->transform(); }
  // Cosine of the angle between the view and the line to the car: 1 is looking straight at it, -1
  // straight away. The two positions must differ, or normalize divides by zero.
  float Facing() {
    return glm::dot(cam()->forward(), glm::normalize(vehicle_->transform()->position() - cam()->position()));
  }

  testsupport::TestWorld w_;
  engine::GameObject* vehicle_ = nullptr;
  SmoothFollow2* follow_ = nullptr;
};

TEST_F(Follow2, SettlesAtHeightAndDistanceInTheVehiclesOwnFrame) {
  const struct {
    bool behind;
    glm::vec3 expected;  // the vehicle faces +x from (10, 0, 0)
  } cases[] = {{true, {7.f, 3.f, 0.f}}, {false, {13.f, 3.f, 0.f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behind ? "behind" : "ahead");
    follow_->followBehind = c.behind;
    w_.Frames(300);
    const glm::vec3 p = cam()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    EXPECT_GT(Facing(), 0.9999f);
  }
}

TEST_F(Follow2, PositionClosesTheGapByFrameTimeTimesDamping) {
  w_.Frames(1);
  // Start-up runs before the first frame step: one step of 5/60 of the way.
  const glm::vec3 wanted{7.f, 3.f, 0.f};
  // The gap starts at |(7, 3, 0)| = 7.616, and 55/60 of it, 6.981, is left.
  EXPECT_NEAR(glm::distance(cam()->position(), wanted), glm::length(wanted) * (1.f - 5.f / 60.f), 1e-3f);

  follow_->damping = 120.f;  // a whole step or more is one jump, never past the point
  w_.Frames(1);
  EXPECT_NEAR(glm::distance(cam()->position(), wanted), 0.f, 1e-4f);
}

TEST_F(Follow2, SmoothRotationEasesWhileDirectLookSnaps) {
  // Already at the wanted point, so only the rotation has work to do.
  cam()->setPosition({7.f, 3.f, 0.f});
  cam()->setRotation(engine::Transform::Euler({0.f, -90.f, 0.f}));  // facing away
  w_.Frames(1);
  const float eased = Facing();
  EXPECT_LT(eased, 0.99f);
  EXPECT_GT(eased, -0.999f) << "but it did start turning";

  follow_->smoothRotation = false;
  cam()->setRotation(engine::Transform::Euler({0.f, -90.f, 0.f}));
  w_.Frames(1);
  EXPECT_GT(Facing(), 0.9999f);
}

TEST_F(Follow2, UsesTheVehiclesUpSoARolledVehicleRollsTheView) {
  follow_->smoothRotation = false;
  vehicle_->transform()->setRotation(engine::Transform::Euler({0.f, 90.f, 30.f}));
  w_.Frames(120);
  // The vehicle's up lies in the view's up-forward plane: no sideways part on screen.
  EXPECT_NEAR(glm::dot(cam()->right(), vehicle_->transform()->up()), 0.f, 1e-4f);
  // A 30 degree roll tilts the view's right by about sin 30 = 0.5; a view kept level would give 0.
  EXPECT_GT(std::abs(glm::dot(cam()->right(), glm::vec3(0.f, 1.f, 0.f))), 0.3f) << "the view is rolled";
}

TEST_F(Follow2, WithoutVehicleItStaysPut) {
  w_->Destroy(vehicle_);
  w_.Frames(1);  // gone at the end of this frame
  // Read only now, since the car still existed during the frame above and could move the camera.
  const glm::vec3 pos = cam()->position();
  const glm::quat rot = cam()->rotation();
  w_.Frames(5);
  EXPECT_FALSE(follow_->target);
  EXPECT_EQ(cam()->position(), pos);
  EXPECT_EQ(cam()->rotation(), rot);
}

}  // namespace
