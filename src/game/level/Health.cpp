#include "game/level/Health.h"

namespace game {

engine::Ref<Health> Health::instance;

void Health::Awake() { instance = this; }

void Health::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

}  // namespace game
