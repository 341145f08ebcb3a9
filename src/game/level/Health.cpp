/*
 * Blinks lost life icons and then destroys them. LoseLife queues an icon with its remaining time
 * in going_, and Update counts each entry down, toggling the icon's graphics until its time is up.
 */
#include "game/level/Health.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

namespace game {

engine::Ref<Health> Health::instance;

void Health::Awake() { instance = this; }

void Health::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void Health::LoseLife(size_t index, float seconds) {
  // An icon already blinking keeps its first countdown.
  if (index >= health.size() || !health[index] || Blinking(index)) return;
  going_.push_back({index, seconds});
}

bool Health::Blinking(size_t index) const {
  return std::any_of(going_.begin(), going_.end(), [index](const Going& g) { return g.index == index; });
}

void Health::Update() {
  if (going_.empty()) return;
  const float dt = world().time().deltaTime;
  clock_ += dt;
  // One shared clock keeps several icons in step; at 6 Hz each is lit for about 0.083 s, then dark
  // as long.
  const bool lit = std::fmod(clock_ * kBlinkHz, 1.f) < 0.5f;
  for (auto it = going_.begin(); it != going_.end();) {
    engine::GameObject* icon = health[it->index].get();
    it->left -= dt;
    if (!icon || it->left <= 0.f) {
      if (icon) world().Destroy(icon);
      // Erasing yields the next entry, so the iterator must not advance again.
      it = going_.erase(it);
      continue;
    }
    for (auto* g : icon->GetComponents<engine::Graphic>()) g->setEnabled(lit);
    ++it;
  }
}

}  // namespace game
