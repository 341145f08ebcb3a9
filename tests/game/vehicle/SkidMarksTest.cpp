/*
 * Checks how a wheel lays skid marks from its sideways slip, and how long finished marks last. The
 * tests feed made-up ground hits to the wheel one step at a time, so each change between idle and
 * skidding can be seen. A skid begins with a mark hung on the wheel, and a further step with
 * strong slip sets that mark free in the world. On road ground a dust effect goes along with it.
 * The last test takes the real template and lets game time run until the marks remove themselves.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/TrailRenderer.h"
#include "game/vehicle/SkidMarkLifetime.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/VehicleFactory.h"
#include "support/TestWorld.h"

namespace {

// The templates are empty objects, so only creation, parent and position matter. Most tests call
// Step directly and run no frames.
class SkidMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::BuildScope scope(tw_.world());
    wheel_ = tw_->CreateGameObject("Wheel");
    skids_ = wheel_->AddComponent<game::SkidMarks>();
    skids_->skidMark = engine::Prefab("mark", [](engine::GameObject&) {});
    skids_->roadFX = engine::Prefab("dust", [](engine::GameObject&) {});
    road_ = MakeGround("Road");
    grass_ = MakeGround("Untagged");
  }
  engine::BoxCollider* MakeGround(const std::string& tag) {
    auto* g = tw_->CreateGameObject("Ground");
    g->setTag(tag);
    return g->AddComponent<engine::BoxCollider>();
  }
  // Only the sideways slip and the ground vary between hits; the normal points straight up.
  engine::WheelHit Hit(float sideways, engine::Collider* ground) const {
    engine::WheelHit h;
    h.sidewaysSlip = sideways;
    h.collider = ground;
    h.normal = {0.f, 1.f, 0.f};
    return h;
  }
  void MoveWheel(const glm::vec3& p) { wheel_->transform()->setPosition(p); }

  testsupport::TestWorld tw_;
  engine::GameObject* wheel_ = nullptr;
  game::SkidMarks* skids_ = nullptr;
  engine::BoxCollider* road_ = nullptr;
  engine::BoxCollider* grass_ = nullptr;
};

TEST_F(SkidMarksTest, StartHoldEndWithHysteresis) {
  MoveWheel({1.f, 0.f, 0.f});
  skids_->Step(Hit(0.08f, grass_));  // above onSlip: a skid starts
  ASSERT_TRUE(skids_->skiding);
  // Kept to prove later that the same mark goes on, instead of a new one for each step.
  engine::GameObject* mark = skids_->skid.get();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->name(), "skid");
  EXPECT_EQ(mark->transform()->parent(), wheel_->transform());
  EXPECT_EQ(mark->transform()->position(), glm::vec3(1.f, 0.f, 0.f));

  MoveWheel({2.f, 0.f, 0.f});
  skids_->Step(Hit(0.05f, grass_));  // between the thresholds: still skidding, mark not moved
  EXPECT_TRUE(skids_->skiding);
  EXPECT_EQ(mark->transform()->parent(), wheel_->transform());

  MoveWheel({3.f, 0.f, 0.f});
  // The size of the slip counts, not its sign: -0.09 is above the start threshold as well.
  skids_->Step(Hit(-0.09f, grass_));  // sliding the other way continues the skid: mark set free here
  EXPECT_EQ(skids_->skid.get(), mark);
  EXPECT_EQ(mark->transform()->parent(), nullptr);
  EXPECT_EQ(mark->transform()->position(), glm::vec3(3.f, 0.f, 0.f));

  skids_->Step(Hit(0.005f, grass_));  // at or below offSlip: the skid ends
  EXPECT_FALSE(skids_->skiding);
  // Moved far away after the end, so a mark that still followed the wheel would show up at 9.
  MoveWheel({9.f, 0.f, 0.f});
  skids_->Step(Hit(0.f, grass_));
  EXPECT_EQ(mark->transform()->position(), glm::vec3(3.f, 0.f, 0.f));  // the finished mark stays put
  // A frame passes so that a pending removal would take effect before the check.
  tw_.Frames(1);
  EXPECT_FALSE(mark->destroyed());
}

// Slip of exactly 0.07 does not start a skid, and exactly 0.01 ends one. The values 0.0701 and
// 0.0101 lie just past each limit, and -0.2 shows that the size decides.
TEST_F(SkidMarksTest, ThresholdsAreStrictForStartAndInclusiveForEnd) {
  struct Case {
    bool skidding;
    float slip;
    bool after;
  };
  const Case cases[] = {
      {false, 0.07f, false}, {false, 0.0701f, true}, {true, 0.01f, false},
      {true, 0.0101f, true}, {false, -0.2f, true},   {false, 0.f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.skidding ? "skidding" : "idle") << " at " << c.slip);
    // The state is set by hand, so each threshold is tried from the side on which it applies.
    skids_->skiding = c.skidding;
    skids_->Step(Hit(c.slip, grass_));
    EXPECT_EQ(skids_->skiding, c.after);
  }
}

// The dust needs both the Road tag and a template. A new world for each case keeps the child count
// of the wheel down to this one skid.
TEST_F(SkidMarksTest, RoadGroundAddsTheRoadEffect) {
  struct Case {
    bool onRoad;
    bool withFx;
    size_t children;
  };
  const Case cases[] = {{true, true, 2u}, {false, true, 1u}, {true, false, 1u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.onRoad ? "road" : "grass") << (c.withFx ? " with" : " without") << " fx");
    testsupport::TestWorld tw;
    engine::GameObject* wheel;
    game::SkidMarks* skids;
    engine::BoxCollider* ground;
    {
      engine::World::BuildScope scope(tw.world());
      wheel = tw->CreateGameObject("Wheel");
      skids = wheel->AddComponent<game::SkidMarks>();
      skids->skidMark = engine::Prefab("mark", [](engine::GameObject&) {});
      if (c.withFx) skids->roadFX = engine::Prefab("dust", [](engine::GameObject&) {});
      auto* g = tw->CreateGameObject("Ground");
      g->setTag(c.onRoad ? "Road" : "Untagged");
      ground = g->AddComponent<engine::BoxCollider>();
    }
    engine::WheelHit hit;
    hit.sidewaysSlip = 0.3f;
    hit.collider = ground;
    skids->Step(hit);
    // One child is the mark alone, two are the mark and the dust.
    EXPECT_EQ(static_cast<size_t>(wheel->transform()->childCount()), c.children);
    EXPECT_EQ(static_cast<bool>(skids->road), c.children == 2u);
  }
}

// The starting step hangs mark and dust on the wheel, and only another step with strong slip sets
// them free. When the skid ends right after its first step, both stay children of the wheel.
TEST_F(SkidMarksTest, OneFrameSkidLeavesItsMarkOnTheWheel) {
  skids_->Step(Hit(0.2f, road_));
  skids_->Step(Hit(0.f, road_));
  EXPECT_FALSE(skids_->skiding);
  ASSERT_TRUE(skids_->skid);
  EXPECT_EQ(skids_->skid->transform()->parent(), wheel_->transform());
  EXPECT_EQ(skids_->road->transform()->parent(), wheel_->transform());
}

TEST_F(SkidMarksTest, AnEarlierRoadEffectIsNotDraggedIntoALaterSkid) {
  MoveWheel({0.f, 0.f, 0.f});
  skids_->Step(Hit(0.2f, road_));
  // The second step sets the dust free at the origin, where it has to remain.
  skids_->Step(Hit(0.2f, road_));
  engine::GameObject* oldDust = skids_->road.get();
  ASSERT_NE(oldDust, nullptr);
  skids_->Step(Hit(0.f, road_));

  MoveWheel({20.f, 0.f, 0.f});
  skids_->Step(Hit(0.2f, grass_));  // a new skid on grass
  MoveWheel({21.f, 0.f, 0.f});
  skids_->Step(Hit(0.2f, grass_));
  // The second skid also has a step that sets its mark free. If it still knew the old dust, that
  // step would pull it along to 21.
  EXPECT_EQ(oldDust->transform()->position(), glm::vec3(0.f));
  // Starting on grass also empties the reference left over from the road skid.
  EXPECT_FALSE(skids_->road);
}

// Without a mark template a skid does not even start, so neither state nor children change.
// Missing ground only costs the road effect.
TEST_F(SkidMarksTest, NoTemplateOrNoGroundIsHarmless) {
  skids_->skidMark = engine::Prefab();
  skids_->Step(Hit(0.3f, road_));
  EXPECT_FALSE(skids_->skiding);
  EXPECT_EQ(wheel_->transform()->childCount(), 0);
  skids_->skidMark = engine::Prefab("mark", [](engine::GameObject&) {});
  skids_->Step(Hit(0.3f, nullptr));  // in the air or on nothing known: a mark, no road effect
  EXPECT_TRUE(skids_->skiding);
  EXPECT_FALSE(skids_->road);
}

TEST_F(SkidMarksTest, DebugLogsTheSidewaysSlip) {
  skids_->debug = true;
  // 0.0625 is one sixteenth and exact as a float, so its text has no rounding. It is also below
  // the start threshold, which shows that the slip is logged without a skid.
  skids_->Step(Hit(0.0625f, grass_));
  EXPECT_TRUE(engine::Log::Contains("0.0625"));
}

// The shipped template: a trail left lying removes itself 30 s after it stopped being laid.
TEST(SkidMarkTemplate, FinishedMarksAreRemovedAfterThirtySeconds) {
  testsupport::TestWorld tw;
  auto templ = game::VehicleFactory::SkidMarkTemplate();
  engine::GameObject* wheel = tw->CreateGameObject("Wheel");
  engine::GameObject* laid = templ.Instantiate(tw.world());
  engine::GameObject* onWheel = templ.Instantiate(tw.world());
  // The wheel never moves in this test, so this mark lies still from the beginning.
  onWheel->transform()->SetParent(wheel->transform());
  ASSERT_NE(laid->GetComponent<engine::TrailRenderer>(), nullptr);
  // These references turn empty once their object is destroyed, so they can be tested where a
  // plain pointer could not.
  engine::Ref<engine::GameObject> laidRef = laid, onWheelRef = onWheel;

  // Laid for 40 s: moved every frame, so it stays.
  for (int i = 0; i < 40 * 60; ++i) {
    // One centimetre per frame, at 60 frames a second, is enough movement to count as still being
    // laid.
    laid->transform()->setPosition({0.f, 0.f, 0.01f * static_cast<float>(i)});
    tw.Frames(1);
  }
  ASSERT_TRUE(laidRef);
  // A mark that stayed on its wheel (a one-frame skid) is gone after 30 s from its start.
  EXPECT_FALSE(onWheelRef);
  // The two waits end at 29.5 s and 30.5 s after the last movement, one on each side of the limit.
  tw.Seconds(29.5);
  EXPECT_TRUE(laidRef);
  tw.Seconds(1.0);
  EXPECT_FALSE(laidRef);
}

}  // namespace
