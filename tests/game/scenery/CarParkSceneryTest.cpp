#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/scenery/CarParkScenery.h"
#include "support/TestWorld.h"

namespace {

// Each cell of parked cars is drawn from afar with a lighter look of the same cars: fewer
// triangles but never none (a cell would vanish from afar), inside the cell's box, switched
// to well beyond a car's length.
TEST(CarParkScenery, ParkedCarCellsHaveALighterLookFromAfar) {
  testsupport::TestWorld w;
  const auto parts = game::CarParkScenery::Build(w.world());
  ASSERT_GT(parts.parkedCarCount, 0);
  int cells = 0;
  for (auto* r : w->FindObjectsOfType<engine::MeshRenderer>()) {
    if (r->gameObject()->name() != "ParkedCars") continue;
    SCOPED_TRACE(cells);
    ++cells;
    ASSERT_TRUE(r->farMesh());
    EXPECT_GT(r->farMesh()->triangleCount(), r->mesh()->triangleCount() / 2);
    EXPECT_LT(r->farMesh()->triangleCount(), r->mesh()->triangleCount());
    EXPECT_GE(r->farDistance(), 20.f);
    const engine::Bounds near = r->mesh()->bounds(), far = r->farMesh()->bounds();
    EXPECT_TRUE(glm::all(glm::lessThanEqual(far.max(), near.max() + 0.05f)));
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(far.min(), near.min() - 0.05f)));
  }
  EXPECT_GT(cells, 1);
}

// A world that draws no pictures (a headless run) builds the parked cars without it.
TEST(CarParkScenery, ParkedCarsHaveNoLookFromAfarWhereNothingIsDrawn) {
  testsupport::TestWorld w;
  game::SceneryPlan plan;
  plan.distantLooks = false;
  const auto parts = game::CarParkScenery::Build(w.world(), plan);
  ASSERT_GT(parts.parkedCarCount, 0);
  int cells = 0;
  for (auto* r : w->FindObjectsOfType<engine::MeshRenderer>()) {
    if (r->gameObject()->name() != "ParkedCars") continue;
    ++cells;
    EXPECT_GT(r->mesh()->triangleCount(), 0u);
    EXPECT_FALSE(r->farMesh());
  }
  EXPECT_GT(cells, 1);
}

}  // namespace
