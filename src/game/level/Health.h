#pragma once
// The life icons of a level; counted hits take icons 0, 1 and 2 in turn. A lost icon blinks
// until it goes, so the player sees which life the hit cost.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Health : public engine::Component {
 public:
  static engine::Ref<Health> instance;
  static constexpr float kBlinkHz = 6.f;

  std::vector<engine::Ref<engine::GameObject>> health;

  // Icon `index` blinks for `seconds`, then is removed; an index with no icon does nothing.
  void LoseLife(size_t index, float seconds);
  // Whether icon `index` is blinking now.
  bool Blinking(size_t index) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Going {
    size_t index;
    float left;
  };
  std::vector<Going> going_;
  float clock_ = 0.f;
};

}  // namespace game
