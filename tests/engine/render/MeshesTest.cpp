#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Meshes.h"

using namespace engine;

namespace {

glm::vec3 FaceNormal(const Mesh& m, size_t t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  // Clockwise seen from the front, in the engine's left-handed frame.
  return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

double SignedVolume(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  double vol = 0.0;
  for (size_t t = 0; t < i.size(); t += 3) {
    vol += glm::dot(v[i[t]], glm::cross(v[i[t + 1]], v[i[t + 2]]));
  }
  return vol / 6.0;
}

// Every directed edge must be matched by the same edge run the other way: closed and
// consistently wound.
bool ClosedAndConsistent(const Mesh& m) {
  auto key = [](const glm::vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  using K = decltype(key(glm::vec3()));
  std::map<std::pair<K, K>, int> edges;
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  for (size_t t = 0; t < i.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      K a = key(v[i[t + e]]), b = key(v[i[t + (e + 1) % 3]]);
      edges[{a, b}] += 1;
    }
  }
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    if (back == edges.end() || back->second != n) return false;
  }
  return true;
}

TEST(Meshes, PrimitivesAreClosedOutwardFacingSolidsOfTheRightVolume) {
  const float pi = 3.14159265f;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    double volume;
    double tolerance;  // faceted shapes are a little smaller than the round ones
  };
  const Case cases[] = {
      {"box", [] { return Meshes::Box({2, 3, 4}); }, 24.0, 1e-4},
      {"wedge", [] { return Meshes::Wedge({2, 1, 4}); }, 4.0, 1e-4},
      {"cylinder y", [] { return Meshes::Cylinder(0.5f, 2.f, 64, Axis::Y); }, pi * 0.25 * 2.0, 0.01},
      {"cylinder x", [] { return Meshes::Cylinder(0.5f, 2.f, 64, Axis::X); }, pi * 0.25 * 2.0, 0.01},
      {"cylinder z", [] { return Meshes::Cylinder(0.5f, 2.f, 64, Axis::Z); }, pi * 0.25 * 2.0, 0.01},
      {"cone", [] { return Meshes::Cone(1.f, 3.f, 64); }, pi * 1.0 * 3.0 / 3.0, 0.02},
      {"sphere", [] { return Meshes::Sphere(1.f, 48, 32); }, 4.0 / 3.0 * pi, 0.05},
  };
  for (const auto& c : cases) {
    auto m = c.make();
    ASSERT_GT(m->triangleCount(), 0u) << c.name;
    EXPECT_TRUE(ClosedAndConsistent(*m)) << c.name;
    EXPECT_NEAR(SignedVolume(*m), c.volume, c.volume * c.tolerance + 1e-4) << c.name << ": faces point outward";
    // Stored normals agree with the winding.
    for (size_t t = 0; t < m->triangles().size(); t += 3) {
      glm::vec3 n = m->normals()[m->triangles()[t]];
      ASSERT_GT(glm::dot(n, FaceNormal(*m, t)), 0.f) << c.name << " triangle " << t / 3;
    }
  }
}

TEST(Meshes, BoxBoundsAndFaceNormals) {
  auto m = Meshes::Box({2, 4, 6});
  EXPECT_EQ(m->bounds().center, glm::vec3(0.f));
  EXPECT_EQ(m->bounds().extents, glm::vec3(1, 2, 3));
  EXPECT_EQ(m->triangleCount(), 12u);
  // Each of the six axis directions has exactly two triangles, pointing away from the centre.
  std::map<std::tuple<int, int, int>, int> dirs;
  for (size_t t = 0; t < m->triangles().size(); t += 3) {
    glm::vec3 n = glm::normalize(FaceNormal(*m, t));
    dirs[{static_cast<int>(std::lround(n.x)), static_cast<int>(std::lround(n.y)), static_cast<int>(std::lround(n.z))}]++;
    glm::vec3 centre = (m->vertices()[m->triangles()[t]] + m->vertices()[m->triangles()[t + 1]] +
                        m->vertices()[m->triangles()[t + 2]]) / 3.f;
    EXPECT_GT(glm::dot(n, centre), 0.f);
  }
  EXPECT_EQ(dirs.size(), 6u);
  for (const auto& [d, n] : dirs) EXPECT_EQ(n, 2);
}

TEST(Meshes, PlaneFacesUpAndSpansItsSize) {
  auto m = Meshes::Plane(10.f, 20.f, 4);
  EXPECT_EQ(m->triangleCount(), 32u);
  EXPECT_EQ(m->bounds().extents, glm::vec3(5.f, 0.f, 10.f));
  for (size_t t = 0; t < m->triangles().size(); t += 3) {
    EXPECT_GT(FaceNormal(*m, t).y, 0.f);
  }
  // Quad faces a camera looking along +Z.
  auto q = Meshes::Quad(1.f, 1.f);
  EXPECT_LT(FaceNormal(*q, 0).z, 0.f);
}

TEST(Mesh, TrianglesPastTheVerticesAreDroppedAndNormalsRecalculated) {
  Mesh m;
  m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.setTriangles({0, 1, 2, 0, 1, 7, 2});  // second triangle bad, trailing index incomplete
  EXPECT_EQ(m.triangleCount(), 1u);
  m.RecalculateNormals();
  // Clockwise seen from -Z: faces -Z.
  EXPECT_NEAR(m.normals()[0].z, -1.f, 1e-6f);
  EXPECT_EQ(m.bounds().max(), glm::vec3(1, 1, 0));
}

TEST(Mesh, AppendWithAMirrorKeepsFacesOutward) {
  Mesh m;
  m.Append(*Meshes::Box(glm::vec3(1.f)), glm::scale(glm::mat4(1.f), glm::vec3(-1, 1, 1)));
  EXPECT_GT(SignedVolume(m), 0.99);
  EXPECT_TRUE(ClosedAndConsistent(m));
}

// Only a gpu-only mesh lets its data go; once gone it is neither appended to nor from, so no
// half mesh is made silently.
TEST(Mesh, OnlyAGpuOnlyMeshGivesItsDataBackAndThenRefusesAppends) {
  auto kept = Meshes::Box(glm::vec3(1.f));
  const size_t n = kept->vertexCount();
  ASSERT_GT(n, 0u);
  kept->ReleaseUploaded();
  EXPECT_TRUE(kept->readable());
  EXPECT_EQ(kept->vertices().size(), n);
  auto gone = Meshes::Box(glm::vec3(1.f));
  gone->setGpuOnly(true);
  const uint64_t version = gone->version();
  gone->ReleaseUploaded();
  EXPECT_FALSE(gone->readable());
  EXPECT_EQ(gone->version(), version) << "the card's copy is still current";
  EXPECT_EQ(gone->vertexCount(), n);
  EXPECT_EQ(gone->triangleCount(), 12u);
  EXPECT_TRUE(gone->normals().empty() && gone->colors().empty() && gone->triangles().empty());
  Mesh target;
  target.Append(*kept);
  target.Append(*gone);
  EXPECT_EQ(target.vertexCount(), n) << "nothing taken from the mesh that was given back";
  gone->Append(*kept);
  EXPECT_FALSE(gone->readable());
  EXPECT_EQ(gone->vertexCount(), n);
  gone->setVertices(kept->vertices());
  EXPECT_TRUE(gone->readable()) << "new data is held";
  EXPECT_EQ(gone->triangleCount(), 0u);
}

// Boxes side by side, one colour each, sorted into cells of 20 m with two either side of the
// middle: the one far out joins the edge cell, every triangle lands once with its own colour.
// The highest point of a mesh on the vertical line through (x, z), if the line meets it.
std::optional<float> TopAt(const Mesh& m, float x, float z) {
  const auto& v = m.vertices();
  const auto& idx = m.triangles();
  std::optional<float> top;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-9f) continue;
    const float wb = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
    const float wc = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
    if (wb < 0.f || wc < 0.f || wb + wc > 1.f) continue;
    const float y = a.y + wb * (b.y - a.y) + wc * (c.y - a.y);
    if (!top || y > *top) top = y;
  }
  return top;
}

// Seen from above, a relief of a rounded or flat solid stands inside it (never over the mesh's
// own top, so it never shades it), covers most of its outline, and leaves a gap between two
// parts open.
TEST(Meshes, ReliefStandsInsideItsMeshAndCoversItsOutline) {
  Mesh apart;
  apart.Append(*Meshes::Box({1.f, 1.f, 1.f}), glm::translate(glm::mat4(1.f), {-1.5f, 0.f, 0.f}));
  apart.Append(*Meshes::Box({1.f, 1.f, 1.f}), glm::translate(glm::mat4(1.f), {1.5f, 0.f, 0.f}));
  const struct {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    float coverage;  // of the mesh's outline on a fine grid (its edge lines included), at least
  } cases[] = {
      {"box", Meshes::Box({1.8f, 1.4f, 4.3f}), 0.92f},
      {"lying cylinder", Meshes::Cylinder(0.6f, 1.6f, 12, Axis::X), 0.9f},
      {"sphere", Meshes::Sphere(1.f, 16, 12), 0.6f},  // its round outline loses the squares at its rim
      {"two boxes apart", std::make_shared<Mesh>(apart), 0.5f},  // each a square and a half wide: one whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto relief = Meshes::Relief(*c.mesh, 6, 12);
    ASSERT_GT(relief->triangleCount(), 0u);
    const Bounds& b = c.mesh->bounds();
    int outline = 0, covered = 0;
    for (int k = 0; k <= 60; ++k) {
      for (int i = 0; i <= 60; ++i) {
        const float x = b.min().x + (b.max().x - b.min().x) * static_cast<float>(i) / 60.f;
        const float z = b.min().z + (b.max().z - b.min().z) * static_cast<float>(k) / 60.f;
        const auto mine = TopAt(*c.mesh, x, z), stand = TopAt(*relief, x, z);
        if (mine) ++outline;
        if (!stand) continue;
        ASSERT_TRUE(mine) << "the relief stands where the mesh is not, at " << x << ", " << z;
        EXPECT_LE(*stand, *mine + 1e-3f) << "over the mesh's top at " << x << ", " << z;
        ++covered;
      }
    }
    EXPECT_GE(static_cast<float>(covered), c.coverage * static_cast<float>(outline));
  }
  EXPECT_FALSE(TopAt(*Meshes::Relief(apart, 6, 12), 0.f, 0.f)) << "the gap between the boxes stays open";
  EXPECT_EQ(Meshes::Relief(Mesh(), 6, 12)->triangleCount(), 0u);
}

TEST(Meshes, CellsSortTrianglesByCentreAndFoldTheFarOnesIntoTheEdge) {
  Mesh merged;
  const std::vector<std::pair<float, glm::vec4>> boxes{
      {-35.f, {1, 0, 0, 1}}, {-5.f, {0, 1, 0, 1}}, {5.f, {0, 0, 1, 1}}, {30.f, {1, 1, 0, 1}}, {500.f, {1, 1, 0, 1}}};
  for (const auto& [x, colour] : boxes) {
    merged.Append(*Meshes::Box(glm::vec3(1.f)), glm::translate(glm::mat4(1.f), {x, 0.5f, 5.f}), colour);
  }
  const auto cells = Meshes::Cells(merged, 20.f, 2);
  ASSERT_EQ(cells.size(), 4u);
  std::vector<int> keys;
  Meshes::Cells({&merged}, 20.f, 2, &keys);
  EXPECT_EQ(keys, (std::vector<int>{8, 9, 10, 11})) << "the third row of four (z = 5), its four columns";
  const size_t perBox = Meshes::Box(glm::vec3(1.f))->triangleCount();
  // In order of the cells along x: the edge cell west, the two middle ones, the edge cell east.
  const std::vector<std::tuple<float, float, size_t, glm::vec4>> want{
      {-35.5f, -34.5f, perBox, {1, 0, 0, 1}},
      {-5.5f, -4.5f, perBox, {0, 1, 0, 1}},
      {4.5f, 5.5f, perBox, {0, 0, 1, 1}},
      {29.5f, 500.5f, 2 * perBox, {1, 1, 0, 1}}};
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto& [lo, hi, tris, colour] = want[i];
    const Mesh& c = *cells[i];
    EXPECT_EQ(c.triangleCount(), tris) << i;
    EXPECT_NEAR(c.bounds().min().x, lo, 1e-4f) << i;
    EXPECT_NEAR(c.bounds().max().x, hi, 1e-4f) << i;
    ASSERT_EQ(c.colors().size(), c.vertexCount());
    ASSERT_EQ(c.normals().size(), c.vertexCount());
    for (const glm::vec4& k : c.colors()) EXPECT_EQ(k, colour) << i;
    EXPECT_TRUE(ClosedAndConsistent(c)) << i;
  }
}

// Cut from parts, the cells are exactly those of the mesh the parts add up to: the same
// vertices in the same order and the same triangles, though a cell mixes several parts and a
// part (the sphere) spans several cells. An empty part changes nothing.
TEST(Meshes, CellsOfPartsAreTheCellsOfTheMeshTheyAddUpTo) {
  auto at = [](float x, float z) { return glm::translate(glm::mat4(1.f), {x, 0.5f, z}); };
  std::vector<Mesh> parts(4);
  parts[0].Append(*Meshes::Box(glm::vec3(1.f)), at(-35.f, 5.f), {1, 0, 0, 1});
  parts[0].Append(*Meshes::Box(glm::vec3(2.f)), at(5.f, 5.f), {0, 1, 0, 1});
  parts[1].Append(*Meshes::Sphere(30.f), at(3.f, -2.f), {0, 0, 1, 1});
  parts[3].Append(*Meshes::Box(glm::vec3(1.f)), at(6.f, 6.f), {1, 1, 0, 1});
  parts[3].Append(*Meshes::Cone(), at(500.f, 0.f));
  Mesh whole;
  std::vector<const Mesh*> order;
  for (const Mesh& p : parts) {
    whole.Append(p);
    order.push_back(&p);
  }
  const auto want = Meshes::Cells(whole, 20.f, 2);
  const auto got = Meshes::Cells(order, 20.f, 2);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_GT(want.size(), 4u);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i]->vertices(), want[i]->vertices());
    EXPECT_EQ(got[i]->normals(), want[i]->normals());
    EXPECT_EQ(got[i]->uv(), want[i]->uv());
    EXPECT_EQ(got[i]->colors(), want[i]->colors());
    EXPECT_EQ(got[i]->triangles(), want[i]->triangles());
  }
}

}  // namespace

// The longest edge is what decides whether a light may be worked out at the vertices, so it
// must follow every change of the mesh and never read past its vertices.
TEST(Mesh, LongestEdgeFollowsTheMeshAsItChanges) {
  auto plane = Meshes::Plane(20.f, 20.f, 10);  // 2 m squares cut corner to corner
  EXPECT_NEAR(plane->longestEdge(), 2.f * std::sqrt(2.f), 1e-4f);
  Mesh m;
  EXPECT_EQ(m.longestEdge(), 0.f) << "no triangles, no edges";
  m.Append(*plane);
  EXPECT_NEAR(m.longestEdge(), 2.f * std::sqrt(2.f), 1e-4f);
  m.Append(*Meshes::Box({12.f, 1.f, 1.f}), glm::translate(glm::mat4(1.f), glm::vec3(0.f, 5.f, 0.f)));
  EXPECT_GT(m.longestEdge(), 12.f) << "an appended long box";
  // Fewer vertices set under the old triangles: the triangle past them is left out.
  m.Clear();
  m.setVertices({{0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {0.f, 4.f, 0.f}, {0.f, 40.f, 0.f}});
  m.setTriangles({0, 1, 2, 0, 2, 3});
  EXPECT_NEAR(m.longestEdge(), 40.f, 1e-4f);
  m.setVertices({{0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {0.f, 4.f, 0.f}});
  EXPECT_NEAR(m.longestEdge(), 5.f, 1e-4f);
  m.Clear();
  EXPECT_EQ(m.longestEdge(), 0.f);
  // A gpu-only mesh that gave its data back before anyone asked still knows its edges.
  auto wall = Meshes::Box({12.f, 1.f, 1.f});
  wall->setGpuOnly(true);
  wall->ReleaseUploaded();
  ASSERT_FALSE(wall->readable());
  EXPECT_GT(wall->longestEdge(), 12.f);
}

// Flat sheets (one normal for every vertex) have their highlights judged light by light.
TEST(Mesh, FlatOnlyWhenEveryVertexSharesTheNormal) {
  glm::vec3 n(0.f);
  EXPECT_TRUE(Meshes::Plane(20.f, 20.f, 10)->flat(n));
  EXPECT_NEAR(n.y, 1.f, 1e-6f);
  EXPECT_FALSE(Meshes::Box()->flat(n));
  Mesh tilted;
  tilted.Append(*Meshes::Plane(), glm::rotate(glm::mat4(1.f), 0.5f, glm::vec3(1.f, 0.f, 0.f)));
  EXPECT_TRUE(tilted.flat(n));
  EXPECT_LT(n.y, 0.9f) << "flat, but not level";
  tilted.Append(*Meshes::Plane(), glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.f, 20.f)));
  EXPECT_FALSE(tilted.flat(n)) << "a level plane appended to a tilted one";
  EXPECT_FALSE(Mesh().flat(n)) << "nothing to be flat";
}
