#pragma once
// Internal helper of the procedural meshes: appends faces that always end up wound
// clockwise seen from the side their normal points to.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
 public:
  // Flat triangle; `outward` only chooses the winding (its sign against the face normal).
  void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward, const glm::vec4& colour,
                glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 1}, glm::vec2 uc = {1, 1});
  // Flat quad a-b-c-d around its edge, in either direction.
  void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& outward,
            const glm::vec4& colour);
  // Quad with smooth normals per corner (side of a cylinder).
  void SmoothQuad(const std::array<glm::vec3, 4>& p, const std::array<glm::vec3, 4>& n, const std::array<glm::vec2, 4>& uv,
                  const glm::vec4& colour);
  // Six-sided solid from 8 corners: bottom 0-3 then top 4-7, each ring in the same order.
  // faceColours: -X, +X, bottom, top, -Z, +Z (by the face's centre relative to the solid's).
  void Hexahedron(const std::array<glm::vec3, 8>& c, const std::array<glm::vec4, 6>& faceColours);
  // Axis-aligned box from min and max, one colour or per face as above.
  void Box(const glm::vec3& mn, const glm::vec3& mx, const glm::vec4& colour);
  void Box(const glm::vec3& mn, const glm::vec3& mx, const std::array<glm::vec4, 6>& faceColours);
  // Box whose top is narrowed by inset.x at each side and shortened by inset.y front and inset.z back.
  void TaperedBox(const glm::vec3& mn, const glm::vec3& mx, const glm::vec3& inset, const std::array<glm::vec4, 6>& faceColours);

  std::shared_ptr<Mesh> Build(const char* name);

  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colours;
  std::vector<uint32_t> indices;
};

}  // namespace engine
