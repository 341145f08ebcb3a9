/*
 * Gathers faces into parallel vertex arrays plus an index list, and hands them over as one
 * finished mesh. Boxes pass through TaperedBox and Hexahedron to Quad and then Triangle, which
 * settles winding and normal per flat face; SmoothQuad writes to the arrays directly with the
 * normals it is given. New indices start at the current position count, so the vertex arrays must
 * stay equally long until Build moves them out.
 */
#include "engine/render/MeshBuilder.h"

namespace engine {

void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward, const glm::vec4& colour,
                           glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
  glm::vec3 n = glm::cross(b - a, c - a);
  // Swapping two corners reverses the cross product, so the normal is negated with them and the
  // texture coordinates move along. For (0,0,0), (1,0,0), (0,0,1) the cross is (0,-1,0); with
  // outward up, b and c swap and the normal becomes (0,1,0).
  if (glm::dot(n, outward) < 0.f) {
    std::swap(b, c);
    std::swap(ub, uc);
    n = -n;
  }
  const float len = glm::length(n);
  // Corners in a line or on one point have no normal to divide by, so nothing is added.
  if (len <= 0.f) return;
  n /= len;
  const uint32_t base = static_cast<uint32_t>(positions.size());
  positions.insert(positions.end(), {a, b, c});
  normals.insert(normals.end(), {n, n, n});
  uvs.insert(uvs.end(), {ua, ub, uc});
  colours.insert(colours.end(), {colour, colour, colour});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& outward, const glm::vec4& colour) {
  Triangle(a, b, c, outward, colour, {0, 0}, {0, 1}, {1, 1});
  Triangle(a, c, d, outward, colour, {0, 0}, {1, 1}, {1, 0});
}

void MeshBuilder::SmoothQuad(const std::array<glm::vec3, 4>& p, const std::array<glm::vec3, 4>& n,
                             const std::array<glm::vec2, 4>& uv, const glm::vec4& colour) {
  const uint32_t base = static_cast<uint32_t>(positions.size());
  for (int i = 0; i < 4; ++i) {
    positions.push_back(p[i]);
    normals.push_back(n[i]);
    uvs.push_back(uv[i]);
    colours.push_back(colour);
  }
  const glm::vec3 outward = n[0] + n[1] + n[2] + n[3];
  // The four vertices are shared, so turning a triangle only reorders its indices. Unlike
  // Triangle, this keeps triangles without area.
  auto tri = [&](uint32_t i, uint32_t j, uint32_t k) {
    if (glm::dot(glm::cross(p[j] - p[i], p[k] - p[i]), outward) < 0.f) std::swap(j, k);
    indices.insert(indices.end(), {base + i, base + j, base + k});
  };
  tri(0, 1, 2);
  tri(0, 2, 3);
}

void MeshBuilder::Hexahedron(const std::array<glm::vec3, 8>& c, const std::array<glm::vec4, 6>& faceColours) {
  glm::vec3 centre(0.f);
  for (const auto& p : c) centre += p;
  centre /= 8.f;
  // Side faces join bottom edge i..i+1 with the top edge above it; then bottom and top.
  const int sides[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  // Picks the face colour by the largest component of dir; a tie between x and z goes to the X
  // faces.
  auto colourFor = [&](const glm::vec3& dir) {
    glm::vec3 a = glm::abs(dir);
    if (a.y >= a.x && a.y >= a.z) return dir.y < 0.f ? faceColours[2] : faceColours[3];
    if (a.x >= a.z) return dir.x < 0.f ? faceColours[0] : faceColours[1];
    return dir.z < 0.f ? faceColours[4] : faceColours[5];
  };
  for (const auto& s : sides) {
    glm::vec3 fc = (c[s[0]] + c[s[1]] + c[s[2]] + c[s[3]]) * 0.25f;
    glm::vec3 dir = fc - centre;
    dir.y = 0.f;  // a side face is a side even when the solid tapers
    // The flattened direction only picks the colour; the winding still uses the true offset from
    // the centre.
    Quad(c[s[0]], c[s[1]], c[s[2]], c[s[3]], fc - centre, colourFor(dir));
  }
  Quad(c[0], c[1], c[2], c[3], {0, -1, 0}, faceColours[2]);
  Quad(c[4], c[5], c[6], c[7], {0, 1, 0}, faceColours[3]);
}

void MeshBuilder::Box(const glm::vec3& mn, const glm::vec3& mx, const glm::vec4& colour) {
  Box(mn, mx, {colour, colour, colour, colour, colour, colour});
}

void MeshBuilder::Box(const glm::vec3& mn, const glm::vec3& mx, const std::array<glm::vec4, 6>& faceColours) {
  TaperedBox(mn, mx, glm::vec3(0.f), faceColours);
}

void MeshBuilder::TaperedBox(const glm::vec3& mn, const glm::vec3& mx, const glm::vec3& inset,
                             const std::array<glm::vec4, 6>& faceColours) {
  Hexahedron({glm::vec3(mn.x, mn.y, mn.z), glm::vec3(mx.x, mn.y, mn.z), glm::vec3(mx.x, mn.y, mx.z),
              glm::vec3(mn.x, mn.y, mx.z), glm::vec3(mn.x + inset.x, mx.y, mn.z + inset.z),
              glm::vec3(mx.x - inset.x, mx.y, mn.z + inset.z), glm::vec3(mx.x - inset.x, mx.y, mx.z - inset.y),
              glm::vec3(mn.x + inset.x, mx.y, mx.z - inset.y)},
             faceColours);
}

std::shared_ptr<Mesh> MeshBuilder::Build(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->setName(name);
  // Vertices go in before triangles, because setTriangles drops indices past the current vertex
  // count.
  m->setVertices(std::move(positions));
  m->setNormals(std::move(normals));
  m->setUv(std::move(uvs));
  m->setColors(std::move(colours));
  m->setTriangles(std::move(indices));
  // Leaves the builder empty, so the next shape's indices start at 0 again.
  positions = {};
  normals = {};
  uvs = {};
  colours = {};
  indices = {};
  return m;
}

}  // namespace engine
