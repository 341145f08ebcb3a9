/*
 * Checks the easing function on its own and then the Tweens system that applies it to transforms
 * over time. The fixture registers the system in a world of 1/60 s frames, so durations turn into
 * frame counts: 0.25 s is 15 frames and 0.5 s is 30. Tests start a move or scale, run frames up to
 * and across the expected end, and compare the transform and the callback counts. Several cover
 * what ends a tween early: replacement, Cancel, or destruction of its object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

using engine::Ease;
using engine::Tweens;

namespace {

// A tolerance of 0 asks for exact equality. The tests use it where a tween must land on its target
// or leave a value untouched.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Ease, InCircIsTheCircularEaseIn) {
  for (float p : {0.f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.99f, 1.f}) {
    // The end value lies below the start, so the change is negative. At p = 0.5 the factor is 1 -
    // sqrt(0.75) = 0.134, which gives 10 - 40 * 0.134 = 4.64.
    const float expected = 10.f + (-30.f - 10.f) * (1.f - std::sqrt(1.f - p * p));
    EXPECT_NEAR(engine::EaseValue(Ease::InCirc, p, 10.f, -30.f), expected, 1e-4f) << p;
  }
}

TEST(Ease, EveryCurveStartsAndEndsOnItsValues) {
  // The loop relies on the enum values being contiguous from Linear to OutElastic. A curve added
  // after OutElastic is not covered until this bound moves.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_FLOAT_EQ(engine::EaseValue(ease, 0.f, 3.f, 7.f), 3.f) << e;
    EXPECT_FLOAT_EQ(engine::EaseValue(ease, 1.f, 3.f, 7.f), 7.f) << e;
    // Progress outside 0..1 must give the end values themselves, so a late frame cannot overshoot
    // the target.
    EXPECT_FLOAT_EQ(engine::EaseValue(ease, -2.f, 3.f, 7.f), 3.f) << e << " clamps below";
    EXPECT_FLOAT_EQ(engine::EaseValue(ease, 5.f, 3.f, 7.f), 7.f) << e << " clamps above";
  }
  EXPECT_NEAR(engine::EaseValue(Ease::Linear, 0.25f, 0.f, 8.f), 2.f, 1e-5f);
  // An ease-in lags behind the straight line at the midpoint and an ease-out runs ahead of it;
  // plain squares would give 0.25 and 0.75.
  EXPECT_LT(engine::EaseValue(Ease::InQuad, 0.5f, 0.f, 1.f), 0.5f);
  EXPECT_GT(engine::EaseValue(Ease::OutQuad, 0.5f, 0.f, 1.f), 0.5f);
}

class TweenWorld : public ::testing::Test {
 protected:
  TweenWorld() {
    w_->AddSystem(&tweens_);
    object_ = w_->CreateGameObject("panel");
    t_ = object_->transform();
  }
  testsupport::TestWorld w_{1.f / 60.f};
  Tweens tweens_;
  engine::GameObject* object_ = nullptr;
  engine::Transform* t_ = nullptr;
};

TEST_F(TweenWorld, MoveFollowsTheCurveAndLandsOnTheTargetOnTime) {
  t_->setLocalPosition({-2048.f, 0.f, 0.f});
  int calls = 0;
  tweens_.MoveLocal(t_, {0.f, 0.f, 0.f}, 0.5f, Ease::InCirc, 0.f, [&] { ++calls; });
  // 15 frames are half of the 0.5 s, so p = 0.5 and x is about -2048 + 274.4 = -1773.6.
  w_.Frames(15);
  const float p = 0.5f;
  ExpectVec(t_->localPosition(), {-2048.f + 2048.f * (1.f - std::sqrt(1.f - p * p)), 0.f, 0.f}, 0.05f);
  // This is frame 29, one short of the end: x is still below 0 and the callback has not run. Frame
  // 30 must land exactly and call it once.
  w_.Frames(14);
  EXPECT_LT(t_->localPosition().x, 0.f);
  EXPECT_EQ(calls, 0);
  w_.Frames(1);
  ExpectVec(t_->localPosition(), {0.f, 0.f, 0.f}, 0.f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tweens_.IsTweening(t_));
  // Extra frames show that a finished tween is gone and does not call back again.
  w_.Frames(10);
  EXPECT_EQ(calls, 1);
}

// The start value is read when the delay runs out, not when Scale is called. From 2 to 0, the
// halfway point at frame 45 is 1; a start value of 1 taken at the call would give 0.5 there.
TEST_F(TweenWorld, ADelayedTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
  t_->setLocalScale({1.f, 1.f, 1.f});
  tweens_.Scale(t_, {0.f, 0.f, 0.f}, 0.5f, Ease::Linear, 0.5f);
  w_.Frames(20);
  ExpectVec(t_->localScale(), {1.f, 1.f, 1.f}, 0.f);
  t_->setLocalScale({2.f, 2.f, 2.f});  // moved by someone else during the delay
  w_.Frames(10);                       // delay over at frame 30
  ExpectVec(t_->localScale(), {2.f, 2.f, 2.f}, 1e-3f);
  w_.Frames(15);  // half of the tween: linear from 2
  ExpectVec(t_->localScale(), {1.f, 1.f, 1.f}, 1e-3f);
  w_.Frames(15);
  ExpectVec(t_->localScale(), {0.f, 0.f, 0.f}, 0.f);
}

TEST_F(TweenWorld, RunsOnUnscaledTimeWhileTheGameIsPaused) {
  w_->time().timeScale = 0.f;
  bool done = false;
  tweens_.MoveLocal(t_, {0.f, 100.f, 0.f}, 0.5f, Ease::InCirc, 0.25f, [&] { done = true; });
  // Delay and duration add up to 0.75 s, or 45 frames, so the callback must wait until the 45th
  // frame even though the time scale is 0.
  w_.Frames(44);
  EXPECT_FALSE(done);
  w_.Frames(1);
  EXPECT_TRUE(done);
  ExpectVec(t_->localPosition(), {0.f, 100.f, 0.f}, 0.f);
  EXPECT_DOUBLE_EQ(w_->time().time, 0.0) << "game time stood still throughout";
}

TEST_F(TweenWorld, ANewTweenOfTheSameKindReplacesTheRunningOne) {
  int firstDone = 0, secondDone = 0, scaleDone = 0;
  tweens_.MoveLocal(t_, {100.f, 0.f, 0.f}, 1.f, Ease::Linear, 0.f, [&] { ++firstDone; });
  tweens_.Scale(t_, {3.f, 3.f, 3.f}, 0.5f, Ease::Linear, 0.f, [&] { ++scaleDone; });
  // The move is halfway at x = 50, while the 0.5 s scale has just finished in the same 30 frames.
  w_.Frames(30);
  ExpectVec(t_->localPosition(), {50.f, 0.f, 0.f}, 1e-2f);
  // Hiding a page half-way through its show: the new move starts from where the old one got to.
  tweens_.MoveLocal(t_, {0.f, -10.f, 0.f}, 0.5f, Ease::Linear, 0.f, [&] { ++secondDone; });
  // 15 of 30 frames lead halfway from (50, 0) to (0, -10), which is (25, -5). The old move must
  // not keep writing x.
  w_.Frames(15);
  ExpectVec(t_->localPosition(), {25.f, -5.f, 0.f}, 1e-2f);
  w_.Frames(60);
  ExpectVec(t_->localPosition(), {0.f, -10.f, 0.f}, 0.f);
  // A replaced tween never reports completion, so code that must run in any case cannot hang on
  // its callback.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(scaleDone, 1) << "a scale is not replaced by a move";
  ExpectVec(t_->localScale(), {3.f, 3.f, 3.f}, 0.f);
}

TEST_F(TweenWorld, CancelStopsWhereItIsWithoutCallback) {
  bool done = false;
  tweens_.MoveLocal(t_, {60.f, 0.f, 0.f}, 1.f, Ease::Linear, 0.f, [&] { done = true; });
  tweens_.Scale(t_, {0.f, 0.f, 0.f}, 1.f, Ease::Linear);
  w_.Frames(30);
  // Cancel without a kind stops the move and the scale together. The 90 frames after it run well
  // past the one-second end, so a surviving tween would show up as a changed value or a callback.
  tweens_.Cancel(t_);
  const glm::vec3 p = t_->localPosition(), s = t_->localScale();
  w_.Frames(90);
  ExpectVec(t_->localPosition(), p, 0.f);
  ExpectVec(t_->localScale(), s, 0.f);
  EXPECT_FALSE(done);
  EXPECT_FALSE(tweens_.IsTweening(t_));
}

TEST_F(TweenWorld, TweensOfDestroyedObjectsStopSilently) {
  auto* other = w_->CreateGameObject("other");
  bool done = false;
  tweens_.MoveLocal(t_, {1.f, 0.f, 0.f}, 0.5f, Ease::Linear, 0.f, [&] { done = true; });
  tweens_.MoveLocal(other->transform(), {5.f, 0.f, 0.f}, 0.5f, Ease::Linear);
  w_.Frames(5);
  // The object goes away on the way to its target. Its callback must stay silent while the tween
  // on the other object finishes normally; t_ is not used again after this.
  w_->Destroy(object_);
  w_.Frames(60);
  EXPECT_FALSE(done);
  ExpectVec(other->transform()->localPosition(), {5.f, 0.f, 0.f}, 0.f);
}

TEST_F(TweenWorld, EdgeCasesOfTimingAndActivity) {
  // Zero duration: lands on the next frame. Inactive objects move too (a page element that
  // is activated later must already be on its way).
  object_->SetActive(false);
  tweens_.MoveLocal(t_, {7.f, 8.f, 9.f}, 0.f, Ease::InCirc);
  // The zero-length move is registered as a Move at once, but the transform keeps its old position
  // until a frame runs.
  EXPECT_TRUE(tweens_.IsTweening(t_, Tweens::Kind::Move));
  EXPECT_FALSE(tweens_.IsTweening(t_, Tweens::Kind::Scale));
  ExpectVec(t_->localPosition(), {0.f, 0.f, 0.f}, 0.f);
  w_.Frames(1);
  ExpectVec(t_->localPosition(), {7.f, 8.f, 9.f}, 0.f);
  // Negative duration and delay count as zero.
  tweens_.Scale(t_, {2.f, 2.f, 2.f}, -1.f, Ease::Linear, -3.f);
  w_.Frames(1);
  ExpectVec(t_->localScale(), {2.f, 2.f, 2.f}, 0.f);
  // A null transform is ignored.
  tweens_.MoveLocal(nullptr, {1.f, 1.f, 1.f}, 1.f, Ease::Linear);
  // There is nothing to compare: the test passes this step if the frame runs without touching the
  // null transform.
  w_.Frames(1);
}

TEST_F(TweenWorld, ACompletionCallbackCanChainTheNextTween) {
  int legs = 0;
  tweens_.MoveLocal(t_, {10.f, 0.f, 0.f}, 0.25f, Ease::Linear, 0.f, [&] {
    ++legs;
    // Starts a tween of the same kind on the same transform while the system is still finishing
    // the first one. The finished tween must not overwrite or remove the new one. The inner lambda
    // refers to the test's own legs variable, so it stays valid after the outer lambda is gone.
    tweens_.MoveLocal(t_, {10.f, 10.f, 0.f}, 0.25f, Ease::Linear, 0.f, [&] { ++legs; });
  });
  w_.Frames(15);
  EXPECT_EQ(legs, 1);
  ExpectVec(t_->localPosition(), {10.f, 0.f, 0.f}, 0.f);
  // The second leg begins at frame 15 and must land by frame 30, with no frame lost to the
  // hand-over.
  w_.Frames(15);
  EXPECT_EQ(legs, 2);
  ExpectVec(t_->localPosition(), {10.f, 10.f, 0.f}, 0.f);
}

}  // namespace
