#pragma once
// A ribbon behind a moving object: records its position each frame (after the frame's
// moves) and lets points fade out after `time` seconds. Skid marks use alignment Local:
// the ribbon lies flat in the object's X-Z plane instead of facing the camera.
#include <deque>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class TrailAlignment { View, Local };

class TrailRenderer : public Renderer {
 public:
  float time() const { return time_; }  // seconds a point lives
  void setTime(float t) { time_ = t; }
  float startWidth() const { return startWidth_; }
  void setStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void setEndWidth(float w) { endWidth_ = w; }
  void setWidth(float w) { startWidth_ = endWidth_ = w; }
  glm::vec4 startColor() const { return startColor_; }
  void setStartColor(const glm::vec4& c) { startColor_ = c; }
  glm::vec4 endColor() const { return endColor_; }
  void setEndColor(const glm::vec4& c) { endColor_ = c; }
  float minVertexDistance() const { return minVertexDistance_; }
  void setMinVertexDistance(float d) { minVertexDistance_ = d; }
  // While false no new points are added; old ones still fade.
  bool emitting() const { return emitting_; }
  void setEmitting(bool on) { emitting_ = on; }
  TrailAlignment alignment() const { return alignment_; }
  void setAlignment(TrailAlignment a) { alignment_ = a; }
  // Points older than `time` are dropped; 0 or less keeps them for ever.
  void Clear() { points_.clear(); }

  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int i) const { return points_.at(static_cast<size_t>(i)).position; }

  void Start() override;
  void LateUpdate() override;
  Bounds bounds() const override;
  const Mesh* BuildWorldMesh(const glm::vec3& eye) override;

 private:
  struct Point {
    glm::vec3 position;
    glm::vec3 normal;  // the object's up when recorded (Local alignment)
    double born;
  };
  void Expire(double now);

  float time_ = 5.f;
  float startWidth_ = 1.f;
  float endWidth_ = 1.f;
  glm::vec4 startColor_{1.f};
  glm::vec4 endColor_{1.f};
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  TrailAlignment alignment_ = TrailAlignment::View;
  std::deque<Point> points_;
  double now_ = 0.0;
  Mesh mesh_;
};

}  // namespace engine
