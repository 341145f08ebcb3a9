#pragma once
#include "engine/audio/AudioDevice.h"

namespace engine {

// Silent back-end: positions follow scaled game time, so headless runs see clips end on time.
class GameClockDevice : public AudioDevice {
 public:
  void Play(AudioSource&) override {}
  void Stop(AudioSource&) override {}
  void Pause(AudioSource&) override {}
  void UnPause(AudioSource&) override {}
  void PlayOneShot(AudioSource&, size_t) override {}
  void Update(AudioSource& s, float deltaTime, int64_t frame) override;
  void Release(uint64_t) override {}
  void SetListenerVolume(float) override {}
};

}  // namespace engine
