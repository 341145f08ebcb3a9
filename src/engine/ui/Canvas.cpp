/*
 * Fits the canvas rectangle to the screen: a scale factor is worked out from the screen size, the
 * rectangle is sized in canvas units, and the transform scales it back to pixels. Awake does this
 * once when the UI system exists, so the layout is usable before the first regular update.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (auto* ui = world().GetSystem<UISystem>()) UpdateLayout(ui->screenSize());
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
  if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // Blend in log space so that a screen twice as wide and half as tall gives 1, not 1.25.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  // With a 1280 x 720 reference, a 2560 x 720 screen gives w = 1 and h = 0; a match of 0.5 then
  // yields 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * matchWidthOrHeight);
}

void Canvas::UpdateLayout(glm::vec2 screen) {
  auto* rt = rectTransform();
  if (!rt) return;
  scaleFactor_ = ScaleFactorFor(screen);
  // Only real changes are written: a moved transform invalidates every cache below it.
  if (rt->anchorMin() != glm::vec2(0.f) || rt->anchorMax() != glm::vec2(0.f)) rt->setAnchors(glm::vec2(0.f), glm::vec2(0.f));
  if (rt->pivot() != glm::vec2(0.5f)) rt->setPivot(glm::vec2(0.5f));
  // A 2560 x 1440 screen at factor 2 gets a size of 1280 x 720.
  if (rt->sizeDelta() != screen / scaleFactor_) rt->setSizeDelta(screen / scaleFactor_);
  Transform* t = transform();
  // The pivot is the rectangle's middle, so it is placed at the screen's centre.
  glm::vec3 pos{screen.x * 0.5f, screen.y * 0.5f, 0.f};
  if (t->localPosition() != pos) t->setLocalPosition(pos);
  if (t->localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f)) t->setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (t->localScale() != glm::vec3(scaleFactor_)) t->setLocalScale(glm::vec3(scaleFactor_));
}

}  // namespace engine
