/*
 * Holds a value within a range and maps it to and from a position along one axis. Value and range
 * setters go through Set, which constrains, stores, moves the visuals and then notifies. Pointer
 * input takes the opposite way: NormalizedAt turns a screen point into a fraction, which becomes a
 * value through the same setter.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Constrain(float v) const {
  if (!std::isfinite(v)) v = min_;
  // The range may run backwards, but clamp needs ordered bounds. With min 10 and max 0, a value of
  // 7 has the normalized value 0.3.
  float lo = std::min(min_, max_);
  float hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return std::clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::Set(float v, bool notify) {
  float c = Constrain(v);
  // An unchanged value raises no event, but the visuals are still refreshed because a new range
  // can move the handle under the same value.
  if (c == value_) {
    UpdateVisuals();
    return;
  }
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::setNormalizedValue(float n) { setValue(min_ + (max_ - min_) * n); }

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  min_ = whole_ ? std::round(v) : v;
  // Brings the current value into the new range, notifying listeners only if that changes it.
  Set(value_, true);
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  max_ = whole_ ? std::round(v) : v;
  Set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  if (on) {
    min_ = std::round(min_);
    max_ = std::round(max_);
  }
  Set(value_, true);
}

void Slider::setFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = vertical() ? 1 : 0;
  if (auto* f = fill_.get()) {
    glm::vec2 lo{0.f}, hi{1.f};
    if (reversed()) {
      lo[axis] = 1.f - n;
    } else {
      hi[axis] = n;
    }
    f->setAnchors(lo, hi);
  }
  if (auto* h = handle_.get()) {
    glm::vec2 lo{0.f}, hi{1.f};
    // Equal anchors along the axis pin the handle to one point, while the other axis spans the
    // parent.
    lo[axis] = hi[axis] = reversed() ? 1.f - n : n;
    h->setAnchors(lo, hi);
  }
}

bool Slider::NormalizedAt(glm::vec2 screen, float& n) const {
  RectTransform* area = nullptr;
  // The handle's anchors are fractions of its parent, so the pointer is measured in that same
  // rectangle.
  if (auto* h = handle_.get()) area = h->parentRectTransform();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return false;
  glm::vec2 local;
  if (!area->ScreenToLocal(screen, local)) return false;
  UIRect r = area->rect();
  int axis = vertical() ? 1 : 0;
  if (r.size[axis] <= 0.f) return false;
  n = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.f, 1.f);
  if (reversed()) n = 1.f - n;
  return true;
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The press is counted even when the slider is not interactable, which keeps it paired with its
  // release.
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Cleared before the early return, so a drag cannot use the offset of an earlier press.
  grabOffset_ = 0.f;
  float n = 0.f;
  if (!NormalizedAt(e.position, n)) return;
  if (auto* h = handle_.get(); h && h->ContainsScreenPoint(e.position)) {
    // Grabbing the handle off-centre must not make it jump. Pressing at 0.53 with the value at 0.5
    // stores 0.03, and dragging to 0.73 then sets 0.7.
    grabOffset_ = n - normalizedValue();
    return;
  }
  setNormalizedValue(n);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  float n = 0.f;
  if (NormalizedAt(e.position, n)) setNormalizedValue(std::clamp(n - grabOffset_, 0.f, 1.f));
}

}  // namespace engine
