/*
 * Checks how canvas scale, anchors, pivots and parents turn an element's settings into pixels on
 * screen. The tests place elements in canvas units, run a frame so that layout takes effect, and
 * compare world corners with positions worked out by hand. On the 1280 by 720 screen one unit is
 * one pixel and the centre is (640, 360). A second theme is that anchoredPosition keeps the value
 * it was given when the screen, the parent, the pivot or the anchors change.
 */
#include <cmath>

#include "UIFixture.h"
#include "engine/core/Transform.h"

using uitest::UIFixture;

namespace {

// Corner 0 is the bottom left and corner 2 the top right. Two opposite corners are enough because
// these tests never turn an element.
void ExpectCorners(engine::RectTransform* rt, glm::vec2 bl, glm::vec2 tr, const std::string& what) {
  auto c = rt->GetWorldCorners();
  EXPECT_NEAR(c[0].x, bl.x, 0.01) << what;
  EXPECT_NEAR(c[0].y, bl.y, 0.01) << what;
  EXPECT_NEAR(c[2].x, tr.x, 0.01) << what;
  EXPECT_NEAR(c[2].y, tr.y, 0.01) << what;
}

}  // namespace

TEST(CanvasScale, MatchesWidthHeightOrABlend) {
  engine::Canvas c;
  // Match 0 follows the width and 1 the height. For 2560 by 720 the ratios are 2 and 1, and the
  // even blend is their geometric mean, 1.414, not the average 1.5.
  struct Case {
    glm::vec2 screen;
    float match;
    float expected;
  } cases[] = {
      {{1280, 720}, 0.5f, 1.f},   {{1920, 1080}, 0.5f, 1.5f},  {{640, 360}, 0.f, 0.5f},
      {{2560, 720}, 0.f, 2.f},    {{2560, 720}, 1.f, 1.f},     {{2560, 720}, 0.5f, std::sqrt(2.f)},
      {{0, 720}, 0.5f, 1.f},  // a collapsed window does not make an infinite scale
  };
  for (auto& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.ScaleFactorFor(k.screen), k.expected, 1e-5) << k.screen.x << "x" << k.screen.y << " m " << k.match;
  }
  // In this mode the screen size plays no part; the earlier mode would give 1.5 for the same
  // screen.
  c.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  c.constantScaleFactor = 2.f;
  EXPECT_FLOAT_EQ(c.ScaleFactorFor({1920, 1080}), 2.f);
}

class LayoutTest : public UIFixture {};

TEST_F(LayoutTest, AnchorsAndPivotPlaceElementsOnTwoScreens) {
  // Top-right badge, bottom-left button, centred panel, and a bar stretched along the top.
  auto* badge = MakeImage("Badge", {100, 50}, {-10, -10}, nullptr, {1, 1});
  // With the pivot in its own top-right corner, the badge keeps a 10 unit gap to the screen corner
  // and reaches 110 by 60 units inwards.
  RT(badge)->setPivot({1, 1});
  auto* corner = MakeImage("Corner", {80, 80}, {20, 20}, nullptr, {0, 0});
  RT(corner)->setPivot({0, 0});
  auto* panel = MakeImage("Panel", {400, 200}, {0, 50});
  auto* bar = MakeImage("Bar", {0, 0});
  RT(bar)->Stretch({10, 0, 30, 0});  // left 10, right 30 margins over the whole canvas
  // Both anchors now sit on the top edge but still span the width. The width is therefore canvas
  // width - 40, while 60 is a plain height that hangs down from the pivot at the top.
  RT(bar)->setAnchors({0, 1}, {1, 1});
  RT(bar)->setPivot({0.5f, 1});
  RT(bar)->setSizeDelta({-40, 60});
  // On 1280 the bar is 1240 wide with its centre at 640 - 10 = 630, so it runs from 10 to 1250 and
  // keeps the margins of 10 and 30.
  RT(bar)->setAnchoredPosition({-10, 0});

  struct Screen {
    glm::vec2 size;
    float s;
  } screens[] = {{{1280, 720}, 1.f}, {{1920, 1080}, 1.5f}};
  for (auto& sc : screens) {
    ui.setScreenSize(sc.size);
    Frame();
    std::string at = std::to_string(int(sc.size.x));
    float s = sc.s;
    ExpectCorners(RT(badge), sc.size - glm::vec2(110, 60) * s, sc.size - glm::vec2(10, 10) * s, "badge " + at);
    ExpectCorners(RT(corner), glm::vec2(20, 20) * s, glm::vec2(100, 100) * s, "corner " + at);
    glm::vec2 mid = sc.size * 0.5f + glm::vec2(0, 50) * s;
    ExpectCorners(RT(panel), mid - glm::vec2(200, 100) * s, mid + glm::vec2(200, 100) * s, "panel " + at);
    ExpectCorners(RT(bar), {10 * s, sc.size.y - 60 * s}, {sc.size.x - 30 * s, sc.size.y}, "bar " + at);
    // The anchored positions are what the scene set, whatever the screen.
    EXPECT_EQ(RT(badge)->anchoredPosition(), glm::vec2(-10, -10)) << at;
    EXPECT_EQ(RT(bar)->anchoredPosition(), glm::vec2(-10, 0)) << at;
  }
}

TEST_F(LayoutTest, ElementsBuiltBeforeTheScreenIsKnownStayAnchored) {
  // The new size is set, but no frame runs before the badge is made, so the canvas still has its
  // old layout at that moment.
  ui.setScreenSize({1024, 768});
  // The canvas laid itself out for 1280 x 720 when made; the badge is placed against that,
  // and the 4:3 screen then gives the canvas another size in its own units.
  auto* badge = MakeImage("Badge", {100, 100}, {-50, -50}, nullptr, {1, 1});
  Frame();
  float s = canvas->ScaleFactorFor({1024, 768});
  // The badge is 100 units wide with its centre 50 units in from the corner, so it must touch the
  // corner exactly. An offset kept from the old layout would leave a gap or push it off the
  // screen.
  ExpectCorners(RT(badge), {1024 - 100 * s, 768 - 100 * s}, {1024, 768}, "badge");
}

TEST_F(LayoutTest, LocalPositionMovesTheElementAndReadsBackAsAnchoredPosition) {
  auto* page = MakeImage("Page", {200, 100}, {0, 0});
  Frame();
  // A show/hide tween moves localPosition and localScale directly.
  page->transform()->setLocalPosition({0, -2048, 0});
  // Read before the next frame, so the anchored position must follow localPosition at once. The
  // two are equal here because the element is anchored to the centre.
  EXPECT_EQ(RT(page)->anchoredPosition(), glm::vec2(0, -2048));
  page->transform()->setLocalScale({0.5f, 0.5f, 1});
  Frame();
  // Half scale leaves 100 by 50 pixels around the centre at y = 360 - 2048 = -1688, so it spans
  // -1713 to -1663.
  ExpectCorners(RT(page), {640 - 50, 360 - 2048 - 25}, {640 + 50, 360 - 2048 + 25}, "hidden page");
  RT(page)->setAnchoredPosition({0, 80});
  EXPECT_EQ(page->transform()->localPosition(), glm::vec3(0, 80, 0));
}

TEST_F(LayoutTest, ChildOfAResizedParentKeepsItsAnchoredPosition) {
  auto* parent = MakeImage("Parent", {400, 400});
  auto* child = MakeImage("Child", {50, 50}, {10, 10}, parent, {0, 0});
  Frame();
  // The parent's bottom-left corner is at (440, 160), so the child's centre is at (450, 170).
  ExpectCorners(RT(child), {640 - 200 + 10 - 25, 360 - 200 + 10 - 25}, {640 - 200 + 10 + 25, 360 - 200 + 10 + 25}, "before");
  // Shrinking the parent moves its bottom-left corner to (540, 260). The child must follow to a
  // centre of (550, 270) with its offset of 10 unchanged.
  RT(parent)->setSizeDelta({200, 200});
  Frame();
  EXPECT_EQ(RT(child)->anchoredPosition(), glm::vec2(10, 10));
  ExpectCorners(RT(child), {640 - 100 + 10 - 25, 360 - 100 + 10 - 25}, {640 - 100 + 10 + 25, 360 - 100 + 10 + 25}, "after");
}

// Nothing compensates for the change, so the element moves on screen instead. With the pivot at
// its bottom left, that corner goes to the screen centre plus 80, (640, 440); with the anchors at
// the bottom left as well, it goes to (0, 80).
TEST_F(LayoutTest, ChangingPivotOrAnchorsKeepsTheAnchoredPosition) {
  auto* o = MakeImage("Marker", {100, 100}, {0, 80});
  RT(o)->setPivot({0, 0});
  EXPECT_EQ(RT(o)->anchoredPosition(), glm::vec2(0, 80));
  Frame();
  ExpectCorners(RT(o), {640, 440}, {740, 540}, "pivot bottom-left");
  RT(o)->setAnchors({0, 0}, {0, 0});
  Frame();
  EXPECT_EQ(RT(o)->anchoredPosition(), glm::vec2(0, 80));
  ExpectCorners(RT(o), {0, 80}, {100, 180}, "anchored bottom-left");
}
