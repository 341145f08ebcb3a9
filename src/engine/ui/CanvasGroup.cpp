/*
 * Answers for one object by walking from it up through its parents and combining the enabled
 * groups on the way. Alphas multiply, while one false flag is enough to switch the object off.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

namespace {

template <class F>
void ForEachGroup(const GameObject* o, F f) {
  for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (g->enabled()) f(*g);
    }
  }
}

}  // namespace

float CanvasGroup::AlphaOf(const GameObject* o) {
  float a = 1.f;
  // Two nested groups at 0.5 give 0.25; no group, or a null object, gives 1.
  ForEachGroup(o, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
  return a;
}

bool CanvasGroup::InteractableOf(const GameObject* o) {
  bool on = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* o) {
  bool on = true;
  ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace engine
