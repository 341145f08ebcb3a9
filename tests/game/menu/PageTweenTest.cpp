/*
 * Checks how a PageTween shows and hides a page by moving, scaling or animating the elements in
 * its record list. The Page fixture joins a world, a tween system and an empty page; each test
 * appends records, calls TweenPage or DeTweenPage, and then runs frames. Those calls start the
 * motion and the frames carry it out, so positions are checked after a counted number of steps. At
 * 60 frames a second, 15 frames are 0.25 s and 30 frames are 0.5 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "game/menu/PageTween.h"
#include "support/TestWorld.h"

using game::PageTween;
using game::TweenComponentDetail;
using game::TweenDirection;
using game::TweenType;

namespace {

// A tolerance of zero asks for exact equality; tests use it where an element must land on its end
// value, not merely near it.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class Page : public ::testing::Test {
 protected:
  Page() {
    w_->AddSystem(&tweens_);
    pageObject_ = w_->CreateGameObject("StorePage");
    page_ = pageObject_->AddComponent<PageTween>();
    page_->tweeContents.reserve(16);  // Element hands out references into the list
  }
  // An element under the page with its record appended to the page.
  TweenComponentDetail& Element(const std::string& name, TweenType type, float time = 0.5f) {
    auto* o = w_->CreateGameObject(name, pageObject_->transform());
    TweenComponentDetail d;
    d.tweenObj = o;
    d.tweenType = type;
    d.time = time;
    page_->tweeContents.push_back(d);
    return page_->tweeContents.back();
  }
  // Indexes follow the order of the Element calls. The element of the record must still exist.
  engine::Transform* T(size_t i) { return page_->tweeContents[i].tweenObj->transform(); }

  testsupport::TestWorld w_{1.f / 60.f};
  engine::Tweens tweens_;
  engine::GameObject* pageObject_ = nullptr;
  PageTween* page_ = nullptr;
};

TEST(TweenComponentDetailRecord, DefaultsAreThoseOfANewRecord) {
  const TweenComponentDetail d;
  EXPECT_FALSE(d.tweenObj);
  EXPECT_FALSE(d.isLocal);
  EXPECT_EQ(d.tweenType, TweenType::moveTo);
  EXPECT_EQ(d.tweenDirection, TweenDirection::left);
  EXPECT_FALSE(d.enableOnTween);
  EXPECT_EQ(d.inDelay, 0.f);
  EXPECT_EQ(d.outDelay, 0.f);
  EXPECT_EQ(d.time, 0.f);
  EXPECT_FALSE(d.useCustomDirection);
  EXPECT_EQ(d.customDirection, 2048.f);
  EXPECT_EQ(d.defaultDirection, 2048);
  // Pins the numeric values as well, so reordering either enumeration fails here.
  EXPECT_EQ(static_cast<int>(TweenType::animator), 2);
  EXPECT_EQ(static_cast<int>(TweenDirection::down), 3);
}

TEST_F(Page, HiddenPositionFollowsDirectionAndDistance) {
  struct Case {
    TweenDirection dir;
    bool custom;
    float customDistance;
    int defaultDistance;
    glm::vec3 hidden;
  };
  // The hidden place is the distance along one axis: left and down are negative, right and up
  // positive. The distance is customDirection when the custom switch is on and defaultDirection
  // otherwise, so left with a custom 500 gives x = -500.
  const Case cases[] = {
      {TweenDirection::left, false, 2048.f, 2048, {-2048, 0, 0}},
      {TweenDirection::right, false, 2048.f, 2048, {2048, 0, 0}},
      {TweenDirection::up, false, 2048.f, 2048, {0, 2048, 0}},
      {TweenDirection::down, false, 2048.f, 2048, {0, -2048, 0}},
      {TweenDirection::left, true, 500.f, 2048, {-500, 0, 0}},
      {TweenDirection::up, true, 12.5f, 2048, {0, 12.5f, 0}},
      {TweenDirection::right, false, 500.f, 2048, {2048, 0, 0}},  // custom value not asked for
      {TweenDirection::down, false, 500.f, 300, {0, -300, 0}},
      {TweenDirection::left, true, -40.f, 2048, {40, 0, 0}},       // a negative distance flips the side
  };
  for (const Case& c : cases) {
    // Drops the last case's record so that T(0) is the new panel. Clearing a vector keeps its
    // capacity, so the references from Element stay valid here as well.
    page_->tweeContents.clear();
    auto& d = Element("Panel", TweenType::moveTo, 0.25f);
    d.tweenDirection = c.dir;
    d.useCustomDirection = c.custom;
    d.customDirection = c.customDistance;
    d.defaultDirection = c.defaultDistance;
    SCOPED_TRACE(testing::Message() << "direction " << static_cast<int>(c.dir) << " custom " << c.custom);
    ExpectVec(d.GetDirection(), c.hidden, 0.f);
    page_->DeTweenPage();
    // 15 frames are exactly the panel's 0.25 s, so the hide has just ended when the position is
    // read, and the show below likewise.
    w_.Frames(15);
    ExpectVec(T(0)->localPosition(), c.hidden);
    page_->TweenPage();
    w_.Frames(15);
    ExpectVec(T(0)->localPosition(), {0, 0, 0}, 0.f);
  }
}

TEST_F(Page, ShowingEasesInAlongTheCircularCurve) {
  Element("Panel", TweenType::moveTo, 0.5f).tweenDirection = TweenDirection::down;
  // The element is put at its hidden place by hand, since a show starts from wherever the element
  // is.
  T(0)->setLocalPosition({0, -2048, 0});
  page_->TweenPage();
  for (int frame = 1; frame <= 30; ++frame) {
    w_.Frames(1);
    const float p = static_cast<float>(frame) / 30.f;
    // The curve starts slowly and ends fast: the covered share is 1 - sqrt(1 - p * p). Half way in
    // time, at frame 15, that is about 0.134, so y is near -1774 and not -1024. The max keeps the
    // root's argument from dropping below zero.
    const float y = -2048.f + 2048.f * (1.f - std::sqrt(std::max(0.f, 1.f - p * p)));
    ASSERT_NEAR(T(0)->localPosition().y, y, 0.1f) << "frame " << frame;
  }
  ExpectVec(T(0)->localPosition(), {0, 0, 0}, 0.f);
}

TEST_F(Page, OutDelayHoldsBackOnlyAScaleHide) {
  auto& slide = Element("Slide", TweenType::moveTo, 0.5f);
  slide.outDelay = 1.f;
  auto& grow = Element("Grow", TweenType::scaleTo, 0.5f);
  grow.outDelay = 0.5f;
  grow.inDelay = 0.25f;
  page_->DeTweenPage();
  w_.Frames(1);
  EXPECT_LT(T(0)->localPosition().x, 0.f) << "the slide leaves at once";
  ExpectVec(T(1)->localScale(), {1, 1, 1}, 0.f);
  // Frame 30 in all, or 0.5 s. The slide has finished although its out-delay is 1 s, while the
  // scale's own 0.5 s delay is only now running out.
  w_.Frames(29);
  ExpectVec(T(0)->localPosition(), {-2048, 0, 0});
  SCOPED_TRACE("the scale waits its out-delay");
  ExpectVec(T(1)->localScale(), {1, 1, 1}, 0.f);
  w_.Frames(1);
  EXPECT_LT(T(1)->localScale().x, 1.f);
  // Frame 60 in all: 0.5 s of delay plus 0.5 s of shrinking.
  w_.Frames(29);
  ExpectVec(T(1)->localScale(), {0, 0, 0}, 0.f);
  // Showing again: the in-delay applies to the scale.
  page_->TweenPage();
  // 15 frames use up the 0.25 s in-delay with the scale still at zero; the next 30 cover the
  // growth.
  w_.Frames(15);
  ExpectVec(T(1)->localScale(), {0, 0, 0}, 0.f);
  w_.Frames(30);
  ExpectVec(T(1)->localScale(), {1, 1, 1}, 0.f);
}

TEST_F(Page, EnableOnTweenActivatesTheElementAfterItsInDelay) {
  auto& d = Element("Badge", TweenType::scaleTo, 0.2f);
  d.enableOnTween = true;
  d.inDelay = 0.5f;
  d.tweenObj->SetActive(false);
  auto& plain = Element("Plain", TweenType::scaleTo, 0.2f);
  plain.tweenObj->SetActive(false);
  page_->TweenPage();
  // One frame short of the 0.5 s in-delay, which catches an activation that comes too early.
  w_.Frames(29);
  EXPECT_FALSE(d.tweenObj->activeSelf());
  w_.Frames(1);
  EXPECT_TRUE(d.tweenObj->activeSelf()) << "0.5 s after the show";
  page_->DeTweenPage();
  // A full second, well past the 0.2 s the hide takes, so a late deactivation would show.
  w_.Frames(60);
  EXPECT_TRUE(d.tweenObj->activeSelf()) << "hiding never deactivates";
  EXPECT_FALSE(plain.tweenObj->activeSelf()) << "only enableOnTween elements are activated";
}

TEST_F(Page, AnimatorElementsFlipInAtOnceIgnoringTimeAndDelays) {
  auto& d = Element("Title", TweenType::animator, 3.f);
  d.inDelay = 5.f;
  d.outDelay = 5.f;
  auto* anim = d.tweenObj->AddComponent<engine::Animator>();
  T(0)->setLocalPosition({1, 2, 3});
  page_->TweenPage();
  // Read before a frame has run: the flag must change inside the call, even with a 5 s delay on
  // the record.
  EXPECT_TRUE(anim->GetBool("In"));
  page_->DeTweenPage();
  EXPECT_FALSE(anim->GetBool("In"));
  // The animator alone moves such an element, so neither its position nor its scale may have
  // changed after these frames.
  w_.Frames(30);
  EXPECT_FALSE(tweens_.IsTweening(T(0))) << "no tween was asked for";
  ExpectVec(T(0)->localPosition(), {1, 2, 3}, 0.f);
  ExpectVec(T(0)->localScale(), {1, 1, 1}, 0.f);
}

// With no records, showing does not even activate the page object, unlike a page that has
// elements.
TEST_F(Page, AnEmptyPageChangesNothing) {
  pageObject_->SetActive(false);
  page_->TweenPage();
  EXPECT_FALSE(pageObject_->activeSelf());
  page_->DeTweenPage();
  w_.Frames(5);
  EXPECT_FALSE(pageObject_->activeSelf());
}

TEST_F(Page, ShowingActivatesThePageAndHidingLeavesEverythingActive) {
  Element("Panel", TweenType::moveTo, 0.25f);
  pageObject_->SetActive(false);
  page_->TweenPage();
  EXPECT_TRUE(pageObject_->activeSelf());
  w_.Frames(20);
  page_->DeTweenPage();
  w_.Frames(20);
  EXPECT_TRUE(pageObject_->activeSelf());
  EXPECT_TRUE(page_->tweeContents[0].tweenObj->activeSelf());
  // A hidden page is out of view because its panel has moved away, not because anything was
  // switched off.
  ExpectVec(T(0)->localPosition(), {-2048, 0, 0});
}

TEST_F(Page, ShowingAShownPageLeavesItsElementsAtRest) {
  Element("Panel", TweenType::moveTo, 0.5f);
  Element("Icon", TweenType::scaleTo, 0.5f);
  page_->TweenPage();
  // Compares exactly in every frame, beyond the 30 that the tweens last. A show that first jumped
  // to the hidden place would fail in the first frame, even though it would end at rest.
  for (int i = 0; i < 40; ++i) {
    w_.Frames(1);
    ASSERT_EQ(T(0)->localPosition(), glm::vec3(0.f));
    ASSERT_EQ(T(1)->localScale(), glm::vec3(1.f));
  }
}

TEST_F(Page, HidingDuringTheShowWinsAndAShowStartsWhereTheElementIs) {
  Element("Panel", TweenType::moveTo, 0.5f).tweenDirection = TweenDirection::right;
  T(0)->setLocalPosition({2048, 0, 0});
  page_->TweenPage();
  // 20 of 30 frames are two thirds of the time, but on the slow-starting curve the panel is still
  // near x = 1526.
  w_.Frames(20);
  const float midway = T(0)->localPosition().x;
  EXPECT_GT(midway, 0.f);
  EXPECT_LT(midway, 2048.f);
  page_->DeTweenPage();
  w_.Frames(1);
  EXPECT_GE(T(0)->localPosition().x, midway) << "the hide starts from where the show got to";
  // Together with the frame above this exceeds the hide's 0.5 s. Had the show kept running, it
  // would have pulled the panel toward zero instead.
  w_.Frames(30);
  ExpectVec(T(0)->localPosition(), {2048, 0, 0});
}

TEST_F(Page, PagesMoveWhileTheGameIsPaused) {
  auto& d = Element("PausePanel", TweenType::moveTo, 0.5f);
  d.tweenDirection = TweenDirection::up;
  d.inDelay = 0.1f;
  T(0)->setLocalPosition(d.GetDirection());
  w_->time().timeScale = 0.f;
  page_->TweenPage();
  // 36 frames are 0.6 s, the 0.1 s in-delay plus the 0.5 s slide. Both must count unscaled time,
  // or the panel would never arrive.
  w_.Frames(36);
  ExpectVec(T(0)->localPosition(), {0, 0, 0}, 0.f);
}

TEST_F(Page, ARecordWhoseElementIsGoneIsSkipped) {
  Element("Gone", TweenType::moveTo, 0.25f);
  Element("Kept", TweenType::scaleTo, 0.25f);
  w_->Destroy(page_->tweeContents[0].tweenObj.get());
  w_.Frames(1);
  // The record is still in the list although its element is gone, so the loop over the records
  // must step past it and go on to the next one.
  page_->DeTweenPage();
  w_.Frames(15);
  // The surviving element keeps index 1, as its record has not moved.
  ExpectVec(T(1)->localScale(), {0, 0, 0}, 0.f);
}

}  // namespace
