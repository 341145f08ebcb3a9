#pragma once
// What the audio system asks of a back-end. The source keeps the logical state (playing,
// position, one-shots); a device makes it sound and reports where playback really is.
#include <cstddef>
#include <cstdint>

namespace engine {

class AudioSource;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(AudioSource& s) = 0;
  virtual void Stop(AudioSource& s) = 0;
  virtual void Pause(AudioSource& s) = 0;
  virtual void UnPause(AudioSource& s) = 0;
  virtual void PlayOneShot(AudioSource& s, size_t shotIndex) = 0;
  // Once a frame for every followed source: apply volume, pitch and looping, move positions,
  // end what has finished.
  virtual void Update(AudioSource& s, float deltaTime, int64_t frame) = 0;
  // The source is gone: free whatever the device holds for it.
  virtual void Release(uint64_t sourceId) = 0;
  virtual void SetListenerVolume(float v) = 0;
};

}  // namespace engine
