#pragma once
// Keeps a text showing the best time of the level being played (the completion page's line).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class BestTimeLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> label;  // the text on this object when not set

  void Update() override;
};

}  // namespace game
