#include "game/level/BayPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

BayPointer::Placement BayPointer::Place(const glm::vec3& screen, glm::vec2 size, float inset, float margin) {
  Placement p;
  const glm::vec2 m = size * margin;
  const bool inFront = screen.z > 0.f;
  if (inFront && screen.x >= m.x && screen.y >= m.y && screen.x <= size.x - m.x && screen.y <= size.y - m.y) return p;
  const glm::vec2 centre = size * 0.5f;
  glm::vec2 dir = glm::vec2(screen) - centre;
  // Behind the camera the projection comes out mirrored through the centre.
  if (!inFront) dir = -dir;
  if (glm::length(dir) < 1e-3f) dir = {0.f, -1.f};  // straight behind: point down, back
  const glm::vec2 half = glm::max(centre - glm::vec2(inset), glm::vec2(1.f));
  // Out along the direction until the inset rectangle's edge.
  const float s = std::min(half.x / std::max(std::abs(dir.x), 1e-6f), half.y / std::max(std::abs(dir.y), 1e-6f));
  p.show = true;
  p.at = centre + dir * s;
  p.degrees = glm::degrees(std::atan2(dir.y, dir.x)) - 90.f;
  return p;
}

engine::Camera* BayPointer::InUse() const {
  engine::Camera* best = nullptr;
  for (engine::Camera* c : world().EnabledComponents<engine::Camera>()) {
    if (!best || c->depth() > best->depth()) best = c;
  }
  return best;
}

void BayPointer::LateUpdate() {
  auto* rect = arrow.get();
  if (!rect) return;
  if (!bay && !looked_) {
    looked_ = true;
    bay = world().FindWithTag("ParkPlace");
  }
  engine::GameObject* target = bay.get();
  engine::Camera* cam = InUse();
  auto* canvas = rect->gameObject()->GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.f;
  Placement p;
  if (target && cam) {
    const glm::vec4 px = cam->pixelRect();
    glm::vec3 s = cam->WorldToScreenPoint(target->transform()->position());
    s.x -= px.x;
    s.y -= px.y;
    p = Place(s, {px.z, px.w}, edgeInset * scale, viewMargin);
  }
  engine::GameObject* o = rect->gameObject();
  if (o->activeSelf() != p.show) o->SetActive(p.show);
  if (!p.show) return;
  rect->setAnchoredPosition(p.at / scale);
  rect->transform()->setLocalEulerAngles({0.f, 0.f, p.degrees});
}

}  // namespace game
