#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/GameClockDevice.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(AudioBackend wanted) : backend_(wanted) {
  if (wanted == AudioBackend::OpenAL) {
    device_ = OpenAlDevice::Open();
    if (!device_) {
      Log::Info("Audio: no sound device could be opened; the game plays without sound");
      backend_ = AudioBackend::GameClock;
    }
  }
  if (!device_) device_ = std::make_unique<GameClockDevice>();
  device_->SetListenerVolume(AudioListener::volume());
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Track(AudioSource& s) { sources_.try_emplace(s.instanceId(), Ref<AudioSource>(&s)); }

// The listener's volume is set before anything starts to sound, not only once a frame: a source
// started before the frame's audio step would otherwise play at the device's own full volume
// until then, audibly so with the game muted.
void AudioSystem::Play(AudioSource& s) {
  Track(s);
  device_->SetListenerVolume(AudioListener::volume());
  device_->Play(s);
}

void AudioSystem::Stop(AudioSource& s) {
  Track(s);
  device_->Stop(s);
}

void AudioSystem::Pause(AudioSource& s) {
  Track(s);
  device_->Pause(s);
}

void AudioSystem::UnPause(AudioSource& s) {
  Track(s);
  device_->SetListenerVolume(AudioListener::volume());
  device_->UnPause(s);
}

void AudioSystem::PlayOneShot(AudioSource& s, size_t shotIndex) {
  Track(s);
  device_->SetListenerVolume(AudioListener::volume());
  device_->PlayOneShot(s, shotIndex);
}

void AudioSystem::Render(World& world) {
  device_->SetListenerVolume(AudioListener::volume());
  const float dt = world.time().deltaTime;
  const int64_t frame = world.time().frameCount;
  for (auto it = sources_.begin(); it != sources_.end();) {
    AudioSource* s = it->second.get();
    if (!s) {
      device_->Release(it->first);
      it = sources_.erase(it);
      continue;
    }
    device_->Update(*s, dt, frame);
    ++it;
  }
}

}  // namespace engine
