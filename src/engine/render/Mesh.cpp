#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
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
  changes_.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::ReleaseUploaded() const {
  if (!gpuOnly_ || released_) return;
  Measure();  // while the triangles are still here
  releasedVertices_ = vertices_.size();
  releasedTriangles_ = triangles_.size() / 3;
  released_ = true;
  std::vector<glm::vec3>().swap(vertices_);
  std::vector<glm::vec3>().swap(normals_);
  std::vector<glm::vec2>().swap(uv_);
  std::vector<glm::vec4>().swap(colors_);
  std::vector<uint32_t>().swap(triangles_);
}

namespace {
// Channels built up by appending hold up to twice what they use; a mesh keeps only its data.
template <class T>
void Adopt(std::vector<T>& into, std::vector<T>&& from) {
  into = std::move(from);
  into.shrink_to_fit();
}
}  // namespace

void Mesh::setVertices(std::vector<glm::vec3> v) {
  Adopt(vertices_, std::move(v));
  RecalculateBounds();
  Touch();
}

void Mesh::setNormals(std::vector<glm::vec3> n) {
  Adopt(normals_, std::move(n));
  Touch();
}

void Mesh::setUv(std::vector<glm::vec2> uv) {
  Adopt(uv_, std::move(uv));
  Touch();
}

void Mesh::setColors(std::vector<glm::vec4> c) {
  Adopt(colors_, std::move(c));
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

float Mesh::longestEdge() const {
  Measure();
  return longestEdge_;
}

bool Mesh::flat(glm::vec3& normal) const {
  Measure();
  normal = flatNormal_;
  return flat_;
}

void Mesh::Measure() const {
  if (edgeVersion_ == version_ || released_) return;
  float longest2 = 0.f;
  const size_t n = vertices_.size();
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    // Vertices set fewer after the triangles: a triangle past their end has no edges.
    if (triangles_[i] >= n || triangles_[i + 1] >= n || triangles_[i + 2] >= n) continue;
    const glm::vec3& a = vertices_[triangles_[i]];
    const glm::vec3& b = vertices_[triangles_[i + 1]];
    const glm::vec3& c = vertices_[triangles_[i + 2]];
    longest2 = std::max({longest2, glm::dot(b - a, b - a), glm::dot(c - b, c - b), glm::dot(a - c, a - c)});
  }
  longestEdge_ = std::sqrt(longest2);
  // Normals missing at the end are drawn facing up.
  flat_ = !vertices_.empty();
  flatNormal_ = normals_.empty() ? glm::vec3(0.f, 1.f, 0.f) : normals_[0];
  for (size_t i = 0; i < n && flat_; ++i) {
    const glm::vec3 nr = i < normals_.size() ? normals_[i] : glm::vec3(0.f, 1.f, 0.f);
    flat_ = glm::dot(nr - flatNormal_, nr - flatNormal_) < 1e-6f;
  }
  edgeVersion_ = version_;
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
  Adopt(normals_, std::move(n));
  Touch();
}

void Mesh::RecalculateBounds() {
  changes_.fetch_add(1, std::memory_order_relaxed);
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

template <typename Colour>
void Mesh::AppendWith(const Mesh& other, const glm::mat4& m, Colour colour, const glm::vec4& missing) {
  if (released_ || other.released_) {
    // Adding to (or from) a mesh whose data went to the card would drop what is no longer here.
    Log::Error("Mesh \"" + (released_ ? name_ : other.name_) + "\" is held only by the graphics card; nothing appended");
    return;
  }
  const size_t base = vertices_.size();
  const size_t n = other.vertices_.size();
  // Pad optional channels of this mesh so indices stay aligned, then grow every channel to
  // its new size at once (by doubling, so that many appends stay linear).
  auto grow = [](auto& v, size_t size, const auto& fill) {
    if (v.capacity() < size) v.reserve(std::max(size, v.capacity() * 2));
    v.resize(size, fill);
  };
  grow(vertices_, base + n, glm::vec3(0.f));
  grow(normals_, base, glm::vec3(0.f, 1.f, 0.f));
  grow(normals_, base + n, glm::vec3(0.f));
  grow(uv_, base, glm::vec2(0.f));
  grow(uv_, base + n, glm::vec2(0.f));
  grow(colors_, base, glm::vec4(1.f));
  grow(colors_, base + n, glm::vec4(1.f));
  const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
  if (base == 0 && n > 0) lo_ = hi_ = glm::vec3(m * glm::vec4(other.vertices_[0], 1.f));
  const size_t normals = other.normals_.size(), uvs = other.uv_.size(), colours = other.colors_.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3 v = glm::vec3(m * glm::vec4(other.vertices_[i], 1.f));
    vertices_[base + i] = v;
    lo_ = glm::min(lo_, v);
    hi_ = glm::max(hi_, v);
    glm::vec3 nr = i < normals ? other.normals_[i] : glm::vec3(0.f, 1.f, 0.f);
    nr = nm * nr;
    const float len = glm::length(nr);
    normals_[base + i] = len > 0.f ? nr / len : glm::vec3(0.f, 1.f, 0.f);
    uv_[base + i] = i < uvs ? other.uv_[i] : glm::vec2(0.f);
    colors_[base + i] = i < colours ? colour(other.colors_[i]) : missing;
  }
  // A mirroring transform flips the winding; keep faces outward.
  const bool flip = glm::determinant(glm::mat3(m)) < 0.f;
  const size_t t0 = triangles_.size(), count = other.triangles_.size() - other.triangles_.size() % 3;
  grow(triangles_, t0 + count, 0u);
  const uint32_t b = static_cast<uint32_t>(base);
  for (size_t i = 0; i < count; i += 3) {
    triangles_[t0 + i] = other.triangles_[i] + b;
    triangles_[t0 + i + 1] = other.triangles_[i + (flip ? 2 : 1)] + b;
    triangles_[t0 + i + 2] = other.triangles_[i + (flip ? 1 : 2)] + b;
  }
  if (!vertices_.empty()) bounds_ = Bounds::FromMinMax(lo_, hi_);
  Touch();
}

void Mesh::Append(const Mesh& other, const glm::mat4& m, const glm::vec4& colour) {
  // Missing colours are white before the tint.
  AppendWith(other, m, [&colour](const glm::vec4& c) { return c * colour; }, glm::vec4(1.f) * colour);
}

void Mesh::AppendPainted(const Mesh& other, const glm::mat4& m, const glm::vec4& paint) {
  // Missing colours stay white, tinted by the material like any unpainted vertex.
  AppendWith(other, m, [&paint](const glm::vec4& c) { return c.a > 0.5f ? glm::vec4(glm::vec3(c) * glm::vec3(paint), 0.f) : c; },
             glm::vec4(1.f));
}

}  // namespace engine
