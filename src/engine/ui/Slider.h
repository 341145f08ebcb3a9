#pragma once
// A value between minValue and maxValue, set by code or by dragging along the slider. The
// fill rectangle stretches to the value and the handle sits at it.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {


enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
 public:
  UIEvent<float> onValueChanged;
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  float normalizedValue() const;
  // Setters clamp (and round when wholeNumbers) the value; listeners hear real changes only.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  void setNormalizedValue(float n);

  RectTransform* fillRect() const { return fill_.get(); }
  RectTransform* handleRect() const { return handle_.get(); }
  void setFillRect(RectTransform* r);
  void setHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool DragNeedsThreshold() const override { return false; }

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  // The normalised value under a screen point, in the area the handle travels.
  bool NormalizedAt(glm::vec2 screen, float& n) const;
  bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }

  float min_ = 0.f;
  float max_ = 1.f;
  bool whole_ = false;
  float value_ = 0.f;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
  float grabOffset_ = 0.f;  // pressing on the handle keeps it under the finger without a jump
};

}  // namespace engine
