// The HUD arrow to the bay: hidden while the bay is in view, otherwise at the screen's inset
// edge on the bay's side, turned toward it (a bay behind the camera counts on the side its
// mirrored projection says).
#include <gtest/gtest.h>

#include "game/level/BayPointer.h"

namespace {

TEST(BayPointer, SitsOnTheEdgeTowardTheBayAndGoesWhenItIsInView) {
  const glm::vec2 screen{1280.f, 720.f};
  const float inset = 80.f;
  const struct {
    const char* where;
    glm::vec3 bay;  // screen pixels, depth
    bool show;
    glm::vec2 at;
    float degrees;
  } cases[] = {
      {"in view", {700.f, 300.f, 20.f}, false, {0.f, 0.f}, 0.f},
      {"off the left", {-400.f, 360.f, 20.f}, true, {80.f, 360.f}, 90.f},
      {"off the right", {2000.f, 360.f, 20.f}, true, {1200.f, 360.f}, -90.f},
      {"above", {640.f, 1500.f, 20.f}, true, {640.f, 640.f}, 0.f},
      {"behind, seen mirrored on the top", {640.f, 1000.f, -5.f}, true, {640.f, 80.f}, 180.f},
      {"in the picture's rectangle but behind", {640.f, 200.f, -5.f}, true, {640.f, 640.f}, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const auto p = game::BayPointer::Place(c.bay, screen, inset, 0.02f);
    EXPECT_EQ(p.show, c.show);
    if (!c.show) continue;
    EXPECT_NEAR(p.at.x, c.at.x, 0.5f);
    EXPECT_NEAR(p.at.y, c.at.y, 0.5f);
    const float turn = std::remainder(p.degrees - c.degrees, 360.f);
    EXPECT_NEAR(turn, 0.f, 0.5f);
  }
}

}  // namespace
