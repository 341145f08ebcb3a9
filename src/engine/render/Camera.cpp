/*
 * Finds the main camera and converts points between the world, the viewport and the screen. The
 * matrices are rebuilt on each call from the transform, the lens settings and the current Screen
 * size, so a change to these shows at once. WorldToScreenPoint and ScreenToWorldPoint undo each
 * other through the same pixelRect and matrices.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace engine {

Camera* Camera::main(World& world) {
  for (auto* o : world.FindGameObjectsWithTag("MainCamera")) {
    for (auto* c : o->GetComponents<Camera>()) {
      if (c->enabled()) return c;
    }
  }
  return nullptr;
}

// Kept inside 0 to 180 degrees, where the tangent of the half angle is positive and finite.
void Camera::setFieldOfView(float deg) { fov_ = std::clamp(deg, 0.01f, 179.f); }

float Camera::aspect() const {
  if (aspect_ > 0.f) return aspect_;
  const float w = static_cast<float>(Screen::width()) * rect_.z;
  const float h = static_cast<float>(Screen::height()) * rect_.w;
  // A screen or viewport without area gives a square shape instead of a division by zero.
  return h > 0.f && w > 0.f ? w / h : 1.f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Camera frame without scale, then z flipped: the engine looks along +Z, GL eye space along -Z.
  glm::mat4 cam = glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cam);
}

glm::mat4 Camera::projectionMatrix() const {
  // Both projections divide by far minus near, so far is held beyond near.
  const float n = std::max(near_, 1e-4f);
  const float f = std::max(far_, n + 1e-3f);
  if (ortho_) {
    const float h = orthoSize_;
    const float w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(fov_), aspect(), n, f);
}

glm::vec4 Camera::pixelRect() const {
  const float sw = static_cast<float>(Screen::width());
  const float sh = static_cast<float>(Screen::height());
  return {rect_.x * sw, rect_.y * sh, rect_.z * sw, rect_.w * sh};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.f);
  glm::vec4 clip = projectionMatrix() * eye;
  // In perspective, clip.w is 0 for a point level with the eye; a tiny value avoids dividing by
  // it.
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  glm::vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  glm::vec4 r = pixelRect();
  const float nx = r.z > 0.f ? (screen.x - r.x) / r.z * 2.f - 1.f : 0.f;
  const float ny = r.w > 0.f ? (screen.y - r.y) / r.w * 2.f - 1.f : 0.f;
  // Point on the view ray at eye depth screen.z.
  glm::mat4 invProj = glm::inverse(projectionMatrix());
  // Any depth would do to find the view ray; -1 is the near plane.
  glm::vec4 nearEye = invProj * glm::vec4(nx, ny, -1.f, 1.f);
  nearEye /= nearEye.w;
  glm::vec3 eyePoint;
  if (ortho_) {
    eyePoint = {nearEye.x, nearEye.y, -screen.z};
  } else {
    // The ray starts at the eye, so scaling reaches the depth: from z -0.3 to a distance of 3 is a
    // factor of 10.
    const float s = nearEye.z != 0.f ? -screen.z / nearEye.z : 0.f;
    eyePoint = glm::vec3(nearEye) * s;
  }
  return glm::vec3(glm::inverse(worldToCameraMatrix()) * glm::vec4(eyePoint, 1.f));
}

// The direction comes from two points one unit apart in depth, which serves both projections.
Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  glm::vec3 a = ScreenToWorldPoint({screen, near_});
  glm::vec3 b = ScreenToWorldPoint({screen, near_ + 1.f});
  return {a, glm::normalize(b - a)};
}

}  // namespace engine
