/*
 * Checks how an overlay gathers triangles into one vertex list and splits that list into batches
 * by texture. Helper triangles carry a tag in their position, so a vertex found in the merged list
 * can be traced to the call that added it. The tests compare the batch ranges with hand-counted
 * offsets, then feed partial and null input and clear the overlay.
 */
#include <gtest/gtest.h>

#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

std::vector<OverlayVertex> Tris(int n, float tag) {
  std::vector<OverlayVertex> v(static_cast<size_t>(n) * 3);
  for (auto& x : v) x = {{tag, tag}, {0, 0}, {1, 1, 1, 1}};
  return v;
}

TEST(Overlay, ConsecutiveTrianglesWithOneTextureShareABatch) {
  Texture a(1, 1), b(1, 1);
  Overlay o;
  auto t1 = Tris(2, 1), t2 = Tris(1, 2), t3 = Tris(1, 3), t4 = Tris(3, 4), t5 = Tris(1, 5);
  o.AddTriangles(&a, t1.data(), t1.size());
  o.AddTriangles(&a, t2.data(), t2.size());
  o.AddTriangles(nullptr, t3.data(), t3.size());
  o.AddTriangles(&b, t4.data(), t4.size());
  o.AddTriangles(&a, t5.data(), t5.size());  // same texture as the first, but not adjacent

  ASSERT_EQ(o.batches().size(), 4u);
  struct Expect {
    const Texture* tex;
    size_t first, count;
  };
  // Six and three vertices for a merge into 0 to 8, the null texture takes 9 to 11, b takes 12 to
  // 20, and the second run of a starts at 21. Joining the two runs of a would change the drawing
  // order.
  const Expect want[] = {{&a, 0, 9}, {nullptr, 9, 3}, {&b, 12, 9}, {&a, 21, 3}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(o.batches()[i].texture, want[i].tex) << i;
    EXPECT_EQ(o.batches()[i].first, want[i].first) << i;
    EXPECT_EQ(o.batches()[i].count, want[i].count) << i;
  }
  // Submission order is kept: vertex tags run 1,1..,2,3,4,5.
  EXPECT_EQ(o.vertices().size(), 24u);
  EXPECT_EQ(o.vertices()[8].position.x, 2.f);
  EXPECT_EQ(o.vertices()[9].position.x, 3.f);
  EXPECT_EQ(o.vertices()[23].position.x, 5.f);
}

TEST(Overlay, IncompleteTrianglesAreDroppedAndClearEmpties) {
  Overlay o;
  auto v = Tris(2, 1);
  o.AddTriangles(nullptr, v.data(), 5);  // one whole triangle and two stray vertices
  EXPECT_EQ(o.vertices().size(), 3u);
  o.AddTriangles(nullptr, v.data(), 2);
  // Null data adds nothing, even with a count that makes two whole triangles.
  o.AddTriangles(nullptr, nullptr, 6);
  EXPECT_EQ(o.vertices().size(), 3u);
  ASSERT_EQ(o.batches().size(), 1u);
  EXPECT_EQ(o.batches()[0].count, 3u);
  o.Clear();
  EXPECT_TRUE(o.vertices().empty());
  EXPECT_TRUE(o.batches().empty());
  // After a clear a new batch starts even with the same texture.
  o.AddTriangles(nullptr, v.data(), 3);
  EXPECT_EQ(o.batches()[0].first, 0u);
}

}  // namespace
