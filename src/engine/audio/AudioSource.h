#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

// Plays a clip, and any number of one-shot clips over it. Without an AudioSystem in the world
// the source keeps its state but nothing moves or sounds.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.f;        // [0, 1]
  float pitch = 1.f;         // playback speed factor, >= 0
  bool playOnAwake = true;   // plays `clip` whenever the source becomes active and enabled
  float spatialBlend = 0.f;  // the game plays everything as plain stereo
  bool mute = false;         // keeps playing, silently

  // Starts `clip` from its beginning (restarts it when already playing).
  void Play();
  // Stops the clip and every one-shot; the position goes back to 0.
  void Stop();
  // Holds the clip and the one-shots where they are; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Plays another clip over whatever plays, scaled by volumeScale; Play and Stop of the main
  // clip leave it alone, Stop ends it.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.f);

  // True while the clip or a one-shot plays (a paused source is not playing).
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Position in the clip [s].
  float time() const { return static_cast<float>(position_); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  friend class OpenAlDevice;
  friend class GameClockDevice;
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale = 1.f;
    double position = 0.0;
    unsigned voice = 0;        // the device's handle, 0 when none
    int64_t startFrame = -1;
  };

  AudioSystem* system() const;

  State state_ = State::Stopped;
  double position_ = 0.0;
  bool pausedShots_ = false;
  int64_t startFrame_ = -1;  // the frame Play was called in: no time has passed for it yet
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
