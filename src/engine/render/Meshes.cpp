/*
 * Makes the basic solids and flat sheets, and derives new meshes from existing ones. Most solids
 * are assembled in a MeshBuilder, which fixes the winding, and round ones are built along +Y and
 * then turned onto the asked axis. Plane, Relief and Cells fill their own lists, so they order the
 * corners themselves and set vertices before triangles. Relief samples a mesh from above into a
 * coarse height grid, while Cells sorts whole triangles into a square grid and makes one mesh for
 * each occupied cell. Both read the source's channels, so its data must still be readable.
 */
#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {
// Alpha 1 matters as much as the white: it lets the material's main colour tint these vertices.
const glm::vec4 kWhite(1.f);

// Meshes are built along +Y; this turns them onto the asked axis.
glm::mat4 AxisTurn(Axis axis) {
  // A quarter turn back about Z takes +Y to +X; the one below, forward about X, takes +Y to +Z.
  // Neither mirrors, so Append keeps the winding.
  if (axis == Axis::X) return glm::rotate(glm::mat4(1.f), -glm::half_pi<float>(), glm::vec3(0, 0, 1));
  if (axis == Axis::Z) return glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), glm::vec3(1, 0, 0));
  return glm::mat4(1.f);
}

// For Y the same mesh comes back, not a copy. Otherwise Append turns positions and normals and
// works out the new box; the name is set by hand because Append leaves it alone.
std::shared_ptr<Mesh> Turned(std::shared_ptr<Mesh> m, Axis axis) {
  if (axis == Axis::Y) return m;
  auto out = std::make_shared<Mesh>();
  out->setName(m->name());
  out->Append(*m, AxisTurn(axis));
  return out;
}
}  // namespace

std::shared_ptr<Mesh> Meshes::Box(const glm::vec3& size) {
  MeshBuilder b;
  b.Box(-size * 0.5f, size * 0.5f, kWhite);
  return b.Build("Box");
}

// Centred on the origin, unlike Cone. Each segment adds a side quad with radial normals and two
// flat cap triangles, 10 vertices in all: the rim is not shared, so the edge between side and cap
// stays sharp.
std::shared_ptr<Mesh> Meshes::Cylinder(float radius, float height, int segments, Axis axis) {
  segments = std::max(3, segments);
  MeshBuilder b;
  const float h = height * 0.5f;
  auto ring = [&](int i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    return glm::vec3(std::cos(a), 0.f, std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    // The last segment ends at ring(segments), the same place as ring(0) but with its own
    // vertices, so u can reach 1 there instead of running back to 0.
    glm::vec3 d0 = ring(i), d1 = ring(i + 1);
    float u0 = static_cast<float>(i) / static_cast<float>(segments);
    float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    b.SmoothQuad({d0 * radius + glm::vec3(0, -h, 0), d0 * radius + glm::vec3(0, h, 0), d1 * radius + glm::vec3(0, h, 0),
                  d1 * radius + glm::vec3(0, -h, 0)},
                 {d0, d0, d1, d1}, {glm::vec2(u0, 0), glm::vec2(u0, 1), glm::vec2(u1, 1), glm::vec2(u1, 0)}, kWhite);
    // The cap's texture coordinates lay the unit circle into the unit square: direction (1,0) maps
    // to (1, 0.5) and (-1,0) to (0, 0.5).
    b.Triangle(glm::vec3(0, h, 0), d0 * radius + glm::vec3(0, h, 0), d1 * radius + glm::vec3(0, h, 0), {0, 1, 0}, kWhite,
               {0.5f, 0.5f}, glm::vec2(0.5f) + glm::vec2(d0.x, d0.z) * 0.5f, glm::vec2(0.5f) + glm::vec2(d1.x, d1.z) * 0.5f);
    b.Triangle(glm::vec3(0, -h, 0), d0 * radius + glm::vec3(0, -h, 0), d1 * radius + glm::vec3(0, -h, 0), {0, -1, 0},
               kWhite, {0.5f, 0.5f}, glm::vec2(0.5f) + glm::vec2(d0.x, d0.z) * 0.5f,
               glm::vec2(0.5f) + glm::vec2(d1.x, d1.z) * 0.5f);
  }
  return Turned(b.Build("Cylinder"), axis);
}

// Stands on y = 0 with its high edge at -z. The slope runs down to the ground at +z, so there is
// no front wall.
std::shared_ptr<Mesh> Meshes::Wedge(const glm::vec3& size) {
  MeshBuilder b;
  const float x = size.x * 0.5f, z = size.z * 0.5f, y = size.y;
  glm::vec3 bl(-x, 0, -z), br(x, 0, -z), fl(-x, 0, z), fr(x, 0, z), tl(-x, y, -z), tr(x, y, -z);
  b.Quad(bl, br, fr, fl, {0, -1, 0}, kWhite);                                     // bottom
  b.Quad(bl, tl, tr, br, {0, 0, -1}, kWhite);                                     // back wall
  // This outward vector is square to the slope: for size (1,2,4) the slope runs along (0,-2,4),
  // and its dot product with (0,4,2) is -8 + 8 = 0. Only its sign is used.
  b.Quad(tl, tr, fr, fl, glm::vec3(0, size.z, size.y), kWhite);                   // slope
  b.Triangle(bl, tl, fl, {-1, 0, 0}, kWhite);
  b.Triangle(br, tr, fr, {1, 0, 0}, kWhite);
  return b.Build("Wedge");
}

// Neighbouring squares share vertices: subdivisions of 2 give 9 vertices and 8 triangles, not four
// vertices per square.
std::shared_ptr<Mesh> Meshes::Plane(float width, float depth, int subdivisions) {
  subdivisions = std::max(1, subdivisions);
  std::vector<glm::vec3> v;
  std::vector<glm::vec3> n;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> t;
  const int s = subdivisions;
  for (int j = 0; j <= s; ++j) {
    for (int i = 0; i <= s; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(s);
      float w = static_cast<float>(j) / static_cast<float>(s);
      v.emplace_back((u - 0.5f) * width, 0.f, (w - 0.5f) * depth);
      n.emplace_back(0.f, 1.f, 0.f);
      uv.emplace_back(u, w);
    }
  }
  // Row by row, in the order the vertices were pushed: with s = 2, at(1, 1) is 1 * 3 + 1 = 4.
  auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (s + 1) + i); };
  for (int j = 0; j < s; ++j) {
    for (int i = 0; i < s; ++i) {
      // Seen from above (+Y, +Z up on the view, +X right): bottom-left, top-left, top-right.
      t.insert(t.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  auto m = std::make_shared<Mesh>();
  m->setName("Plane");
  m->setVertices(std::move(v));
  m->setNormals(std::move(n));
  m->setUv(std::move(uv));
  // The count comes from the mesh because v has already been moved into it.
  m->setColors(std::vector<glm::vec4>(m->vertexCount(), kWhite));
  m->setTriangles(std::move(t));
  return m;
}

// Stands upright in the XY plane, centred on the origin and facing -Z.
std::shared_ptr<Mesh> Meshes::Quad(float width, float height) {
  MeshBuilder b;
  const float x = width * 0.5f, y = height * 0.5f;
  b.Triangle({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {0, 0, -1}, kWhite, {0, 0}, {0, 1}, {1, 1});
  b.Triangle({-x, -y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1}, kWhite, {0, 0}, {1, 1}, {1, 0});
  return b.Build("Quad");
}

std::shared_ptr<Mesh> Meshes::Sphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  MeshBuilder b;
  // A point on the unit sphere, so it serves as the normal too. i runs around the Y axis and j
  // from the bottom pole (0) to the top (rings).
  auto point = [&](int i, int j) {
    float lon = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    float lat = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings) - glm::half_pi<float>();
    return glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
  };
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      glm::vec3 a = point(i, j), bb = point(i, j + 1), c = point(i + 1, j + 1), d = point(i + 1, j);
      auto uv = [&](int ii, int jj) {
        return glm::vec2(static_cast<float>(ii) / static_cast<float>(segments), static_cast<float>(jj) / static_cast<float>(rings));
      };
      b.SmoothQuad({a * radius, bb * radius, c * radius, d * radius}, {a, bb, c, d},
                   {uv(i, j), uv(i, j + 1), uv(i + 1, j + 1), uv(i + 1, j)}, kWhite);
    }
  }
  // Drop the zero-area triangles at the poles.
  auto m = b.Build("Sphere");
  // A separate list, since t refers to the mesh's own triangles, which setTriangles replaces. The
  // vertices stay as they are, so the kept indices remain right.
  std::vector<uint32_t> kept;
  const auto& v = m->vertices();
  const auto& t = m->triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    if (glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]])) > 1e-9f) {
      kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
    }
  }
  m->setTriangles(std::move(kept));
  return m;
}

// The base lies on y = 0 and the apex at height, before turning. The sides go through Triangle, so
// they are shaded flat, facet by facet.
std::shared_ptr<Mesh> Meshes::Cone(float radius, float height, int segments, Axis axis) {
  segments = std::max(3, segments);
  MeshBuilder b;
  const glm::vec3 apex(0, height, 0);
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    glm::vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
    glm::vec3 p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    // The middle of the base edge points away from the axis, which is enough to choose the side's
    // winding.
    glm::vec3 mid = (p0 + p1) * 0.5f;
    b.Triangle(p0, apex, p1, mid, kWhite);
    b.Triangle(glm::vec3(0.f), p0, p1, {0, -1, 0}, kWhite);
  }
  return Turned(b.Build("Cone"), axis);
}

// Each grid point keeps only the highest and lowest surface met there, so gaps between them are
// filled in. Grid and heights stay within the mesh's extent, as a shadow mesh must. The result has
// positions and triangles only.
std::shared_ptr<Mesh> Meshes::Relief(const Mesh& mesh, int columns, int rows) {
  auto out = std::make_shared<Mesh>();
  out->setName(mesh.name() + " relief");
  const auto& vs = mesh.vertices();
  const auto& tris = mesh.triangles();
  if (vs.empty() || tris.size() < 3) return out;
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  const Bounds& box = mesh.bounds();
  const glm::vec3 mn = box.min(), size = box.max() - box.min();
  // Lines a hair inside the box, so the outermost ones meet the sides instead of grazing them.
  auto line = [](float lo, float extent, int i, int count) {
    // With lo 0, extent 10 and count 4, the lines run from 0.05 through 5 to 9.95.
    return lo + extent * (0.005f + 0.99f * static_cast<float>(i) / static_cast<float>(count));
  };
  const int nx = columns + 1, nz = rows + 1;
  constexpr float kNone = std::numeric_limits<float>::infinity();
  // The infinities let the first hit win both max and min, and a top still infinite afterwards
  // marks a point where nothing was hit.
  std::vector<float> top(static_cast<size_t>(nx * nz), -kNone), bottom(top.size(), kNone);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const glm::vec3 a = vs[tris[t]], b = vs[tris[t + 1]], c = vs[tris[t + 2]];
    // Twice the signed area seen from above. The sign cancels in the weights below, so triangles
    // facing up and down both count.
    const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-9f) continue;  // edge-on from above: the sides' walls stand for it
    const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    const float z0 = std::min({a.z, b.z, c.z}), z1 = std::max({a.z, b.z, c.z});
    for (int k = 0; k < nz; ++k) {
      const float z = line(mn.z, size.z, k, rows);
      if (z < z0 || z > z1) continue;
      for (int i = 0; i < nx; ++i) {
        const float x = line(mn.x, size.x, i, columns);
        if (x < x0 || x > x1) continue;
        // Weights of b and c at the grid point; a has the rest. For a (0,0), b (4,0), c (0,4) in x
        // and z, the point (1,1) gives area 16 and weights 0.25 and 0.25; heights 0, 2 and 4 then
        // give y = 1.5.
        const float wb = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
        const float wc = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
        // Points right on an edge count as inside, so two triangles sharing that edge leave no gap
        // between them.
        if (wb < 0.f || wc < 0.f || wb + wc > 1.f) continue;
        const float y = a.y + wb * (b.y - a.y) + wc * (c.y - a.y);
        const size_t at = static_cast<size_t>(k * nx + i);
        top[at] = std::max(top[at], y);
        bottom[at] = std::min(bottom[at], y);
      }
    }
  }
  auto hit = [&](int i, int k) {
    // The range test comes first, so squares beyond the grid read as not solid and the outermost
    // squares get their walls.
    return i >= 0 && k >= 0 && i < nx && k < nz && std::isfinite(top[static_cast<size_t>(k * nx + i)]);
  };
  auto solid = [&](int i, int k) { return hit(i, k) && hit(i + 1, k) && hit(i, k + 1) && hit(i + 1, k + 1); };
  // Each grid point's two vertices, its top and then its underside, made when a square first needs them.
  std::vector<glm::vec3> v;
  std::vector<uint32_t> index(static_cast<size_t>(nx * nz), UINT32_MAX), tri;
  auto vertex = [&](int i, int k, bool under) {
    const size_t at = static_cast<size_t>(k * nx + i);
    // Top and underside are pushed as a pair, so the underside's index is always the top's plus
    // one. Points no solid square uses add no vertices.
    if (index[at] == UINT32_MAX) {
      index[at] = static_cast<uint32_t>(v.size());
      const float x = line(mn.x, size.x, i, columns), z = line(mn.z, size.z, k, rows);
      v.emplace_back(x, top[at], z);
      v.emplace_back(x, bottom[at], z);
    }
    return index[at] + (under ? 1u : 0u);
  };
  auto quad = [&](uint32_t p, uint32_t q, uint32_t r, uint32_t s) { tri.insert(tri.end(), {p, q, r, p, r, s}); };
  for (int k = 0; k < rows; ++k) {
    for (int i = 0; i < columns; ++i) {
      if (!solid(i, k)) continue;
      quad(vertex(i, k, false), vertex(i, k + 1, false), vertex(i + 1, k + 1, false), vertex(i + 1, k, false));
      // A wall down each side the next square does not continue.
      const struct {
        int di, dk, i0, k0, i1, k1;
      } sides[4] = {{-1, 0, i, k, i, k + 1}, {1, 0, i + 1, k, i + 1, k + 1}, {0, -1, i, k, i + 1, k}, {0, 1, i, k + 1, i + 1, k + 1}};
      for (const auto& e : sides) {
        if (solid(i + e.di, k + e.dk)) continue;
        quad(vertex(e.i0, e.k0, false), vertex(e.i1, e.k1, false), vertex(e.i1, e.k1, true), vertex(e.i0, e.k0, true));
      }
    }
  }
  out->setVertices(std::move(v));
  out->setTriangles(std::move(tri));
  return out;
}

std::vector<std::shared_ptr<Mesh>> Meshes::Cells(const Mesh& mesh, float cell, int cellsEachSide) {
  return Cells(std::vector<const Mesh*>{&mesh}, cell, cellsEachSide);
}

// The grid has 2n by 2n cells around the origin in x and z, and cell must be above zero. A
// triangle goes whole to the cell holding its centre, so it is never cut and may reach over the
// border. Cells without triangles give no mesh.
std::vector<std::shared_ptr<Mesh>> Meshes::Cells(const std::vector<const Mesh*>& parts, float cell, int cellsEachSide,
                                                 std::vector<int>* keys) {
  const int n = std::max(1, cellsEachSide);
  const int side = 2 * n;
  auto index = [&](float v) {
    // Rounds down, so -0.1 and 0.1 fall in different cells, and clamps before the cast so that far
    // values still fit an int. With cell 10 and n = 2, -0.1 gives 1, 15 gives 3, and -25 is held
    // at the edge, 0.
    const float c = std::floor(v / cell);
    return static_cast<int>(std::clamp(c, static_cast<float>(-n), static_cast<float>(n - 1))) + n;
  };
  // A channel is kept when every part that has vertices has it for each of them, as appending
  // the parts would have filled it.
  bool normals = true, uvs = true, colours = true;
  size_t most = 0;
  for (const Mesh* p : parts) {
    const size_t count = p->vertices().size();
    most = std::max(most, count);
    if (count == 0) continue;
    // One part without full normals drops them from all cells. Equal lengths also let the copying
    // below read each kept channel at any vertex index.
    normals = normals && p->normals().size() == count;
    uvs = uvs && p->uv().size() == count;
    colours = colours && p->colors().size() == count;
  }
  // Triangles by cell (and part) first, then one cell at a time with a single vertex map,
  // stamped by cell and part.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> byCell(static_cast<size_t>(side * side));
  // Going part by part keeps each part's triangles together within a cell's list, which the
  // stamping below relies on.
  for (size_t k = 0; k < parts.size(); ++k) {
    const auto& vs = parts[k]->vertices();
    const auto& tris = parts[k]->triangles();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const glm::vec3 centre = (vs[tris[t]] + vs[tris[t + 1]] + vs[tris[t + 2]]) / 3.f;
      byCell[static_cast<size_t>(index(centre.z) * side + index(centre.x))].emplace_back(static_cast<uint32_t>(k),
                                                                                        static_cast<uint32_t>(t));
    }
  }
  // Sized for the largest part and reused for all of them. A stamp of 0 means never seen, because
  // pass is raised before its first use.
  std::vector<uint32_t> remap(most), stamp(most, 0);
  std::vector<std::shared_ptr<Mesh>> out;
  uint32_t pass = 0;
  // Gathered in scratch lists kept from cell to cell; each cell's mesh gets exact copies.
  std::vector<glm::vec3> v, nrm;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> col;
  std::vector<uint32_t> tri;
  if (keys) keys->clear();
  for (size_t key = 0; key < byCell.size(); ++key) {
    const auto& cellTris = byCell[key];
    if (cellTris.empty()) continue;
    // keys runs parallel to the returned meshes. With n = 2 a side has 4 cells, so key 9 is z
    // index 2 and x index 1.
    if (keys) keys->push_back(static_cast<int>(key));
    v.clear();
    nrm.clear();
    uv.clear();
    col.clear();
    tri.clear();
    // No part has this number, so the first triangle of each cell raises pass and makes the stamps
    // of the previous cell stale without clearing them.
    uint32_t part = UINT32_MAX;
    for (const auto& [k, t] : cellTris) {
      if (k != part) {
        part = k;
        ++pass;  // a new part: none of its vertices is in this cell's mesh yet
      }
      const Mesh& mesh = *parts[k];
      const auto& tris = mesh.triangles();
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t src = tris[t + c];
        // First use of this vertex in this cell: copy it and remember its new index. Later corners
        // reuse it, while a vertex used in two cells is copied into both.
        if (stamp[src] != pass) {
          stamp[src] = pass;
          remap[src] = static_cast<uint32_t>(v.size());
          v.push_back(mesh.vertices()[src]);
          if (normals) nrm.push_back(mesh.normals()[src]);
          if (uvs) uv.push_back(mesh.uv()[src]);
          if (colours) col.push_back(mesh.colors()[src]);
        }
        tri.push_back(remap[src]);
      }
    }
    auto m = std::make_shared<Mesh>();
    // A filled cell means there is at least one part, so front() is valid here. All cells take the
    // first part's name.
    m->setName(parts.front()->name());
    m->setVertices({v.begin(), v.end()});
    if (normals) m->setNormals({nrm.begin(), nrm.end()});
    if (uvs) m->setUv({uv.begin(), uv.end()});
    if (colours) m->setColors({col.begin(), col.end()});
    m->setTriangles({tri.begin(), tri.end()});
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace engine
