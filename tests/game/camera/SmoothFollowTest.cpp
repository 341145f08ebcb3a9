/*
 * Tests the SmoothFollow camera: what a level's start does to the window and the stored "Loaded"
 * marker, when the vehicle is found, and how height, heading and distance then follow it. The
 * fixture builds the car and the camera and keeps pointers for steering the one and reading the
 * other. Prefs and Screen are static, so the fixture clears them around each test. Tests not about
 * the marker store 3 in it, the value that becomes 7 within the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "game/camera/SmoothFollow.h"
#include "support/TestWorld.h"

using engine::Prefs;
using engine::Screen;
using game::SmoothFollow;

namespace {

// Signed shortest difference of two headings, degrees.
float Turn(float from, float to) {
  // Adding 540 (360 + 180) keeps the sum positive for headings of 0 to 360, as fmod keeps the sign
  // of its input; taking 180 off again gives a result from -180 up to, but not including, 180.
  // From 350 to 10: 200, then 20. From 10 to 350: 880, 160, then -20.
  float d = std::fmod(to - from + 540.f, 360.f) - 180.f;
  return d;
}

class Follow : public ::testing::Test {
 protected:
  Follow() {
    Prefs::DeleteAll();
    Screen::Reset();
  }
  ~Follow() override {
    Prefs::DeleteAll();
    Screen::Reset();
  }

  engine::GameObject* Vehicle(glm::vec3 pos, float yaw) {
    auto* v = w_->CreateGameObject("Car");
    v->setTag("Player");
    v->transform()->SetPositionAndRotation(pos, engine::Transform::Euler({0.f, yaw, 0.f}));
    body_ = v->AddComponent<engine::RigidBody>();
    return v;
  }
  SmoothFollow* Camera(glm::vec3 pos, float yaw) {
    auto* c = w_->CreateGameObject("Main Camera");
    c->setTag("MainCamera");
    c->transform()->SetPositionAndRotation(pos, engine::Transform::Euler({0.f, yaw, 0.f}));
    cam_ = c->AddComponent<engine::Camera>();
    return c->AddComponent<SmoothFollow>();
  }
  float Yaw() const { return cam_->transform()->eulerAngles().y; }

  testsupport::TestWorld w_;
  engine::RigidBody* body_ = nullptr;
  engine::Camera* cam_ = nullptr;
};

// The window is the player's: a level's start neither sizes it to the stored resolution (the
// program's start and the settings page do) nor switches its mode; the camera follows it.
TEST_F(Follow, ALevelStartLeavesTheWindowAsThePlayerHasIt) {
  struct Case {
    bool stored;
    int value;
    bool fullScreen;  // the player's mode before the level starts
  };
  const Case cases[] = {{true, 506, false}, {true, 1080, false}, {true, 719, false}, {false, 0, false}, {true, 1080, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Resolution " << c.value << (c.stored ? "" : " (absent)")
                                    << (c.fullScreen ? ", full screen" : ""));
    testsupport::TestWorld w;
    Prefs::DeleteAll();
    Prefs::SetInt("Loaded", 3);
    if (c.stored) Prefs::SetInt("Resolution", c.value);
    Screen::Reset();
    // 1000 x 600 matches none of the stored values, so a start that applied one would show in the
    // size.
    Screen::SetResolution(1000, 600, c.fullScreen);
    auto* o = w->CreateGameObject("Main Camera");
    auto* cam = o->AddComponent<engine::Camera>();
    o->AddComponent<SmoothFollow>();
    w.Frames(2);
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::fullScreen(), c.fullScreen);
    EXPECT_NEAR(cam->aspect(), 1000.f / 600.f, 1e-4f);
  }
  Screen::Reset();
}

TEST_F(Follow, LoadedMarkerGoesThroughTheSecondCopysValuesWithoutBuildingTheLevelAgain) {
  struct Case {
    bool stored;
    int value;
    bool secondCopy;  // the marker asks for a second copy of the level
  };
  // Only a stored 3 goes straight to 7. Absent, 0, 5 and even 7 itself are first set to 3 and
  // reach 7 in a later frame.
  const Case cases[] = {{false, 0, true}, {true, 0, true}, {true, 7, true}, {true, 3, false}, {true, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Loaded " << c.value << (c.stored ? "" : " (absent)"));
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetInt("Loaded", c.value);
    testsupport::TestWorld w;
    int builds = 0;
    std::vector<engine::Ref<SmoothFollow>> cameras;
    // Counts its calls: had the marker led to another load of the scene, builds would be 2. Each
    // build adds its camera, so cameras.back() is the newest one.
    w->RegisterScene("GameScene", 1, [&](engine::World& world) {
      ++builds;
      auto* car = world.CreateGameObject("Car");
      car->setTag("Player");
      car->AddComponent<engine::RigidBody>();
      auto* cam = world.CreateGameObject("Main Camera");
      cam->setTag("MainCamera");
      cameras.push_back(cam->AddComponent<SmoothFollow>());
    });
    w->LoadSceneNow("GameScene");
    w.Frames(1);
    EXPECT_EQ(Prefs::GetInt("Loaded"), c.secondCopy ? 3 : 7);
    w.Frames(3);
    EXPECT_EQ(builds, 1) << "the level is built once";
    EXPECT_EQ(Prefs::GetInt("Loaded"), 7);
    ASSERT_TRUE(cameras.back());
    ASSERT_TRUE(cameras.back()->target);
    EXPECT_EQ(cameras.back()->target->tag(), "Player");
    EXPECT_TRUE(cameras.back()->CarRigidBody);
  }
}

TEST_F(Follow, TargetIsFoundOnlyAfterTheFirstFrameEnds) {
  Prefs::SetInt("Loaded", 3);
  Vehicle({0, 0, 0}, 0.f);
  auto* f = Camera({0, 5, -10}, 0.f);
  w_->Step(w_.dt());
  EXPECT_TRUE(f->target) << "found at the end of the first frame";
  EXPECT_EQ(f->CarRigidBody.get(), body_);
}

TEST_F(Follow, AtStandstillOnlyTheHeightFollows) {
  Prefs::SetInt("Loaded", 3);
  // No velocity is set, so the yaw of 90 must not pull the camera round; had it been taken, the
  // camera would head for (-10, 5, 0).
  Vehicle({0, 0, 0}, 90.f);
  auto* f = Camera({0, 0, -10}, 0.f);
  float lastHeight = cam_->transform()->position().y;
  for (int i = 0; i < 120; ++i) {
    w_.Frames(1);
    EXPECT_NEAR(Turn(Yaw(), 0.f), 0.f, 1e-3f) << "frame " << i;
    const float h = cam_->transform()->position().y;
    EXPECT_GE(h, lastHeight - 1e-4f);
    lastHeight = h;
  }
  EXPECT_FLOAT_EQ(f->rotationDamping, 0.f);
  // At 2 per second for 2 seconds about e^-4, or 2%, of the 5 m gap is left: some 0.09 m, within
  // the 0.2 allowed.
  EXPECT_NEAR(lastHeight, 5.f, 0.2f) << "two seconds of height damping at 2 per second";
  // Still behind the spot it looked from: the car's yaw of 90 was not taken.
  EXPECT_NEAR(cam_->transform()->position().z, -10.f, 0.05f);
  EXPECT_NEAR(cam_->transform()->position().x, 0.f, 0.05f);
}

TEST_F(Follow, RotationDampingGrowsWithSpeedUpToThree) {
  Prefs::SetInt("Loaded", 3);
  Vehicle({0, 0, 0}, 0.f);
  auto* f = Camera({0, 5, -10}, 0.f);
  w_.Frames(1);  // the vehicle is found at the end of this frame
  // The expected damping is 0.225 per m/s, capped at 3: 4 gives 0.9, 10 gives 2.25, 40/3 just
  // reaches 3, and 30 would give 6.75 but stays at 3.
  const struct {
    float speed;
    float damping;
  } cases[] = {{0.f, 0.f}, {4.f, 0.9f}, {10.f, 2.25f}, {40.f / 3.f, 3.f}, {30.f, 3.f}};
  for (const auto& c : cases) {
    body_->setVelocity({0.f, 0.f, -c.speed});  // reversing counts the same
    w_.Frames(1);
    EXPECT_NEAR(f->rotationDamping, c.damping, 1e-4f) << c.speed << " m/s";
  }
}

TEST_F(Follow, MovingItTurnsBehindTheVehicleTheShortWayRound) {
  // The pairs cross 0 both ways and lie on each side of a half turn: 0 to 170 is +170, 0 to 190 is
  // -170, and 90 to 270.5 is -179.5 rather than +180.5.
  const struct {
    float camera;
    float vehicle;
  } cases[] = {{350.f, 10.f}, {10.f, 350.f}, {0.f, 170.f}, {0.f, 190.f}, {90.f, 270.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.camera << ", vehicle " << c.vehicle);
    testsupport::TestWorld w;
    Prefs::SetInt("Loaded", 3);
    auto* v = w->CreateGameObject("Car");
    v->setTag("Player");
    v->transform()->setRotation(engine::Transform::Euler({0.f, c.vehicle, 0.f}));
    v->AddComponent<engine::RigidBody>()->setVelocity({0.f, 0.f, 20.f});
    auto* cam = w->CreateGameObject("Main Camera");
    cam->transform()->setRotation(engine::Transform::Euler({0.f, c.camera, 0.f}));
    cam->AddComponent<SmoothFollow>();
    w.Frames(2);  // found at the end of the first frame, moved in the second
    const float first = cam->transform()->eulerAngles().y;
    const float wanted = Turn(c.camera, c.vehicle);
    const float moved = Turn(c.camera, first);
    // A positive product means both turns have the same sign; the check after it makes sure the
    // first step falls short of the full turn.
    EXPECT_GT(moved * wanted, 0.f) << "turned toward the vehicle's heading by the shorter side";
    EXPECT_LT(std::abs(moved), std::abs(wanted));
    w.Frames(240);
    EXPECT_NEAR(Turn(cam->transform()->eulerAngles().y, c.vehicle), 0.f, 0.05f);
  }
}

TEST_F(Follow, SettlesDistanceBehindAndHeightAboveTheOffsetFocusLookingAtIt) {
  Prefs::SetInt("Loaded", 3);
  Vehicle({5, 1, 5}, 90.f);
  body_->setVelocity({20.f, 0.f, 0.f});
  auto* f = Camera({5, 1, -20}, 0.f);
  f->offset = {0.f, 0.5f, 2.f};  // in the vehicle's heading: 2 m ahead means +x here
  w_.Frames(600);
  // The car at (5, 1, 5) faces +x, so the offset's 2 goes to x and its 0.5 to y. The camera
  // belongs 10 behind and 5 above that point, at (-3, 6.5, 5).
  const glm::vec3 focus{7.f, 1.5f, 5.f};
  const glm::vec3 pos = cam_->transform()->position();
  EXPECT_NEAR(pos.x, focus.x - 10.f, 0.01f);
  EXPECT_NEAR(pos.z, focus.z, 0.01f);
  EXPECT_NEAR(pos.y, focus.y + 5.f, 0.01f);
  const glm::vec3 toFocus = glm::normalize(focus - pos);
  EXPECT_GT(glm::dot(cam_->transform()->forward(), toFocus), 0.9999f);
}

TEST_F(Follow, NothingMovesWithoutVehicleOrAfterItIsGone) {
  Prefs::SetInt("Loaded", 3);
  auto* f = Camera({1, 2, 3}, 30.f);
  w_.Frames(10);
  EXPECT_FALSE(f->target);
  EXPECT_EQ(cam_->transform()->position(), glm::vec3(1, 2, 3));

  auto* v = Vehicle({0, 0, 0}, 0.f);
  // This car appears ten frames after the camera, so it is handed over by Follow rather than left
  // to be found.
  f->Follow(v);
  w_.Frames(2);
  EXPECT_NE(cam_->transform()->position(), glm::vec3(1, 2, 3));
  w_->Destroy(v);
  w_.Frames(1);  // gone at the end of this frame
  // Taken after the frame in which the car goes, as the camera may still move during it.
  const glm::vec3 followed = cam_->transform()->position();
  w_.Frames(3);
  EXPECT_FALSE(f->target);
  EXPECT_EQ(cam_->transform()->position(), followed);
}

}  // namespace
