/*
 * Checks how an Animator picks its state and writes the sampled keys to an object's transform. The
 * fixture builds a world that advances 1/60 s per frame, registers a Tweens system and adds three
 * states whose moves are easy to compute: 60 units in one second is one unit per frame. Tests
 * change a parameter or call Play or CrossFade, run a number of frames, then compare the z
 * position with that arithmetic. A separate test runs an Animator in a world without the Tweens
 * system.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

using engine::AnimationKey;
using engine::AnimationState;
using engine::AnimationTrack;
using engine::Animator;

namespace {

// Builds a state with a single position track of two keys, at 0 and at the given number of
// seconds. Passing 0 seconds puts both keys at the same time, which makes a fixed pose.
AnimationState MoveState(const std::string& name, glm::vec3 from, glm::vec3 to, float seconds, bool loop = false,
                         const std::string& path = "") {
  AnimationTrack track;
  track.property = AnimationTrack::Property::LocalPosition;
  track.path = path;
  track.keys = {{0.f, glm::vec4(from, 0.f)}, {seconds, glm::vec4(to, 0.f)}};
  return AnimationState{name, {track}, loop};
}

class AnimatorWorld : public ::testing::Test {
 protected:
  // Idle is added first and is the state the Animator starts in. The second transition names
  // StartCamera as its source, so a false parameter does not pull Slide back to Idle.
  AnimatorWorld() {
    w_->AddSystem(&tweens_);
    object_ = w_->CreateGameObject("menuCamera");
    anim_ = object_->AddComponent<Animator>();
    anim_->AddState(MoveState("Idle", {0, 0, 0}, {0, 0, 0}, 0.f));
    anim_->AddState(MoveState("StartCamera", {0, 0, 0}, {0, 0, 60}, 1.f));
    anim_->AddState(MoveState("Slide", {0, 0, 0}, {0, 0, 60}, 1.f));
    anim_->AddTransition({"StartCamera", true, "StartCamera", 0.f, ""});
    anim_->AddTransition({"StartCamera", false, "Idle", 0.f, "StartCamera"});
  }
  float Z() const { return object_->transform()->localPosition().z; }

  testsupport::TestWorld w_{1.f / 60.f};
  engine::Tweens tweens_;
  engine::GameObject* object_ = nullptr;
  Animator* anim_ = nullptr;
};

TEST_F(AnimatorWorld, ABoolParameterDrivesTheState) {
  w_.Frames(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
  EXPECT_FALSE(anim_->GetBool("StartCamera")) << "unset parameters read false";
  anim_->SetBool("StartCamera", true);
  EXPECT_TRUE(anim_->GetBool("StartCamera"));
  // The frame that takes the transition shows the new state at time 0, so z is still 0 here. The
  // next 30 frames are 0.5 s of a one-second move to 60, which gives 30.
  w_.Frames(1);
  EXPECT_EQ(anim_->currentState(), "StartCamera");
  EXPECT_FLOAT_EQ(Z(), 0.f);
  w_.Frames(30);
  EXPECT_NEAR(Z(), 30.f, 1e-3f);
  // 90 frames in all make 1.5 s, half a second past the last key.
  w_.Frames(60);
  EXPECT_FLOAT_EQ(Z(), 60.f) << "a state that is not looping holds its last keys";
  anim_->SetBool("StartCamera", false);
  w_.Frames(1);
  EXPECT_EQ(anim_->currentState(), "Idle");
  EXPECT_FLOAT_EQ(Z(), 0.f);
  // A transition with a source state fires only from there.
  anim_->Play("Slide");
  w_.Frames(10);
  EXPECT_EQ(anim_->currentState(), "Slide");
}

// After 15 frames the fade is at 0.25 / 0.5 = 0.5 and Slide itself has reached 15, so z is 50 +
// 7.5 = 57.5. The state's clock runs during the fade: when the fade ends at 0.5 s, z is 30 and not
// 0.
TEST_F(AnimatorWorld, CrossFadeBlendsFromWhereTheObjectIs) {
  object_->transform()->setLocalPosition({0, 0, 100});
  anim_->CrossFade("Slide", 0.5f);
  EXPECT_TRUE(anim_->isInTransition());
  w_.Frames(15);  // 0.25 s: state at 15, weight 0.5
  EXPECT_NEAR(Z(), 0.5f * 100.f + 0.5f * 15.f, 1e-2f);
  w_.Frames(15);
  EXPECT_NEAR(Z(), 30.f, 1e-2f);
  EXPECT_FALSE(anim_->isInTransition());
}

// "Null" is accepted although the fixture never adds it. The 0.0003 s fade is far shorter than a
// frame, so it is over in the first of the 60 frames, and z must still equal the value saved
// before.
TEST_F(AnimatorWorld, TheNullStateLeavesEverythingWhereItIs) {
  anim_->Play("Slide");
  w_.Frames(31);
  const float z = Z();
  anim_->CrossFade("Null", 0.0003f);
  w_.Frames(60);
  EXPECT_EQ(anim_->currentState(), "Null");
  EXPECT_FLOAT_EQ(Z(), z);
}

TEST_F(AnimatorWorld, AnUnknownStateIsLoggedAndIgnored) {
  anim_->Play("Slide");
  // The failed Play must leave the current state alone. No frame runs in between, so currentState
  // already answers Slide straight after Play.
  anim_->Play("Nope");
  EXPECT_EQ(anim_->currentState(), "Slide");
  EXPECT_TRUE(engine::Log::Contains("no state named 'Nope'"));
}

TEST_F(AnimatorWorld, ADisabledAnimatorDoesNotMove) {
  anim_->Play("Slide");
  anim_->setEnabled(false);
  // Disabled frames must not count towards the state's time. If they did, z would be 60 at the end
  // instead of 30.
  w_.Frames(30);
  EXPECT_FLOAT_EQ(Z(), 0.f);
  anim_->setEnabled(true);
  w_.Frames(30);
  EXPECT_NEAR(Z(), 30.f, 1e-2f) << "it carries on from where it stopped";
}

TEST_F(AnimatorWorld, UpdateModeChoosesScaledOrUnscaledTime) {
  // With a time scale of 0 the first 31 frames add no scaled time. Switching the mode makes the
  // next 30 frames count as 0.5 s without restarting the state.
  w_->time().timeScale = 0.f;
  anim_->Play("Slide");
  w_.Frames(31);
  EXPECT_FLOAT_EQ(Z(), 0.f);
  anim_->updateMode = Animator::UpdateMode::UnscaledTime;
  w_.Frames(30);
  EXPECT_NEAR(Z(), 30.f, 1e-2f);
}

TEST_F(AnimatorWorld, LoopingStatesColoursAndChildPaths) {
  auto* child = w_->CreateGameObject("Needle", object_->transform());
  glm::vec4 colour{0.f};
  AnimationState blink = MoveState("Blink", {0, 0, 0}, {0, 1, 0}, 0.5f, true, "Needle");
  AnimationTrack tint;
  tint.property = AnimationTrack::Property::Color;
  tint.keys = {{0.f, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 1}}};
  // The colour goes out through this callback, not through the transform. It holds a reference to
  // the local variable, so that variable must outlive every frame that plays the state.
  tint.setColor = [&](const glm::vec4& c) { colour = c; };
  blink.tracks.push_back(tint);
  AnimationState ghost = MoveState("Ghost", {0, 0, 0}, {9, 9, 9}, 1.f, false, "NoSuchChild");
  anim_->AddState(blink);
  anim_->AddState(ghost);

  anim_->Play("Blink");
  // 0.75 s wraps to 0.25 s, the middle of the loop: y is halfway from 0 to 1 and green halfway
  // from 1 to 0.
  w_.Frames(45);  // 0.75 s into a 0.5 s loop
  EXPECT_NEAR(child->transform()->localPosition().y, 0.5f, 1e-3f);
  EXPECT_NEAR(colour.g, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(object_->transform()->localPosition().y, 0.f) << "the path picked the child";

  anim_->Play("Ghost");
  // The child keeps the 0.5 left by Blink, and the Animator's own object stays at x = 0, so an
  // unresolved path does not fall back to that object.
  w_.Frames(30);
  EXPECT_NEAR(child->transform()->localPosition().y, 0.5f, 1e-3f) << "a missing path animates nothing";
  EXPECT_FLOAT_EQ(object_->transform()->localPosition().x, 0.f);
}

// No Play call is made, so the state added first has to start by itself. Reaching 1 of 2 units
// means half of the one-second state has run; the first of the 31 frames shows its start.
TEST(AnimatorAlone, StepsItselfWhenTheWorldHasNoTweensService) {
  testsupport::TestWorld w;
  auto* o = w->CreateGameObject("gauge");
  auto* anim = o->AddComponent<Animator>();
  anim->AddState(MoveState("Gear", {0, 0, 0}, {0, 2, 0}, 1.f));
  w.Frames(31);
  EXPECT_NEAR(o->transform()->localPosition().y, 1.f, 1e-3f) << "the first state plays from the start";
}

}  // namespace
