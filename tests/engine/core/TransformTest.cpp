#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace engine;

namespace {
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerDegreesRoundTripAndAxes) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},   // turning right by 90 degrees faces +X
      {{0, 270, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},  // pitching down
      {{30, 45, 10}, {0, 0, 0}},
  };
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->transform();
  for (const auto& c : cases) {
    t->setEulerAngles(c.euler);
    ExpectNear(t->eulerAngles(), c.euler, 1e-3f);
    if (glm::length(c.forward) > 0) ExpectNear(t->forward(), c.forward);
  }
}

TEST(Transform, ParentingKeepsWorldPoseOrLocalValues) {
  testsupport::TestWorld tw;
  auto* p = tw->CreateGameObject("p")->transform();
  p->setPosition({10, 0, 0});
  p->setEulerAngles({0, 90, 0});
  p->setLocalScale(glm::vec3(2.f));
  auto* c = tw->CreateGameObject("c")->transform();
  c->setPosition({10, 0, 4});
  c->SetParent(p, true);
  ExpectNear(c->position(), {10, 0, 4});
  ExpectNear(c->localPosition(), {-2, 0, 0});
  c->SetParent(nullptr);
  ExpectNear(c->position(), {10, 0, 4});
  c->setLocalPosition({0, 0, 1});
  c->SetParent(p, false);
  ExpectNear(c->position(), {12, 0, 0});  // forward of the parent is +X, scaled by 2
  ExpectNear(p->InverseTransformPoint(c->position()), {0, 0, 1});
  EXPECT_EQ(p->Find("c"), c);
  c->SetParent(c);  // refuses itself
  EXPECT_EQ(c->parent(), p);
  p->SetParent(c);  // and cycles
  EXPECT_EQ(p->parent(), nullptr);
}

TEST(Transform, LookAtPointsForwardAtTarget) {
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->transform();
  t->setPosition({1, 2, 3});
  const glm::vec3 targets[] = {{1, 2, 10}, {-5, 2, 3}, {4, 6, 3}, {1, 2, -4}};
  for (auto target : targets) {
    t->LookAt(target);
    ExpectNear(t->forward(), glm::normalize(target - t->position()));
    EXPECT_GT(t->up().y, -1e-4f);  // stays upright
  }
}

TEST(Transform, RotateAroundAndTranslate) {
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->transform();
  t->setPosition({0, 0, 5});
  t->RotateAround({0, 0, 0}, {0, 1, 0}, 90.f);
  ExpectNear(t->position(), {5, 0, 0});
  ExpectNear(t->forward(), {1, 0, 0});
  t->Translate({0, 0, 1});
  ExpectNear(t->position(), {6, 0, 0});
  t->Translate({0, 0, 1}, Space::World);
  ExpectNear(t->position(), {6, 0, 1});
}

namespace {
std::vector<std::string> MovedNames(const World& w) {
  std::vector<std::string> names;
  w.ForEachMovedTransform([&](const Transform& t) { names.push_back(t.gameObject()->name()); });
  std::sort(names.begin(), names.end());
  return names;
}

// Moves and destroys an object while the world renders, after the render phase took its list.
class MoveInRender : public System {
 public:
  explicit MoveInRender(GameObject* o) : object(o) {}
  void Render(World& w) override {
    if (!object) return;
    object->transform()->setPosition({3, 0, 0});
    w.Destroy(object);
    object = nullptr;
  }
  GameObject* object;
};
}  // namespace

// Caches over many transforms hear of moves from the world's list: each moved transform,
// and every one under it, once, until the render phase that reads them is over.
TEST(Transform, TheWorldListsEachMoveOnceUntilTheRenderPhase) {
  testsupport::TestWorld tw;
  auto* parent = tw->CreateGameObject("parent");
  tw->CreateGameObject("child", parent->transform());
  tw->CreateGameObject("still");
  tw.Frames(1);
  EXPECT_TRUE(MovedNames(tw.world()).empty());
  const uint64_t phases = tw->renderPhases();
  parent->transform()->setPosition({1, 0, 0});
  parent->transform()->Rotate({0, 90, 0});
  EXPECT_EQ(MovedNames(tw.world()), (std::vector<std::string>{"child", "parent"}));
  tw.Frames(1);
  EXPECT_EQ(tw->renderPhases(), phases + 1);
  EXPECT_TRUE(MovedNames(tw.world()).empty());
  // Moved after the render phase and destroyed in the same frame: gone from the list with
  // its object (a run under the address sanitiser reads freed memory otherwise).
  auto* doomed = tw->CreateGameObject("doomed");
  tw.Frames(1);
  MoveInRender mover(doomed);
  tw->AddSystem(&mover);
  tw.Frames(1);
  tw->RemoveSystem(&mover);
  EXPECT_EQ(tw->Find("doomed"), nullptr);
  EXPECT_TRUE(MovedNames(tw.world()).empty());
}
