#pragma once
// The ambient bed of a level: surf and wind looping under everything while the player's
// "AmbientSound" switch is on (3) and the game's sound is on. It follows both switches as
// they change, so turning either off silences it at once and turning it back on resumes it.
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class AmbientBed : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> source;  // the looping "ambience" clip
  float volume = 0.45f;

  // Whether the switches let the bed play.
  static bool Wanted();

  void Start() override;
  void Update() override;

 private:
  void Apply();
  uint64_t seen_ = 0;  // the store's change count at the last look
};

}  // namespace game
