#pragma once
// On a truck: its trailer is a scene root of its own (a body under another body would fight
// over the transform), so the truck takes it along when it is hidden, shown or removed.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class TrailerHitch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> trailer;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace game
