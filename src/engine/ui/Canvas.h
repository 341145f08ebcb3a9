#pragma once
// The root of a UI: covers the screen, and scales its content from a reference resolution so
// a layout made for 1280 x 720 fits other screens.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1280.f, 720.f};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height, between: a blend
  float constantScaleFactor = 1.f;
  int sortingOrder = 0;             // higher canvases are drawn later and hit first

  void Awake() override;

  // Canvas units to screen pixels for the given screen size.
  float ScaleFactorFor(glm::vec2 screen) const;
  float scaleFactor() const { return scaleFactor_; }
  // Sizes and places the canvas's rectangle over the screen. Called every frame by the UI.
  void UpdateLayout(glm::vec2 screen);
  RectTransform* rectTransform() const;

 private:
  float scaleFactor_ = 1.f;
};

}  // namespace engine
