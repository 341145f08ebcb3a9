/*
 * Keeps a queue of timed points, oldest at the front, and turns it into a ribbon mesh. LateUpdate
 * stamps now_, drops expired points and may append one; BuildWorldMesh measures ages against that
 * same now_, so the mesh matches the last update rather than the moment of the call.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void TrailRenderer::Start() { now_ = world().time().time; }

void TrailRenderer::Expire(double now) {
  if (time_ <= 0.f) return;
  while (!points_.empty() && now - points_.front().born > static_cast<double>(time_)) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
  now_ = world().time().time;
  // Runs before the emitting check so a stopped trail still shrinks.
  Expire(now_);
  if (!emitting_) return;
  const glm::vec3 p = transform()->position();
  if (!points_.empty() && glm::distance(points_.back().position, p) < minVertexDistance_) return;
  points_.push_back({p, transform()->up(), now_});
}

Bounds TrailRenderer::bounds() const {
  if (points_.empty()) return {transform()->position(), glm::vec3(0.f)};
  Bounds b{points_.front().position, glm::vec3(0.f)};
  for (const auto& pt : points_) b.Encapsulate(pt.position);
  // Pads all axes by half the larger width, since the ribbon's sideways direction can change with
  // the eye.
  b.extents += glm::vec3(std::max(startWidth_, endWidth_) * 0.5f);
  return b;
}

const Mesh* TrailRenderer::BuildWorldMesh(const glm::vec3& eye) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec3> n;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> c;
  std::vector<uint32_t> t;
  const size_t count = points_.size();
  if (count >= 2) {
    v.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
      const auto& pt = points_[i];
      const glm::vec3 prev = points_[i == 0 ? 0 : i - 1].position;
      const glm::vec3 next = points_[std::min(i + 1, count - 1)].position;
      glm::vec3 along = next - prev;
      // Coincident neighbours give no direction, so a fixed one stands in.
      if (glm::dot(along, along) < 1e-12f) along = glm::vec3(0, 0, 1);
      glm::vec3 facing = alignment_ == TrailAlignment::Local ? pt.normal : eye - pt.position;
      glm::vec3 side = glm::cross(facing, along);
      float len = glm::length(side);
      // The cross product vanishes when the view runs along the trail; dividing by its length
      // would give NaN corners.
      side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
      // Age 0 at the head (newest point): start width and colour there.
      float age = time_ > 0.f ? static_cast<float>((now_ - pt.born) / static_cast<double>(time_)) : 0.f;
      age = std::clamp(age, 0.f, 1.f);
      const float w = glm::mix(startWidth_, endWidth_, age) * 0.5f;
      const glm::vec4 col = glm::mix(startColor_, endColor_, age);
      glm::vec3 normal = glm::normalize(facing);
      v.push_back(pt.position - side * w);
      v.push_back(pt.position + side * w);
      n.insert(n.end(), {normal, normal});
      const float u = static_cast<float>(i) / static_cast<float>(count - 1);
      uv.insert(uv.end(), {glm::vec2(u, 0.f), glm::vec2(u, 1.f)});
      c.insert(c.end(), {col, col});
      if (i > 0) {
        // For i = 1 the corners are 0, 1, 2, 3 and the triangles 0 1 3 and 0 3 2, wound alike.
        uint32_t a = static_cast<uint32_t>((i - 1) * 2), b = a + 1, d = a + 2, e = a + 3;
        t.insert(t.end(), {a, b, e, a, e, d});
      }
    }
  }
  // Set even with fewer than two points, so an old ribbon is replaced by an empty mesh.
  mesh_.setVertices(std::move(v));
  mesh_.setNormals(std::move(n));
  mesh_.setUv(std::move(uv));
  mesh_.setColors(std::move(c));
  mesh_.setTriangles(std::move(t));
  return &mesh_;
}

}  // namespace engine
