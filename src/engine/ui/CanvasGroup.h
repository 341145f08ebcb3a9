#pragma once
// Fades and switches off a whole page: alpha multiplies every graphic below it, and a group
// that is not interactable or does not block raycasts disables the controls below it.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas of enabled groups from `o` up to the root.
  static float AlphaOf(const GameObject* o);
  static bool InteractableOf(const GameObject* o);
  static bool BlocksRaycastsOf(const GameObject* o);
};

}  // namespace engine
