#pragma once
// The level's mix: music under everything, the engine clear but not loud, the reverse alarm
// and crashes on top, so each can be told apart. Applied once the car's own engine source
// exists (its audio component makes it at start).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SoundMix : public engine::Component {
 public:
  std::vector<engine::Ref<engine::AudioSource>> music;
  std::vector<engine::Ref<engine::AudioSource>> interface;  // clicks and page sounds
  float musicVolume = 0.3f;
  float engineVolume = 0.55f;
  float alarmVolume = 0.75f;
  float crashVolume = 1.f;
  float interfaceVolume = 0.8f;

  void Start() override;
  // Sets every volume now; the vehicle is the object tagged "Player".
  void Apply();

 private:
  engine::Routine StartUp();
};

}  // namespace game
