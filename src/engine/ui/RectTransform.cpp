/*
 * Computes an element's rectangle from its parent's and keeps its local position in step with its
 * anchors. Sizes are worked out on demand by walking up the parents, while the position lives in
 * the Transform as an offset from an anchor reference point. syncedParent_ remembers the parent
 * rectangle that offset was last measured against. Sync must therefore run before anchors, pivot
 * or position are written, and the setters for these do so.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

UIRect RectTransform::parentRect() const {
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : UIRect{};
}

UIRect RectTransform::rect() const {
  // Anchors 0 to 1 in a parent 800 wide with a size delta of -40 give 760; a pivot of 0.5 then
  // puts min at -380. Without a parent rectangle the size delta alone is the size.
  glm::vec2 size = parentRect().size * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_ * size, size};
}

glm::vec2 RectTransform::AnchorReference(const UIRect& parent) const {
  // The pivot picks the spot between the anchors: pivot 0 gives the minimum anchor, 1 the maximum.
  glm::vec2 a = glm::mix(anchorMin_, anchorMax_, pivot_);
  return parent.min + parent.size * a;
}

glm::vec2 RectTransform::LocalXY() const { return glm::vec2(transform()->localPosition()); }

void RectTransform::SetLocalXY(glm::vec2 p) {
  glm::vec3 lp = transform()->localPosition();
  transform()->setLocalPosition({p.x, p.y, lp.z});
}

glm::vec2 RectTransform::anchoredPosition() const {
  // After a parent resize the local position still belongs to the old rectangle. Measuring against
  // the new one before Sync would report a shift that never happened.
  return LocalXY() - AnchorReference(synced_ ? syncedParent_ : parentRect());
}

void RectTransform::Sync() {
  UIRect now = parentRect();
  // The first call only records the parent, so the position the element already has is left alone.
  if (!synced_) {
    syncedParent_ = now;
    synced_ = true;
    return;
  }
  if (now == syncedParent_) return;
  // Must be read before syncedParent_ is replaced. With both anchors and the parent's pivot at 1
  // and 0.5, a parent growing from 800 to 1000 moves the reference from 400 to 500, and an element
  // at 390 goes to 490, still 10 short of it.
  glm::vec2 ap = anchoredPosition();
  syncedParent_ = now;
  SetLocalXY(AnchorReference(now) + ap);
}

// Reads the anchored position under the old anchors and pivot, applies the change, then writes the
// same value back against the new reference. The element may move in its parent as a result. The
// change counter grows even when the new values equal the old.
template <class F>
void RectTransform::KeepingPosition(F change) {
  ++changes_;
  Sync();
  glm::vec2 ap = anchoredPosition();
  change();
  SetLocalXY(AnchorReference(syncedParent_) + ap);
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
  Sync();
  SetLocalXY(AnchorReference(syncedParent_) + p);
}

void RectTransform::setAnchorMin(glm::vec2 a) {
  KeepingPosition([&] { anchorMin_ = a; });
}

void RectTransform::setAnchorMax(glm::vec2 a) {
  KeepingPosition([&] { anchorMax_ = a; });
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
  KeepingPosition([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

void RectTransform::setPivot(glm::vec2 p) {
  KeepingPosition([&] { pivot_ = p; });
}

void RectTransform::setSizeDelta(glm::vec2 s) {
  // Only a real change counts, so setting the same size again causes no new layout. The local
  // position stays, since the anchor reference does not depend on the element's own size.
  if (s != sizeDelta_) ++changes_;
  sizeDelta_ = s;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
  KeepingPosition([&] {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
  });
  // The position comes last because it is measured from the reference that the new anchors and
  // pivot define.
  setSizeDelta(size);
  setAnchoredPosition(position);
}

void RectTransform::Stretch(glm::vec4 m) {
  KeepingPosition([&] {
    anchorMin_ = glm::vec2(0.f);
    anchorMax_ = glm::vec2(1.f);
    pivot_ = glm::vec2(0.5f);
  });
  // Margins left/bottom/right/top: the size shrinks by both sides, the centre shifts by half
  // their difference.
  setSizeDelta({-(m.x + m.z), -(m.y + m.w)});
  // Margins of 10 left and 30 right in a width of 100 leave a width of 60 with its centre at -10.
  setAnchoredPosition({(m.x - m.z) * 0.5f, (m.y - m.w) * 0.5f});
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  UIRect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.min.x, r.min.y, 0.f}), t->TransformPoint({r.min.x, r.max().y, 0.f}),
          t->TransformPoint({r.max().x, r.max().y, 0.f}), t->TransformPoint({r.max().x, r.min.y, 0.f})};
}

glm::vec2 RectTransform::screenCenter() const {
  UIRect r = rect();
  return glm::vec2(transform()->TransformPoint(glm::vec3(r.center(), 0.f)));
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
  // The overlay looks straight down -z: follow that ray into the element's plane.
  glm::mat4 toLocal = transform()->worldToLocalMatrix();
  glm::vec4 o = toLocal * glm::vec4(screen, 0.f, 1.f);
  // A direction has w = 0, so translation does not affect it. The point sought is where o + t * d
  // reaches z = 0.
  glm::vec4 d = toLocal * glm::vec4(0.f, 0.f, 1.f, 0.f);
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !std::isfinite(d.z)) return false;
  if (std::abs(d.z) < 1e-6f) return false;
  float t = -o.z / d.z;
  local = glm::vec2(o) + t * glm::vec2(d);
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  glm::vec2 local;
  if (!ScreenToLocal(screen, local)) return false;
  UIRect r = rect();
  // Contains counts the edges as inside, so an empty rectangle could otherwise still be hit.
  if (r.size.x <= 0.f || r.size.y <= 0.f) return false;
  return r.Contains(local);
}

}  // namespace engine
