#pragma once
// A stand-alone countdown display ("2:45", no leading zeros) that fails the attempt through
// the parking controller on the same object when it runs out.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class TimeDown : public engine::Component {
 public:
  engine::Ref<engine::Text> _text;
  float seconds = 59.f;
  float minutes = 0.f;

  void Update() override;

 private:
  bool ranOut_ = false;
};

}  // namespace game
