/*
 * Checks which camera counts as the main one, what aspect a camera has, and how world and screen
 * points convert into each other. Cameras take their pixel size from the static Screen, so the
 * fixture resets it around each test; the expected numbers rest on the 1280 x 720 this gives.
 * Nothing is drawn.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override { Screen::Reset(); }
  testsupport::TestWorld tw;
};

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
  EXPECT_EQ(Camera::main(tw.world()), nullptr);
  GameObject* untagged = tw->CreateGameObject("Untagged");
  untagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(tw.world()), nullptr) << "a camera needs the tag";

  GameObject* first = tw->CreateGameObject("First");
  first->setTag("MainCamera");
  auto* c1 = first->AddComponent<Camera>();
  GameObject* second = tw->CreateGameObject("Second");
  second->setTag("MainCamera");
  auto* c2 = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(tw.world()), c1);

  c1->setEnabled(false);
  EXPECT_EQ(Camera::main(tw.world()), c2);
  // Enabled again, so that the next check depends on the inactive object alone; either switch
  // takes a camera out of the choice.
  c1->setEnabled(true);
  first->SetActive(false);
  EXPECT_EQ(Camera::main(tw.world()), c2);
  second->SetActive(false);
  EXPECT_EQ(Camera::main(tw.world()), nullptr);
}

TEST_F(CameraFixture, AspectFollowsTheScreenUntilSet) {
  auto* c = tw->CreateGameObject("Cam")->AddComponent<Camera>();
  EXPECT_FLOAT_EQ(c->aspect(), 1280.f / 720.f);
  Screen::SetResolution(900, 900, false);
  EXPECT_FLOAT_EQ(c->aspect(), 1.f);
  // A set aspect holds through screen changes until ResetAspect, which returns to the current
  // screen: 1920 / 600 = 3.2.
  c->setAspect(1.7777778f);
  Screen::SetResolution(1920, 600, true);
  EXPECT_FLOAT_EQ(c->aspect(), 1.7777778f);
  c->ResetAspect();
  EXPECT_FLOAT_EQ(c->aspect(), 3.2f);
  // The aspect is that of the camera's own part of the screen: 960 / 600 = 1.6.
  c->setRect({0.f, 0.f, 0.5f, 1.f});  // left half of the screen
  EXPECT_FLOAT_EQ(c->aspect(), 1.6f);
}

TEST_F(CameraFixture, ScreenPointsRightIsPlusXUpIsPlusYAndRoundTrip) {
  GameObject* o = tw->CreateGameObject("Cam");
  o->transform()->setPosition({1, 2, 3});
  o->transform()->setEulerAngles({0, 90, 0});  // looking along +X; its right is -Z
  auto* c = o->AddComponent<Camera>();
  const glm::vec3 ahead = c->WorldToScreenPoint({11, 2, 3});
  EXPECT_NEAR(ahead.x, 640.f, 1e-2f);
  EXPECT_NEAR(ahead.y, 360.f, 1e-2f);
  // The z of a screen point is the distance along the view direction: 11 - 1 = 10.
  EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
  EXPECT_GT(c->WorldToScreenPoint({11, 2, 0}).x, 640.f) << "-Z is on the right";
  EXPECT_GT(c->WorldToScreenPoint({11, 4, 3}).y, 360.f) << "+Y is up";
  const glm::vec3 points[] = {{11, 2, 3}, {9, 5, -1}, {30, -3, 8}};
  for (const auto& p : points) {
    const glm::vec3 s = c->WorldToScreenPoint(p);
    // The depth in s.z is what lets a flat screen position lead back to one world point.
    const glm::vec3 back = c->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f);
  }
  const Ray r = c->ScreenPointToRay({640, 360});
  EXPECT_NEAR(r.direction.x, 1.f, 1e-4f);
  // The ray starts 0.3 in front of the camera at x = 1, not at the camera itself.
  EXPECT_NEAR(glm::distance(r.origin, glm::vec3(1.3f, 2, 3)), 0.f, 1e-3f);
}

TEST_F(CameraFixture, ViewMatrixIgnoresTheCameraObjectsScale) {
  GameObject* o = tw->CreateGameObject("Cam");
  o->transform()->setLocalScale({3, 3, 3});
  auto* c = o->AddComponent<Camera>();
  // If the scale of 3 entered the view matrix, the depth would come out as 10 / 3.
  EXPECT_NEAR(c->WorldToScreenPoint({0, 0, 10}).z, 10.f, 1e-4f);
}

}  // namespace
