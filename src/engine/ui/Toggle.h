#pragma once
// An on/off switch: a click flips isOn, shows or hides its check graphic and tells
// onValueChanged.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {


class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Listeners hear only real changes.
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // Shown while on (its component is enabled), hidden while off.
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& e) override;
  void Submit() override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
  Ref<Graphic> graphic_;
};

}  // namespace engine
