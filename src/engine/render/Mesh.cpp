#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"

namespace engine {

void Mesh::Touch() {
  // New data after the old was given back: what was given back is gone for good.
  if (released_) {
    released_ = false;
    releasedVertices_ = releasedTriangles_ = 0;
  }
  ++version_;
}

void Mesh::ReleaseUploaded() const {
  if (!gpuOnly_ || released_) return;
  releasedVertices_ = vertices_.size();
  releasedTriangles_ = triangles_.size() / 3;
  released_ = true;
  std::vector<glm::vec3>().swap(vertices_);
  std::vector<glm::vec3>().swap(normals_);
  std::vector<glm::vec2>().swap(uv_);
  std::vector<glm::vec4>().swap(colors_);
  std::vector<uint32_t>().swap(triangles_);
}

void Mesh::setVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}

void Mesh::setNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  Touch();
}

void Mesh::setUv(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::setColors(std::vector<glm::vec4> c) {
  colors_ = std::move(c);
  Touch();
}

void Mesh::setTriangles(std::vector<uint32_t> t) {
  t.resize(t.size() - t.size() % 3);
  const uint32_t n = static_cast<uint32_t>(vertices_.size());
  std::vector<uint32_t> kept;
  kept.reserve(t.size());
  for (size_t i = 0; i < t.size(); i += 3) {
    if (t[i] < n && t[i + 1] < n && t[i + 2] < n) kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
  }
  triangles_ = std::move(kept);
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.f));
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const glm::vec3& a = vertices_[triangles_[i]];
    const glm::vec3& b = vertices_[triangles_[i + 1]];
    const glm::vec3& c = vertices_[triangles_[i + 2]];
    // Clockwise front faces (seen from outside), as in the engine's left-handed frame.
    glm::vec3 f = glm::cross(b - a, c - a);
    n[triangles_[i]] += f;
    n[triangles_[i + 1]] += f;
    n[triangles_[i + 2]] += f;
  }
  for (auto& v : n) {
    float len = glm::length(v);
    v = len > 0.f ? v / len : glm::vec3(0.f, 1.f, 0.f);
  }
  normals_ = std::move(n);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  lo_ = hi_ = vertices_[0];
  for (const auto& v : vertices_) {
    lo_ = glm::min(lo_, v);
    hi_ = glm::max(hi_, v);
  }
  bounds_ = Bounds::FromMinMax(lo_, hi_);
}

void Mesh::Append(const Mesh& other, const glm::mat4& m, const glm::vec4& colour) {
  if (released_ || other.released_) {
    // Adding to (or from) a mesh whose data went to the card would drop what is no longer here.
    Log::Error("Mesh \"" + (released_ ? name_ : other.name_) + "\" is held only by the graphics card; nothing appended");
    return;
  }
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // Pad optional channels of this mesh so indices stay aligned.
  normals_.resize(base, glm::vec3(0.f, 1.f, 0.f));
  uv_.resize(base, glm::vec2(0.f));
  colors_.resize(base, glm::vec4(1.f));
  const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
  if (base == 0 && !other.vertices_.empty()) lo_ = hi_ = glm::vec3(m * glm::vec4(other.vertices_[0], 1.f));
  for (size_t i = 0; i < other.vertices_.size(); ++i) {
    vertices_.push_back(glm::vec3(m * glm::vec4(other.vertices_[i], 1.f)));
    lo_ = glm::min(lo_, vertices_.back());
    hi_ = glm::max(hi_, vertices_.back());
    glm::vec3 n = i < other.normals_.size() ? other.normals_[i] : glm::vec3(0.f, 1.f, 0.f);
    n = nm * n;
    float len = glm::length(n);
    normals_.push_back(len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f));
    uv_.push_back(i < other.uv_.size() ? other.uv_[i] : glm::vec2(0.f));
    colors_.push_back((i < other.colors_.size() ? other.colors_[i] : glm::vec4(1.f)) * colour);
  }
  // A mirroring transform flips the winding; keep faces outward.
  const bool flip = glm::determinant(glm::mat3(m)) < 0.f;
  for (size_t i = 0; i + 2 < other.triangles_.size(); i += 3) {
    uint32_t a = other.triangles_[i] + base, b = other.triangles_[i + 1] + base, c = other.triangles_[i + 2] + base;
    if (flip) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
  }
  if (!vertices_.empty()) bounds_ = Bounds::FromMinMax(lo_, hi_);
  Touch();
}

}  // namespace engine
