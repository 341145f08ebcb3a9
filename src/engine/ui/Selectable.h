#pragma once
// Base of the controls: an interactable flag, a colour tint on its target graphic for the
// normal, focused, pressed and disabled states, and keyboard focus.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Texture;

struct ColorBlock {
  glm::vec4 normal{1.f};
  glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.f};  // keyboard focus
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Sprites per state for a target Image; with `normal` set the image shows the sprite of the
// current state (the normal one where a state has none), besides the colour tint.
struct SpriteState {
  std::shared_ptr<Texture> normal, highlighted, pressed, disabled;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Own flag, active and enabled, and no canvas group above switching the controls off.
  bool IsInteractable() const;

  // The graphic tinted by state; the first Graphic on this object unless set.
  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* g) { target_ = g; }
  ColorBlock colors;
  SpriteState spriteState;

  bool isPressed() const { return pressCount_ > 0; }
  bool hasFocus() const { return focused_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;

  // The Enter key on the focused control.
  virtual void Submit() {}
  // Applies the tint of the current state to the target graphic (the UI calls it each frame).
  void RefreshTint();
  glm::vec4 currentTint() const;

 private:
  friend class UISystem;
  bool interactable_ = true;
  Ref<Graphic> target_;
  int pressCount_ = 0;  // several fingers can hold one control
  bool focused_ = false;
};

}  // namespace engine
