#pragma once
// The life icons of a level; ordinary obstacles remove icons 0, 1 and 2 at the first three
// collisions.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Health : public engine::Component {
 public:
  static engine::Ref<Health> instance;

  std::vector<engine::Ref<engine::GameObject>> health;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
