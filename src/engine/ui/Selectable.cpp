/*
 * Derives a control's look from its interactable flag, held presses and focus. Pointer events only
 * change the press count; RefreshTint later reads the state and pushes tint and sprite to the
 * target graphic.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

Graphic* Selectable::targetGraphic() const {
  if (auto* g = target_.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) { ++pressCount_; }

void Selectable::OnPointerUp(PointerEventData&) {
  // Disabling clears the count, so a release can arrive with nothing left to undo. Going below
  // zero would hide the next press.
  if (pressCount_ > 0) --pressCount_;
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  RefreshTint();
}

glm::vec4 Selectable::currentTint() const {
  // The order sets the priority: disabled beats pressed, and pressed beats focus.
  if (!IsInteractable()) return colors.disabled;
  if (isPressed()) return colors.pressed;
  if (focused_) return colors.highlighted;
  return colors.normal;
}

void Selectable::RefreshTint() {
  Graphic* g = targetGraphic();
  if (!g) return;
  g->setTint(currentTint());
  // Without a normal sprite the image keeps whatever sprite it has.
  if (!spriteState.normal) return;
  if (auto* image = dynamic_cast<Image*>(g)) {
    std::shared_ptr<Texture> s;
    if (!IsInteractable()) {
      s = spriteState.disabled;
    } else if (isPressed()) {
      s = spriteState.pressed;
    } else if (focused_) {
      s = spriteState.highlighted;
    }
    image->sprite = s ? s : spriteState.normal;
  }
}

}  // namespace engine
