#pragma once
// Shows the scaled time since it started as "mm : ss : hh" (hundredths).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class Timer : public engine::Component {
 public:
  engine::Ref<engine::Text> timerLabel;
  float timecount = 0.f;
  float starttime = 0.f;
  int fraction = 0;
  int minutes = 0;
  int seconds = 0;

  void Start() override;
  void Update() override;

  // "01 : 15 : 25" for 75.25 s.
  static std::string Format(int minutes, int seconds, int fraction);
};

}  // namespace game
