// The HUD arrow to the bay: hidden while the bay is in plain view, at the screen's inset edge
// on the bay's side, turned toward it, while it is out of view (a bay behind the camera counts
// on the side its mirrored projection says), and over the bay pointing at it while something
// stands in the way.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/level/BayPointer.h"
#include "support/TestWorld.h"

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
    bool hidden = false;  // something stands between the camera and the bay
  } cases[] = {
      {"in view", {700.f, 300.f, 20.f}, false, {0.f, 0.f}, 0.f},
      {"off the left", {-400.f, 360.f, 20.f}, true, {80.f, 360.f}, 90.f},
      {"off the right", {2000.f, 360.f, 20.f}, true, {1200.f, 360.f}, -90.f},
      {"above", {640.f, 1500.f, 20.f}, true, {640.f, 640.f}, 0.f},
      {"behind, seen mirrored on the top", {640.f, 1000.f, -5.f}, true, {640.f, 80.f}, 180.f},
      {"in the picture's rectangle but behind", {640.f, 200.f, -5.f}, true, {640.f, 640.f}, 0.f},
      {"in view but hidden: above it, pointing down", {700.f, 300.f, 20.f}, true, {700.f, 380.f}, 180.f, true},
      {"hidden near the top: below it, pointing up", {700.f, 690.f, 20.f}, true, {700.f, 610.f}, 0.f, true},
      {"hidden in the corner: kept on the screen", {40.f, 690.f, 20.f}, true, {80.f, 610.f}, 0.f, true},
      {"hidden and off the left: on the edge as ever", {-400.f, 360.f, 20.f}, true, {80.f, 360.f}, 90.f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const auto p = game::BayPointer::Place(c.bay, screen, inset, 0.02f, c.hidden);
    EXPECT_EQ(p.show, c.show);
    if (!c.show) continue;
    EXPECT_NEAR(p.at.x, c.at.x, 0.5f);
    EXPECT_NEAR(p.at.y, c.at.y, 0.5f);
    const float turn = std::remainder(p.degrees - c.degrees, 360.f);
    EXPECT_NEAR(turn, 0.f, 0.5f);
  }
}

// A control in the arrow's way: the arrow comes in along its line from the screen's centre,
// as far out as it can without covering any control, and stays put when none is in its way.
TEST(BayPointer, KeepsClearOfTheControlsAlongItsLine) {
  const glm::vec2 centre{640.f, 360.f}, half{42.f, 42.f};
  const glm::vec4 camera{1115.f, 273.f, 1245.f, 337.f}, guide{1115.f, 358.f, 1245.f, 422.f},
      gas{1115.f, 30.f, 1245.f, 240.f};
  const struct Case {
    const char* where;
    glm::vec2 at;
    std::vector<glm::vec4> controls;
    enum { Kept, Moved, AtCentre } then;
  } cases[] = {
      {"nothing in the way", {1200.f, 320.f}, {}, Case::Kept},
      {"on the camera button", {1200.f, 320.f}, {camera, guide, gas}, Case::Moved},
      {"on the guide button, the camera button just below", {1200.f, 380.f}, {camera, guide}, Case::Moved},
      {"down the right edge, on the gas pedal", {1200.f, 140.f}, {camera, guide, gas}, Case::Moved},
      {"the buttons off its line", {80.f, 320.f}, {camera, guide, gas}, Case::Kept},
      {"the centre itself covered: it comes back to it", {1200.f, 320.f}, {{600.f, 300.f, 1300.f, 400.f}},
       Case::AtCentre},
  };
  const auto overlaps = [&](glm::vec2 p, const glm::vec4& box) {
    return p.x + half.x > box.x && p.x - half.x < box.z && p.y + half.y > box.y && p.y - half.y < box.w;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const glm::vec2 p = game::BayPointer::KeepClear(c.at, centre, half, c.controls);
    if (c.then != Case::Moved) {
      EXPECT_EQ(p, c.then == Case::Kept ? c.at : centre);
      continue;
    }
    const glm::vec2 way = glm::normalize(c.at - centre);
    // On the same line, no farther out, pointing the same way.
    EXPECT_NEAR(way.x * (p - centre).y - way.y * (p - centre).x, 0.f, 0.01f);
    EXPECT_LE(glm::dot(p - centre, way), glm::length(c.at - centre) + 1e-3f);
    EXPECT_GT(glm::dot(p - centre, way), 0.f);
    for (const glm::vec4& box : c.controls) EXPECT_FALSE(overlaps(p, box)) << box.x << "," << box.y;
    // As far out as it can be: a pixel farther and it covers a control.
    bool covers = false;
    for (const glm::vec4& box : c.controls) covers = covers || overlaps(p + way, box);
    EXPECT_TRUE(covers);
  }
}

// A small stage: the camera at the origin looking along +Z, the bay (a trigger box on the
// ground) somewhere around it, the player's car and perhaps a wall on the line between.
TEST(BayPointer, ShowsForABayOutOfViewOrBehindSomethingButNotBehindTheBayOrTheCar) {
  const struct {
    const char* where;
    glm::vec3 bay;
    bool wall;  // a wall across the line, halfway
    bool car;   // the player's car on the line, near the camera
    bool show;
    bool covered = false;  // a page over the HUD is shown
  } cases[] = {
      {"in view and clear", {0.f, -1.f, 30.f}, false, false, false},
      {"off screen to the side", {60.f, -1.f, 5.f}, false, false, true},
      {"behind the camera", {0.f, -1.f, -30.f}, false, false, true},
      {"in view behind a wall", {0.f, -1.f, 30.f}, true, false, true},
      {"in view past the player's car", {0.f, -1.f, 30.f}, false, true, false},
      {"past the car and behind a wall", {0.f, -1.f, 30.f}, true, true, true},
      {"off screen, under a shown page", {60.f, -1.f, 5.f}, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    engine::Screen::Reset();
    engine::PhysicsWorld physics;  // outlives the world below
    testsupport::TestWorld w;
    w->AddSystem(&physics);
    w->CreateGameObject("MainCamera")->AddComponent<engine::Camera>()->setFarClipPlane(1000.f);

    auto* bay = w->CreateGameObject("Bay");
    bay->setTag("ParkPlace");
    bay->transform()->setPosition(c.bay);
    auto* mark = bay->AddComponent<engine::BoxCollider>();
    mark->setSize({3.f, 2.f, 5.f});
    mark->setTrigger(false);  // solid, so only the bay's own exemption lets the line through
    if (c.wall) {
      auto* wall = w->CreateGameObject("Wall");
      wall->transform()->setPosition(c.bay * 0.5f);
      wall->AddComponent<engine::BoxCollider>()->setSize({6.f, 6.f, 0.5f});
    }
    if (c.car) {
      auto* car = w->CreateGameObject("Car");
      car->transform()->setPosition(c.bay * 0.15f);
      car->AddComponent<engine::RigidBody>()->setKinematic(true);
      auto* body = w->CreateGameObject("Body", car->transform());
      body->setTag("Player");
      body->AddComponent<engine::BoxCollider>()->setSize({2.f, 2.f, 4.f});
    }

    auto* arrow = w->CreateGameObject("Arrow");
    auto* rect = arrow->AddComponent<engine::RectTransform>();
    auto* pointer = w->CreateGameObject("Hud")->AddComponent<game::BayPointer>();
    pointer->arrow = rect;
    auto* page = w->CreateGameObject("FailedPage");
    page->SetActive(c.covered);
    pointer->hideUnder.emplace_back(page);
    w.Frames(3);
    EXPECT_EQ(arrow->activeSelf(), c.show);
    w->RemoveSystem(&physics);
  }
}

}  // namespace
