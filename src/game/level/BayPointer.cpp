/*
 * Places a HUD arrow toward the parking bay each frame, after the scene has moved. LateUpdate
 * projects the bay through the camera in use, asks Hidden whether the sight line is blocked, lets
 * Place choose position and turn, and lets KeepClear pull the arrow off the controls. The geometry
 * is done in pixels from the viewport's corner; canvas units are scaled on the way in and back on
 * the way out.
 */
#include "game/level/BayPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

BayPointer::Placement BayPointer::Place(const glm::vec3& screen, glm::vec2 size, float inset, float margin, bool hidden) {
  Placement p;
  // On 1920 x 1080 with a margin of 0.02, the view ends 38.4 pixels from the sides and 21.6 from
  // top and bottom.
  const glm::vec2 m = size * margin;
  const bool inFront = screen.z > 0.f;
  if (inFront && screen.x >= m.x && screen.y >= m.y && screen.x <= size.x - m.x && screen.y <= size.y - m.y) {
    if (!hidden) return p;
    // `hi` is kept at or above `lo`, which clamp needs, even when the insets exceed the screen.
    const glm::vec2 lo(inset), hi = glm::max(size - glm::vec2(inset), lo);
    const bool below = screen.y + inset > hi.y;
    p.show = true;
    p.at = glm::clamp(glm::vec2(screen.x, screen.y + (below ? -inset : inset)), lo, hi);
    p.degrees = below ? 0.f : 180.f;
    return p;
  }
  const glm::vec2 centre = size * 0.5f;
  glm::vec2 dir = glm::vec2(screen) - centre;
  // Behind the camera the projection comes out mirrored through the centre.
  if (!inFront) dir = -dir;
  if (glm::length(dir) < 1e-3f) dir = {0.f, -1.f};  // straight behind: point down, back
  // On 1920 x 1080 with inset 80 this is (880, 460). A bay at (2500, 540) gives dir (1540, 0) and
  // s 0.571, so the arrow stands at (1840, 540), turned -90 degrees to point right.
  const glm::vec2 half = glm::max(centre - glm::vec2(inset), glm::vec2(1.f));
  // Out along the direction until the inset rectangle's edge.
  const float s = std::min(half.x / std::max(std::abs(dir.x), 1e-6f), half.y / std::max(std::abs(dir.y), 1e-6f));
  p.show = true;
  p.at = centre + dir * s;
  p.degrees = glm::degrees(std::atan2(dir.y, dir.x)) - 90.f;
  return p;
}

// Walks `t` from 1 (`at`) down toward 0 (`from`). From (960, 540) to (1840, 540), with half 50 and
// a box spanning x 1700 to 1900 across the line, the overlap starts at t = 690 / 880 = 0.784, so
// the arrow stops near x 1649.9.
glm::vec2 BayPointer::KeepClear(glm::vec2 at, glm::vec2 from, glm::vec2 half, const std::vector<glm::vec4>& boxes) {
  const glm::vec2 d = at - from;
  // The part of the line (from + d t) on which the arrow overlaps `box`, or an empty one.
  const auto over = [&](const glm::vec4& box) {
    // Growing the box by the arrow's half size lets the arrow be tested as a single point.
    const glm::vec2 lo = glm::vec2(box.x, box.y) - half, hi = glm::vec2(box.z, box.w) + half;
    float t0 = -INFINITY, t1 = INFINITY;
    for (int k = 0; k < 2; ++k) {
      if (std::abs(d[k]) < 1e-6f) {
        // No movement on this axis and outside the box on it: start after end marks an empty span.
        if (from[k] < lo[k] || from[k] > hi[k]) return glm::vec2(1.f, 0.f);
        continue;
      }
      const float a = (lo[k] - from[k]) / d[k], b = (hi[k] - from[k]) / d[k];
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    return glm::vec2(t0, t1);
  };
  float t = 1.f;
  // Each pass steps back out of one box at least; the boxes are few.
  for (size_t pass = 0; pass <= boxes.size(); ++pass) {
    bool moved = false;
    for (const glm::vec4& box : boxes) {
      const glm::vec2 span = over(box);
      if (span.x <= span.y && t >= span.x && t <= span.y) {
        // The small extra step matters because the span includes its ends: exactly on the edge
        // would count as overlapping again.
        t = span.x - 1e-4f;
        moved = true;
      }
    }
    if (!moved || t <= 0.f) break;
  }
  return from + d * std::max(t, 0.f);
}

namespace {
bool Within(const engine::Collider* c, const engine::GameObject* root) {
  if (!c || !root) return false;
  const engine::Transform* t = c->gameObject()->transform();
  return t == root->transform() || t->IsChildOf(root->transform());
}
}  // namespace

bool BayPointer::Hidden(const glm::vec3& eye, const glm::vec3& centre) const {
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!physics) return false;
  engine::GameObject* vehicle = world().FindWithTag("Player");
  if (vehicle) {
    // Climbs to the rigid body's object, so colliders elsewhere under it count as the vehicle too.
    if (auto* body = vehicle->GetComponentInParent<engine::RigidBody>()) vehicle = body->gameObject();
  }
  // The vehicle can stand on the line (the camera follows it): look past it, a few times at most.
  glm::vec3 from = eye;
  for (int i = 0; i < 4; ++i) {
    engine::RaycastHit hit;
    if (!physics->Linecast(from, centre, &hit)) return false;
    if (!Within(hit.collider, bay.get()) && !Within(hit.collider, vehicle)) return true;
    const glm::vec3 along = centre - from;
    const float left = glm::length(along);
    if (left < 1e-3f) return false;
    // Restarts just past the hit, but not beyond the centre: a hit at 4 of 10 units moves the
    // start 4.01 along and leaves 5.99.
    from += along * (std::min(hit.distance + 0.01f, left) / left);
  }
  return false;
}

engine::Camera* BayPointer::InUse() const {
  engine::Camera* best = nullptr;
  for (engine::Camera* c : world().EnabledComponents<engine::Camera>()) {
    // The greatest depth wins; on a tie the camera met first stays.
    if (!best || c->depth() > best->depth()) best = c;
  }
  return best;
}

void BayPointer::LateUpdate() {
  auto* rect = arrow.get();
  if (!rect) return;
  // The search by tag runs once, so a scene without a bay is not searched every frame.
  if (!bay && !looked_) {
    looked_ = true;
    bay = world().FindWithTag("ParkPlace");
  }
  engine::GameObject* target = bay.get();
  engine::Camera* cam = InUse();
  auto* canvas = rect->gameObject()->GetComponentInParent<engine::Canvas>();
  // The floor keeps the division by `scale` at the end valid.
  const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.f;
  // Stays at `show` false, which hides the arrow, when there is no bay or camera or a page covers
  // the HUD.
  Placement p;
  const bool covered = std::any_of(hideUnder.begin(), hideUnder.end(), [](const auto& page) {
    const engine::GameObject* o = page.get();
    return o && o->activeInHierarchy();
  });
  if (target && cam && !covered) {
    const glm::vec4 px = cam->pixelRect();
    glm::vec3 s = cam->WorldToScreenPoint(target->transform()->position());
    s.x -= px.x;
    s.y -= px.y;
    const glm::vec3 centre = target->transform()->position() + glm::vec3(0.f, aimHeight, 0.f);
    // The depth test comes first, so no line is cast for a bay behind the camera.
    const bool hidden = s.z > 0.f && Hidden(cam->transform()->position(), centre);
    p = Place(s, {px.z, px.w}, edgeInset * scale, viewMargin, hidden);
    if (p.show) {
      std::vector<glm::vec4> boxes;
      for (const auto& control : keepClearOf) {
        const engine::RectTransform* c = control.get();
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        const auto corners = c->GetWorldCorners();
        // Starting from infinities, the first corner sets both bounds.
        glm::vec2 lo(INFINITY), hi(-INFINITY);
        for (const glm::vec3& k : corners) {
          lo = glm::min(lo, glm::vec2(k) - glm::vec2(px.x, px.y));
          hi = glm::max(hi, glm::vec2(k) - glm::vec2(px.x, px.y));
        }
        boxes.emplace_back(lo.x, lo.y, hi.x, hi.y);
      }
      const glm::vec2 half = (rect->rect().size * 0.5f + glm::vec2(controlGap)) * scale;
      p.at = KeepClear(p.at, glm::vec2(px.z, px.w) * 0.5f, half, boxes);
    }
  }
  engine::GameObject* o = rect->gameObject();
  if (o->activeSelf() != p.show) o->SetActive(p.show);
  if (!p.show) return;
  rect->setAnchoredPosition(p.at / scale);
  rect->transform()->setLocalEulerAngles({0.f, 0.f, p.degrees});
}

}  // namespace game
