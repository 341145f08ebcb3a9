#pragma once
// A push button: onClick runs when a press and its release both land on the button.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  void Submit() override;
  // Runs the click as the player's would (nothing when not interactable).
  bool Press();
};

}  // namespace engine
