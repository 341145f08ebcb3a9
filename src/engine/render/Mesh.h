#pragma once
// Triangles with per-vertex position, normal, texture coordinate and colour. Colours default
// to white, so procedural meshes can paint parts (windows, lights) without extra materials.
// Triangles wind clockwise seen from their front, as in the engine's left-handed frame.
// For the opaque shaders, vertex colour alpha says how much the material's main colour paints
// that vertex: 1 (the default) tints it, 0 keeps the vertex's own colour (glass, lamps, tyres).
// Transparent and particle shaders use it as plain alpha.
#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh& other) = default;  // a copy gets its own GPU upload
  Mesh& operator=(const Mesh& other) = default;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<glm::vec4>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }

  // Setting vertices recomputes the bounds; missing normals, uvs or colours are filled
  // (flat zero, zero, white) when the mesh is drawn.
  void setVertices(std::vector<glm::vec3> v);
  void setNormals(std::vector<glm::vec3> n);
  void setUv(std::vector<glm::vec2> uv);
  void setColors(std::vector<glm::vec4> c);
  // Indices past the vertex count are dropped with the triangle they belong to.
  void setTriangles(std::vector<uint32_t> t);
  void Clear();

  void RecalculateNormals();  // area-weighted vertex normals from the triangles
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // The longest edge of any triangle, worked out again only after the mesh changed (and kept
  // when a gpu-only mesh gives its data back): how far apart the points lie at which a light
  // worked out per vertex is sampled.
  float longestEdge() const;
  // Whether every vertex has the same normal (a flat sheet: the ground, a plane), and which.
  bool flat(glm::vec3& normal) const;

  size_t vertexCount() const { return released_ ? releasedVertices_ : vertices_.size(); }
  size_t triangleCount() const { return released_ ? releasedTriangles_ : triangles_.size() / 3; }

  // A mesh nothing reads again once it is drawn (merged scenery, shared obstacle looks): a
  // renderer on a graphics card gives its vertex data back as soon as the card holds a copy.
  // Counts, bounds and name stay; the channels read empty and the mesh cannot be appended from.
  // Setting a channel again holds that data (and gives it back after the next upload).
  void setGpuOnly(bool on) { gpuOnly_ = on; }
  bool gpuOnly() const { return gpuOnly_; }
  // False once the vertex data of a gpu-only mesh was given back.
  bool readable() const { return !released_; }
  // Called by a renderer when the current version is on the card; only a gpu-only mesh lets go.
  void ReleaseUploaded() const;

  // Appends another mesh, moved by m (normals turned with it) and tinted by colour.
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1.f), const glm::vec4& colour = glm::vec4(1.f));
  // Appends like Append, with the vertices that take the material's colour (alpha over one
  // half) painted `paint` and keeping that colour from then on (alpha 0); the others as they are.
  void AppendPainted(const Mesh& other, const glm::mat4& m, const glm::vec4& paint);

  uint64_t version() const { return version_; }
  // Grows whenever any mesh's data or box changes (on any thread): caches of many meshes'
  // boxes compare it to know they still hold.
  static uint64_t changes() { return changes_.load(std::memory_order_relaxed); }
  GpuSlot& gpu() const { return gpu_; }

 private:
  static inline std::atomic<uint64_t> changes_{0};
  void Touch();
  template <typename Colour>
  void AppendWith(const Mesh& other, const glm::mat4& m, Colour colour, const glm::vec4& missing);

  std::string name_;
  // Mutable only so a renderer can give a gpu-only mesh's data back (ReleaseUploaded).
  mutable std::vector<glm::vec3> vertices_;
  mutable std::vector<glm::vec3> normals_;
  mutable std::vector<glm::vec2> uv_;
  mutable std::vector<glm::vec4> colors_;
  mutable std::vector<uint32_t> triangles_;
  bool gpuOnly_ = false;
  mutable bool released_ = false;
  mutable size_t releasedVertices_ = 0, releasedTriangles_ = 0;
  Bounds bounds_;
  // The corners the bounds were made from, so an append only looks at what it adds.
  glm::vec3 lo_{0.f}, hi_{0.f};
  uint64_t version_ = 1;
  mutable uint64_t edgeVersion_ = 0;
  mutable float longestEdge_ = 0.f;
  mutable bool flat_ = false;
  mutable glm::vec3 flatNormal_{0.f, 1.f, 0.f};
  void Measure() const;  // the longest edge and the shared normal, once per version
  mutable GpuSlot gpu_;
};

}  // namespace engine
