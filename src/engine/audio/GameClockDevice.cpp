/*
 * Moves the clip and the one-shots of a source forward by frame time times pitch and ends those
 * that reach their length. Nothing advances in the frame it was started in, since that frame's
 * time passed before the start.
 */
#include "engine/audio/GameClockDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {

void GameClockDevice::Update(AudioSource& s, float deltaTime, int64_t frame) {
  const double step = static_cast<double>(deltaTime) * std::max(0.f, s.pitch);
  if (s.state_ == AudioSource::State::Playing && s.startFrame_ != frame) {
    const double len = s.clip ? s.clip->length() : 0.0;
    s.position_ += step;
    // A hair of tolerance so that n frames of 1/n s end a 1 s clip on the n-th frame.
    if (len <= 0.0) {
      s.state_ = AudioSource::State::Stopped;
      s.position_ = 0.0;
    } else if (s.position_ >= len - 1e-9) {
      if (s.loop) {
        // Carries the overshoot into the next round: 2.2 s in a 2 s clip goes on from 0.2 s.
        s.position_ = std::fmod(s.position_, len);
        if (s.position_ >= len - 1e-9) s.position_ = 0.0;
      } else {
        s.state_ = AudioSource::State::Stopped;
        s.position_ = 0.0;
      }
    }
  }
  // Paused one-shots neither advance nor expire.
  if (s.pausedShots_) return;
  auto& shots = s.oneShots_;
  for (auto& shot : shots) {
    if (shot.startFrame != frame) shot.position += step;
  }
  shots.erase(std::remove_if(shots.begin(), shots.end(),
                             [](const AudioSource::OneShot& o) {
                               return !o.clip || o.position >= static_cast<double>(o.clip->length()) - 1e-9;
                             }),
              shots.end());
}

}  // namespace engine
