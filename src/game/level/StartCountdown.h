#pragma once
// "3", "2", "1", "GO!" over the middle of the screen as a timed level starts, each with a
// beep and popping in large. Only a show: the car and the clock are free from the first frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class ParkingManager;

class StartCountdown : public engine::Component {
 public:
  static constexpr float kStep = 0.45f;     // each of 3, 2, 1 [s]
  static constexpr float kGoSeconds = 0.7f;
  static constexpr float kDelay = 0.3f;     // after the level starts

  engine::Ref<ParkingManager> parking;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::AudioSource> beeps;

  void Start() override;
  void Update() override;

 private:
  engine::Routine Count();
  void Say(const char* what, const char* clip);
  float age_ = -1.f;
};

}  // namespace game
