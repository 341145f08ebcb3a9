#pragma once
// A view into the scene. Several may be enabled; the renderer draws them by depth (lowest
// first). Looking along the object's +Z with +Y up, +X is to the right on screen.
// Screen points are pixels with the origin at the bottom-left, z = distance along the view.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class World;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
 public:
  // First enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main(World& world);

  float fieldOfView() const { return fov_; }  // vertical, degrees
  void setFieldOfView(float deg);
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float d) { far_ = d; }
  // Width over height: the screen's (times the viewport rect's) unless set.
  float aspect() const;
  void setAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0.f; }
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  CameraClearFlags clearFlags() const { return clear_; }
  void setClearFlags(CameraClearFlags f) { clear_ = f; }
  glm::vec4 backgroundColor() const { return background_; }
  void setBackgroundColor(const glm::vec4& c) { background_ = c; }
  // Viewport in 0..1 of the screen: x, y (bottom-left), width, height.
  glm::vec4 rect() const { return rect_; }
  void setRect(const glm::vec4& r) { rect_ = r; }
  bool orthographic() const { return ortho_; }
  void setOrthographic(bool on) { ortho_ = on; }
  float orthographicSize() const { return orthoSize_; }  // half the view height, metres
  void setOrthographicSize(float s) { orthoSize_ = s; }

  glm::mat4 worldToCameraMatrix() const;  // view matrix (GL eye space: looks down -Z)
  glm::mat4 projectionMatrix() const;     // GL clip space
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Pixel size of the camera's viewport on the current screen.
  glm::vec4 pixelRect() const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;  // 0..1 over the rect
  Ray ScreenPointToRay(const glm::vec2& screen) const;

 private:
  float fov_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  float aspect_ = 0.f;  // 0: from the screen
  float depth_ = 0.f;
  CameraClearFlags clear_ = CameraClearFlags::Skybox;
  glm::vec4 background_{0.19f, 0.30f, 0.47f, 1.f};
  glm::vec4 rect_{0.f, 0.f, 1.f, 1.f};
  bool ortho_ = false;
  float orthoSize_ = 5.f;
};

}  // namespace engine
