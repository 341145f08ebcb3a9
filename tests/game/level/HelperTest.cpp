/*
 * Checks the guide pointer that turns towards the parking bay. The fixture loads a named scene and
 * places a tagged bay, a pointer and its child arrow; the pointer looks the bay up by tag after a
 * short delay, then turns to it or hides the arrow as it moves.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Helper.h"
#include "support/TestWorld.h"

namespace {

// 0.02 / 0.015625 = 1.28, rounded up to 2 whole frames; the tests add a frame or more for the
// start.
constexpr int kFindFrames = 2;  // 0.02 s at 1/64 s

struct Pointer {
  testsupport::TestWorld tw{1.f / 64.f};
  engine::World& w = tw.world();
  game::Helper* helper = nullptr;
  engine::MeshRenderer* arrow = nullptr;
  engine::GameObject* bay = nullptr;

  // The scene's builder is empty because its name alone matters: "Garage" makes the pointer remove
  // itself.
  explicit Pointer(const char* scene = "GameScene") {
    w.RegisterScene(scene, 1, [](engine::World&) {});
    w.LoadSceneNow(scene);
    bay = w.CreateGameObject("Bay");
    bay->setTag("ParkPlace");
    bay->transform()->setPosition({10.f, 0.f, 10.f});
    auto* o = w.CreateGameObject("Pointer");
    o->setTag("Helper");
    helper = o->AddComponent<game::Helper>();
    helper->DistanceToHide = 3.f;
    arrow = w.CreateGameObject("Arrow", o->transform())->AddComponent<engine::MeshRenderer>();
  }
  glm::vec3 Forward() const { return helper->transform()->forward(); }
};

}  // namespace

TEST(GuidePointer, FindsTheBayAfterAMomentAndTurnsToIt) {
  Pointer p;
  // Riding above the car, it still turns about the vertical only.
  p.helper->transform()->setPosition({0.f, 3.f, 0.f});
  p.tw.Frames(1);
  EXPECT_FALSE(p.helper->Started);
  EXPECT_FALSE(p.helper->Target);
  p.tw.Frames(kFindFrames + 1);
  ASSERT_TRUE(p.helper->Started);
  EXPECT_EQ(p.helper->Target.get(), p.bay);
  // The expected direction is level although the pointer is 3 above the bay. Had it tilted
  // downwards, the dot product would be about 0.978, far outside the tolerance.
  const glm::vec3 want = glm::normalize(glm::vec3(10.f, 0.f, 10.f));
  EXPECT_NEAR(glm::dot(p.Forward(), want), 1.f, 1e-4f);
  EXPECT_TRUE(p.arrow->enabled());
}

TEST(GuidePointer, KeepsOnlyItsTurnAboutTheVerticalAxis) {
  Pointer p;
  // Without a bay the pointer still reports Started, keeps an empty Target and drops pitch and
  // roll.
  p.w.Destroy(p.bay);
  p.helper->transform()->setEulerAngles({30.f, 45.f, 10.f});
  p.tw.Frames(kFindFrames + 2);
  ASSERT_TRUE(p.helper->Started);
  EXPECT_FALSE(p.helper->Target);
  const glm::vec3 e = p.helper->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0.f, 1e-3f);
  EXPECT_NEAR(e.y, 45.f, 1e-3f);
  EXPECT_NEAR(e.z, 0.f, 1e-3f);
}

TEST(GuidePointer, HidesForGoodWithinReachOfTheBay) {
  Pointer p;
  p.tw.Frames(kFindFrames + 1);
  struct Step {
    glm::vec3 at;
    bool visible;
  };
  // With DistanceToHide at 3, a distance of 3.5 still shows the arrow and exactly 3 hides it. The
  // last step returns to the origin, about 14.1 away, and the arrow stays hidden.
  const Step steps[] = {{{0, 0, 0}, true}, {{10.f, 0, 6.5f}, true}, {{10.f, 0, 7.f}, false}, {{0, 0, 0}, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.at.x << "," << s.at.z);
    p.helper->transform()->setPosition(s.at);
    p.tw.Frames(1);
    EXPECT_EQ(p.arrow->enabled(), s.visible);
  }
}

TEST(GuidePointer, RemovesItselfInTheGarage) {
  Pointer p("Garage");
  engine::Ref<game::Helper> ref = p.helper;
  p.tw.Frames(kFindFrames + 2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(p.w.FindWithTag("Helper"), nullptr);
}
