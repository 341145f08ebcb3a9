/*
 * Keeps the logical state of a source and passes each change on to the world's AudioSystem, if
 * there is one. State is normally updated before the call, because the device reads it and may
 * correct it, for instance back to Stopped when a clip cannot sound.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem* AudioSource::system() const {
  if (!gameObject()) return nullptr;
  return world().GetSystem<AudioSystem>();
}

void AudioSource::Play() {
  // Like a disabled speaker, an inactive source plays nothing.
  if (!clip || !gameObject() || !isActiveAndEnabled()) return;
  state_ = State::Playing;
  position_ = 0.0;
  startFrame_ = world().time().frameCount;
  if (auto* sys = system()) sys->Play(*this);
}

void AudioSource::Stop() {
  // The system is told only when there is something to end, which also keeps a source that never
  // played from being tracked through OnDisable.
  if (auto* sys = system(); sys && (state_ != State::Stopped || !oneShots_.empty())) sys->Stop(*this);
  state_ = State::Stopped;
  position_ = 0.0;
  oneShots_.clear();
  pausedShots_ = false;
}

void AudioSource::Pause() {
  const bool main = state_ == State::Playing;
  // The clip and the one-shots pause separately: one-shots may be sounding while the clip is
  // stopped.
  const bool shots = !oneShots_.empty() && !pausedShots_;
  if (!main && !shots) return;
  if (main) state_ = State::Paused;
  if (shots) pausedShots_ = true;
  if (auto* sys = system()) sys->Pause(*this);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused && !pausedShots_) return;
  if (state_ == State::Paused) state_ = State::Playing;
  pausedShots_ = false;
  if (auto* sys = system()) sys->UnPause(*this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !gameObject() || !isActiveAndEnabled()) return;
  OneShot shot;
  shot.clip = c;
  shot.volumeScale = volumeScale < 0.f ? 0.f : volumeScale;
  shot.startFrame = world().time().frameCount;
  oneShots_.push_back(std::move(shot));
  // The device may drop the shot from oneShots_ during this call, so nothing may rely on its index
  // afterwards.
  if (auto* sys = system()) sys->PlayOneShot(*this, oneShots_.size() - 1);
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing || (!pausedShots_ && !oneShots_.empty());
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
