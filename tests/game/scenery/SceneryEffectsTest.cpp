// The scenery effects on a small stage: a main camera at the origin looking along +Z, the
// effect on an object in front of it, and (for the flare) a wall that can stand between them.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "game/scenery/FlareLookAt.h"
#include "game/scenery/Parallax.h"
#include "game/scenery/ShaftVolume.h"
#include "game/scenery/SimpleFlare.h"
#include "game/scenery/TimedObjectDetroyer.h"
#include "game/scenery/WaterScroll.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Puts physics and a renderer without a backend into a fresh world for each test. Members are
// destroyed in reverse order, so the world goes before the two systems it was given, and the
// destructor body takes those systems out of it first. Screen and QualitySettings are static
// state, reset here so that one test's values don't reach the next.
class Effects : public ::testing::Test {
 protected:
  Effects() : render_(engine::RenderBackend::None) {
    engine::Screen::Reset();
    engine::QualitySettings::Reset();
    w_->AddSystem(&physics_);
    w_->AddSystem(&render_);
  }
  ~Effects() override {
    w_->RemoveSystem(&render_);
    w_->RemoveSystem(&physics_);
  }

  GameObject* MakeCamera() {
    auto* o = w_->CreateGameObject("MainCamera");
    o->setTag("MainCamera");
    // The far plane at 1000 leaves room for the farthest quad, at 400 units.
    o->AddComponent<engine::Camera>()->setFarClipPlane(1000.f);
    return o;
  }
  // A drawn quad at `at`, with a tint the shaft fades.
  GameObject* MakeQuad(const glm::vec3& at) {
    auto* o = w_->CreateGameObject("Effect");
    o->transform()->setPosition(at);
    // Made anew for each quad, so a tint faded in one case does not carry into the next.
    auto m = engine::Material::Create("Particles/Additive");
    m->SetColor("_TintColor", {1.f, 0.9f, 0.6f, 0.8f});
    o->AddComponent<engine::MeshRenderer>(engine::Meshes::Quad(1.f, 1.f), m);
    return o;
  }
  GameObject* MakeWall(const glm::vec3& at) {
    auto* o = w_->CreateGameObject("Wall");
    o->transform()->setPosition(at);
    // Half a unit thick and 20 across: a wall at z 15 spans z 14.75 to 15.25 and cuts the line
    // from the origin to a flare at z 30. It has no renderer, so it blocks the view through
    // physics alone.
    o->AddComponent<engine::BoxCollider>()->setSize({20.f, 20.f, 0.5f});
    return o;
  }

  engine::PhysicsWorld physics_;  // outlives the world below
  engine::RenderSystem render_;
  testsupport::TestWorld w_;
};

// The expected alpha is distance / 100, capped at 1: 2 units give 0.02, 50 give 0.5, and 150 would
// give 1.5 but stays at 1.
TEST_F(Effects, ShaftAlphaGrowsWithDistanceAndStopsAtOpaque) {
  const struct {
    float distance;
    float alpha;
  } cases[] = {{2.f, 0.02f}, {50.f, 0.5f}, {100.f, 1.f}, {150.f, 1.f}, {400.f, 1.f}};
  MakeCamera();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " units");
    auto* o = MakeQuad({0.f, 0.f, c.distance});
    auto* shaft = o->AddComponent<game::ShaftVolume>();
    w_.Frames(3);
    ASSERT_TRUE(shaft->canCompute) << "in view";
    EXPECT_NEAR(shaft->distance, c.distance, 1e-3f);
    const glm::vec4 tint = o->GetComponent<engine::MeshRenderer>()->material()->GetColor("_TintColor");
    EXPECT_NEAR(tint.a, c.alpha, 1e-4f);
    EXPECT_EQ(glm::vec3(tint), glm::vec3(1.f, 0.9f, 0.6f)) << "the colour stays the material's own";
    // Destroyed and given a frame to go, so the next case's quad stands alone in front of the
    // camera.
    w_->Destroy(o);
    w_.Frames(1);
  }
  // A fade distance of 0 can't serve as a divisor, so this case has its own answer, fully opaque.
  EXPECT_FLOAT_EQ(game::ShaftVolume::AlphaAt(10.f, 0.f), 1.f) << "no fade distance draws it whole";
}

TEST_F(Effects, ShaftOutOfViewKeepsItsLastTint) {
  auto* cam = MakeCamera();
  auto* o = MakeQuad({0.f, 0.f, 50.f});
  auto* shaft = o->AddComponent<game::ShaftVolume>();
  w_.Frames(3);
  ASSERT_NEAR(shaft->mat->GetColor("_TintColor").a, 0.5f, 1e-4f);
  cam->transform()->setRotation(glm::quat(glm::radians(glm::vec3(0.f, 180.f, 0.f))));  // looks away
  // These frames pass before the quad moves, so the shaft has already found itself out of view and
  // can't measure the new distance.
  w_.Frames(2);
  EXPECT_FALSE(shaft->canCompute);
  // At 80 units a working shaft would set 0.8, so an alpha still at 0.5 shows that nothing was
  // recomputed.
  o->transform()->setPosition({0.f, 0.f, 80.f});
  w_.Frames(3);
  EXPECT_NEAR(shaft->mat->GetColor("_TintColor").a, 0.5f, 1e-4f);
}

TEST_F(Effects, FlareWidthFollowsDistanceWithinTheFadeDistanceOnly) {
  const struct {
    game::FlareType type;
    float distance;
    float width;
  } cases[] = {
      {game::FlareType::Positive, 50.f, 1.5f},
      {game::FlareType::Negative, 50.f, 2.5f},
      {game::FlareType::Positive, 120.f, 1.f},  // beyond FadeDist: keeps its scale
      {game::FlareType::Negative, 120.f, 1.f},
  };
  MakeCamera();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.type == game::FlareType::Positive ? "Positive" : "Negative") << " at "
                                    << c.distance);
    // Captured lines outlast a case, so they are cleared for the check below to see this flare's
    // alone.
    engine::Log::ClearCaptured();
    auto* o = MakeQuad({0.f, 0.f, c.distance});
    auto* flare = o->AddComponent<game::SimpleFlare>();
    flare->flareType = c.type;
    // A width that built up from frame to frame, instead of being set from the distance, would
    // have drifted off the expected value after 30 frames.
    w_.Frames(30);
    EXPECT_NEAR(o->transform()->localScale().x, c.width, 1e-4f);
    EXPECT_EQ(o->transform()->localScale().y, 1.f);
    EXPECT_EQ(flare->canFade, c.distance <= flare->FadeDist);
    EXPECT_TRUE(engine::Log::Captured().empty()) << "a flare writes nothing to the log as it works";
    w_->Destroy(o);
    w_.Frames(1);
  }
}

TEST_F(Effects, WaterScrollsWithTheGameClockAndStandsStillWhilePaused) {
  auto* o = MakeQuad({0.f, 0.f, 10.f});
  auto* water = o->AddComponent<game::WaterScroll>();
  auto m = o->GetComponent<engine::MeshRenderer>()->material();
  // Runs the clock up to 10 seconds in total, whatever it has already counted, because the offset
  // follows the clock's reading: -0.7 at 10 seconds is -0.07 a second.
  w_.Seconds(10.0 - w_->time().time);
  EXPECT_NEAR(m->GetTextureOffset("_MainTex").x, -0.7f, 1e-3f);
  EXPECT_NEAR(m->GetTextureOffset("_SpecTex").x, -0.7f, 1e-3f);
  EXPECT_EQ(m->GetTextureOffset("_MainTex").y, 0.f);

  w_->time().timeScale = 0.f;
  // Read after the pause begins, then compared exactly: the 120 frames still step, but game time
  // doesn't move.
  const glm::vec2 paused = m->GetTextureOffset("_MainTex");
  w_.Frames(120);
  EXPECT_EQ(m->GetTextureOffset("_MainTex"), paused);
  w_->time().timeScale = 1.f;

  // A long session keeps the offsets within one repeat, on the same phase.
  water->scrollSpeed1 = -0.37f;
  // The clock ends near 1010 seconds, so the unwrapped offset would be about -373.7; wrapped into
  // one repeat it is about -0.7.
  w_.Seconds(1000.0);
  const float x = m->GetTextureOffset("_MainTex").x;
  EXPECT_GT(x, -1.f);
  EXPECT_LT(x, 1.f);
  const double expected = w_->time().time * -0.37;
  // The remainder by 1 is the distance to the nearest whole number, so offsets that differ by
  // whole repeats compare as equal: -0.7 less -373.7 is 373, which leaves 0.
  EXPECT_NEAR(std::remainder(static_cast<double>(x) - expected, 1.0), 0.0, 1e-3);
}

TEST_F(Effects, BackdropScrollsItsImage) {
  auto* o = w_->CreateGameObject("Backdrop");
  auto* image = o->AddComponent<engine::Image>();
  auto* p = o->AddComponent<game::Parallax>();
  p->start = 0.25f;
  w_.Seconds(1.0);
  // About one second in, this is 0.25 + 1 * 0.5 = 0.75; the fmod matters once the sum reaches 1.
  const float expected = std::fmod(0.25f + static_cast<float>(w_->time().time) * 0.5f, 1.f);
  EXPECT_NEAR(p->offset.x, expected, 1e-4f);
  ASSERT_TRUE(image->material);
  EXPECT_EQ(image->material->mainTextureOffset(), p->offset);
}

TEST_F(Effects, FlareHidesBehindAWallWithinAnIntervalAndReturnsWhenClear) {
  MakeCamera();
  auto* o = MakeQuad({0.f, 0.f, 30.f});
  auto* flare = o->AddComponent<game::FlareLookAt>();
  auto* r = o->GetComponent<engine::MeshRenderer>();
  w_.Seconds(0.5);
  EXPECT_TRUE(r->enabled());
  EXPECT_TRUE(flare->canCompute);
  // The camera is at the origin and the flare at z 30, so facing it means looking along -Z.
  EXPECT_LT(glm::distance(o->transform()->forward(), glm::vec3(0.f, 0.f, -1.f)), 1e-3f) << "it faces the camera";

  auto* wall = MakeWall({0.f, 0.f, 15.f});
  // The line of sight is checked at intervals, not at once, so the test allows 0.3 seconds before
  // it looks.
  w_.Seconds(0.3);
  EXPECT_FALSE(r->enabled()) << "hidden within one interval";
  w_->Destroy(wall);
  w_.Seconds(0.3);
  EXPECT_TRUE(r->enabled()) << "back once the line is clear";
}

TEST_F(Effects, FlareStopsTurningOutOfView) {
  auto* cam = MakeCamera();
  auto* o = MakeQuad({0.f, 0.f, 30.f});
  auto* flare = o->AddComponent<game::FlareLookAt>();
  w_.Frames(3);
  ASSERT_TRUE(flare->canCompute);
  cam->transform()->setRotation(glm::quat(glm::radians(glm::vec3(0.f, 180.f, 0.f))));
  w_.Frames(3);
  EXPECT_FALSE(flare->canCompute);
  const glm::quat before = o->transform()->rotation();
  // A sideways step changes the direction to the camera, so a flare that still turned would end
  // with another rotation.
  cam->transform()->setPosition({5.f, 0.f, 0.f});
  w_.Frames(3);
  EXPECT_EQ(o->transform()->rotation(), before);
}

// The effects start with no camera and must pick one up when it appears later, without being added
// again.
TEST_F(Effects, EffectsWaitForAMissingCamera) {
  auto* shaftObject = MakeQuad({0.f, 0.f, 50.f});
  auto* shaft = shaftObject->AddComponent<game::ShaftVolume>();
  auto* flareObject = MakeQuad({1.f, 0.f, 50.f});
  auto* flare = flareObject->AddComponent<game::SimpleFlare>();
  auto* lookObject = MakeQuad({-1.f, 0.f, 50.f});
  lookObject->AddComponent<game::FlareLookAt>();
  w_.Seconds(1.0);  // nothing to measure from, nothing breaks
  EXPECT_EQ(flareObject->transform()->localScale().x, 1.f);

  MakeCamera();
  w_.Seconds(0.5);
  EXPECT_TRUE(shaft->target);
  EXPECT_NEAR(shaft->mat->GetColor("_TintColor").a, 0.5f, 1e-3f);
  // This flare stands one unit to the side, so its true distance is about 50.01; the tolerance
  // covers that.
  EXPECT_NEAR(flare->Dist, 50.f, 0.1f);
  EXPECT_TRUE(lookObject->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(Effects, TimedObjectIsGoneAfterItsDelay) {
  auto* o = w_->CreateGameObject("Puff");
  auto* child = w_->CreateGameObject("Spark");
  child->transform()->SetParent(o->transform());
  o->AddComponent<game::TimedObjectDetroyer>();
  // These references read as empty once their object is destroyed, so they can be tested
  // afterwards where plain pointers would dangle.
  engine::Ref<GameObject> puff = o, spark = child;
  w_.Seconds(2.9);
  EXPECT_TRUE(puff);
  w_->time().timeScale = 0.f;
  w_.Frames(60);
  EXPECT_TRUE(puff) << "the delay counts game time";
  w_->time().timeScale = 1.f;
  // Brings game time to about 3.05 seconds, after 2.9 was too early; the 60 paused frames added
  // nothing. The child goes with its parent.
  w_.Seconds(0.15);
  EXPECT_FALSE(puff);
  EXPECT_FALSE(spark);
}

}  // namespace
