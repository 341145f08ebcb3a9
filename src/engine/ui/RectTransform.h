#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle by anchors, pivot, an
// anchored position and a size delta. The element's Transform stays the truth for position,
// rotation and scale (tweens move localPosition and localScale directly); the anchored
// position is read from and written to localPosition, and is kept when the parent resizes.
//
// Canvas space is screen pixels: origin bottom-left, y up.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UIRect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool operator==(const UIRect&) const = default;
};

class RectTransform : public Component {
 public:
  RectTransform() { ++changes_; }
  ~RectTransform() override { ++changes_; }
  // Grows whenever any element's rectangle may have changed (made, removed, resized,
  // re-anchored): the UI system lays out again only then.
  static uint64_t changes() { return changes_; }

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const;
  void setAnchorMin(glm::vec2 a);
  void setAnchorMax(glm::vec2 a);
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setPivot(glm::vec2 p);
  void setSizeDelta(glm::vec2 s);
  void setAnchoredPosition(glm::vec2 p);
  // Fixed-size element: anchors together at `anchor`, the given size, position and pivot.
  void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}, glm::vec2 pivot = {0.5f, 0.5f});
  // Stretched over the parent with margins (left, bottom, right, top) in parent units.
  void Stretch(glm::vec4 margins = glm::vec4(0.f));

  // The rectangle in the element's own space (the pivot is at the origin).
  UIRect rect() const;
  // The parent's rectangle in the parent's own space (empty without a RectTransform parent).
  UIRect parentRect() const;
  RectTransform* parentRectTransform() const;

  // Corners in canvas (screen) space: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  glm::vec2 screenCenter() const;
  // Where a screen point lands on the element's plane, in its own space (false when the
  // element is seen edge-on or collapsed to nothing).
  bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // Carries the anchored position over when the parent's rectangle changed since the last
  // call. The UI system runs it top-down every frame; setters run it themselves.
  void Sync();

 private:
  glm::vec2 AnchorReference(const UIRect& parent) const;
  glm::vec2 LocalXY() const;
  void SetLocalXY(glm::vec2 p);
  template <class F>
  void KeepingPosition(F change);

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.f};
  UIRect syncedParent_;
  bool synced_ = false;
  static inline uint64_t changes_ = 0;
};

}  // namespace engine
