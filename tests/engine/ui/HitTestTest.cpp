/*
 * Checks which element ui.Raycast finds under a screen point. The tests place images on the
 * fixture's canvas, run a frame for layout, and probe points just inside and just outside the
 * computed edges. The first tests cover geometry: rotation, scale, parents and canvas scale. The
 * rest cover priority between overlapping elements: sibling order, raycast switches, canvas
 * sorting order and nested canvases.
 */
#include "UIFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

using uitest::UIFixture;

class HitTest : public UIFixture {};

// A 200 x 100 element at the screen centre (640, 360), turned and scaled, probed at points.
TEST_F(HitTest, RespectsRotationAndScale) {
  // Unscaled half sizes are 100 by 50. Turned 45 degrees, the probe (60, 60) lies 84.9 along the
  // long side and hits, while (95, -45) lies 99 across the short side and misses. Turned 30 and
  // scaled 2, (150, 86) is about 173 out along a half length of 200. A tilt of 60 about x shrinks
  // the half height to 50 * cos 60 = 25, hence 20 hits and 30 misses. A shape with no area on
  // screen is not hit even at its centre.
  struct Case {
    const char* what;
    glm::vec3 euler;    // degrees
    glm::vec3 scale;
    glm::vec2 offset;   // probe relative to the centre
    bool hit;
  } cases[] = {
      {"plain, inside the long side", {0, 0, 0}, {1, 1, 1}, {95, 0}, true},
      {"plain, past the long side", {0, 0, 0}, {1, 1, 1}, {105, 0}, false},
      {"plain, past the short side", {0, 0, 0}, {1, 1, 1}, {0, 55}, false},
      {"turned 90, along y now", {0, 0, 90}, {1, 1, 1}, {0, 95}, true},
      {"turned 90, x is short now", {0, 0, 90}, {1, 1, 1}, {95, 0}, false},
      {"turned 45, diagonal inside", {0, 0, 45}, {1, 1, 1}, {60, 60}, true},
      {"turned 45, corner of the unturned box", {0, 0, 45}, {1, 1, 1}, {95, -45}, false},
      {"scaled 2, beyond the unscaled edge", {0, 0, 0}, {2, 2, 1}, {190, 0}, true},
      {"scaled 2, beyond the scaled edge", {0, 0, 0}, {2, 2, 1}, {205, 0}, false},
      {"scaled 0.5", {0, 0, 0}, {0.5f, 0.5f, 1}, {55, 0}, false},
      {"mirrored x", {0, 0, 0}, {-1, 1, 1}, {95, 0}, true},
      {"turned 30 and scaled 2", {0, 0, 30}, {2, 2, 1}, {150, 86}, true},
      {"collapsed to nothing", {0, 0, 0}, {0, 0, 1}, {0, 0}, false},
      {"tilted 60 about x, shorter on screen", {60, 0, 0}, {1, 1, 1}, {0, 20}, true},
      {"tilted 60 about x, outside the foreshortened edge", {60, 0, 0}, {1, 1, 1}, {0, 30}, false},
      {"edge-on", {90, 0, 0}, {1, 1, 1}, {0, 0}, false},
  };
  auto* o = MakeImage("Target", {200, 100});
  Frame();
  for (auto& c : cases) {
    // No frame runs between the cases, so both queries must use the transform as just set and not
    // a box kept from the last layout.
    o->transform()->setLocalEulerAngles(c.euler);
    o->transform()->setLocalScale(c.scale);
    glm::vec2 p = glm::vec2(640, 360) + c.offset;
    // The two checks must agree: Raycast goes through the whole UI, while ContainsScreenPoint asks
    // only this rectangle.
    EXPECT_EQ(ui.Raycast(tw.world(), p) == o, c.hit) << c.what;
    EXPECT_EQ(RT(o)->ContainsScreenPoint(p), c.hit) << c.what;
  }
}

TEST_F(HitTest, ParentsTurnAndScaleTheirChildren) {
  auto* parent = MakeImage("Wheel", {10, 10});
  // The parent is taken out of the raycast, so a hit can come only from the child.
  parent->GetComponent<engine::Image>()->raycastTarget = false;
  auto* child = MakeImage("Spoke", {40, 20}, {100, 0}, parent);
  parent->transform()->setLocalEulerAngles({0, 0, 90});
  parent->transform()->setLocalScale({1.5f, 1.5f, 1});
  Frame();
  // The spoke sits 100 to the right in the parent, which is turned a quarter and scaled 1.5:
  // straight above the centre, 150 pixels up, 30 wide and 60 tall on screen.
  EXPECT_EQ(ui.Raycast(tw.world(), {640, 510}), child);
  // Just inside the corner, as the half sizes are 15 and 30. The next probe at 16 is just past the
  // side.
  EXPECT_EQ(ui.Raycast(tw.world(), {640 + 14, 510 + 29}), child);
  EXPECT_EQ(ui.Raycast(tw.world(), {640 + 16, 510}), nullptr);
  // This is where the spoke would be if the scale were applied but not the turn: 640 + 150.
  EXPECT_EQ(ui.Raycast(tw.world(), {790, 360}), nullptr);
}

// Half of the button is 50 canvas units, or 75 pixels on this screen, so 70 pixels from its centre
// hits and 80 misses. Without the scale, 70 would miss.
TEST_F(HitTest, HitsFollowTheCanvasScale) {
  ui.setScreenSize({1920, 1080});
  auto* o = MakeImage("Button", {100, 100}, {-100, 0}, nullptr, {1, 0.5f});
  Frame();
  // Canvas units are 1.5 pixels: the button's centre is at 1920 - 150.
  EXPECT_EQ(ui.Raycast(tw.world(), {1770 + 70, 540}), o);
  EXPECT_EQ(ui.Raycast(tw.world(), {1770 + 80, 540}), nullptr);
}

TEST_F(HitTest, TopmostTargetWins) {
  auto* back = MakeImage("Back", {300, 300});
  auto* front = MakeImage("Front", {100, 100});
  auto* label = MakeImage("Label", {50, 50}, {0, 0}, front);
  label->GetComponent<engine::Image>()->raycastTarget = false;
  Frame();
  glm::vec2 centre{640, 360};
  EXPECT_EQ(ui.Raycast(tw.world(), centre), front) << "later sibling is on top; a non-target child is ignored";
  // 100 to the right is outside the front image, whose half width is 50, but inside the back one
  // with 150.
  EXPECT_EQ(ui.Raycast(tw.world(), centre + glm::vec2(100, 0)), back);

  // From here on, each step takes the front image out of the raycast in a different way and puts
  // it back before the next, so every result shows one cause alone. The last step needs no undo.
  front->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(ui.Raycast(tw.world(), centre), back);
  front->GetComponent<engine::Image>()->raycastTarget = true;

  front->SetActive(false);
  EXPECT_EQ(ui.Raycast(tw.world(), centre), back);
  front->SetActive(true);

  front->GetComponent<engine::Image>()->setEnabled(false);
  EXPECT_EQ(ui.Raycast(tw.world(), centre), back);
  front->GetComponent<engine::Image>()->setEnabled(true);

  front->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(ui.Raycast(tw.world(), centre), back);
}

// Sorting order is compared before creation order. For both results to hold, the fixture's canvas
// must sort between -1 and 5.
TEST_F(HitTest, HigherSortingOrderCanvasIsOnTop) {
  auto* overlayObject = tw->CreateGameObject("Popup Canvas");
  overlayObject->AddComponent<engine::Canvas>()->sortingOrder = 5;
  auto* popup = tw->CreateGameObject("Popup", overlayObject->transform());
  popup->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {100, 100});
  popup->AddComponent<engine::Image>();
  // Made later but on the lower canvas: still under the popup.
  auto* below = MakeImage("Below", {100, 100});
  Frame();
  EXPECT_EQ(ui.Raycast(tw.world(), {640, 360}), popup);
  // No frame follows this change, so Raycast has to read the current sorting order each time.
  overlayObject->GetComponent<engine::Canvas>()->sortingOrder = -1;
  EXPECT_EQ(ui.Raycast(tw.world(), {640, 360}), below);
}

// A canvas under another canvas is part of it, drawn in its parent's scene order, whatever its
// own sorting order; moved out from under it, or under one made later, it counts again.
TEST_F(HitTest, ACanvasUnderAnotherFollowsItsParentsOrder) {
  auto* inner = tw->CreateGameObject("Inner Canvas", canvasObject->transform());
  // 9 would put this canvas on top if it counted. The first probe shows it being ignored while
  // nested, the second shows it taking effect once the canvas is a root.
  inner->AddComponent<engine::Canvas>()->sortingOrder = 9;
  auto* innerImage = tw->CreateGameObject("Inner", inner->transform());
  innerImage->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {100, 100});
  innerImage->AddComponent<engine::Image>();
  auto* later = MakeImage("Later", {100, 100});
  const glm::vec2 centre{640, 360};
  Frame();
  EXPECT_EQ(ui.Raycast(tw.world(), centre), later) << "nested: drawn before a later sibling";
  inner->transform()->SetParent(nullptr);
  Frame();
  EXPECT_EQ(ui.Raycast(tw.world(), centre), innerImage) << "a root canvas of its own, sorted on top";
  // A plain parent without a canvas does not make the inner canvas nested, so its order of 9 still
  // applies.
  auto* holder = tw->CreateGameObject("Holder");
  inner->transform()->SetParent(holder->transform());
  Frame();
  EXPECT_EQ(ui.Raycast(tw.world(), centre), innerImage) << "under an object with no canvas";
  // The canvas is added to the holder after the inner one is already below it, so nesting must be
  // worked out again and not fixed at the time of SetParent. Being switched off, it takes the
  // inner image with it and the lower image is hit.
  holder->AddComponent<engine::Canvas>()->setEnabled(false);
  Frame();
  EXPECT_EQ(ui.Raycast(tw.world(), centre), later) << "under a canvas that is off: not drawn";
}
