#pragma once
#include <memory>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;
class AudioDevice;

enum class AudioBackend { OpenAL, GameClock };

// Keeps the world's audio sources sounding. OpenAL Soft plays them on the sound device; the
// game-clock back-end (headless runs, or when no device opens) plays nothing and moves each
// source's position by scaled frame time × pitch, so a clip that is not looping ends on time.
class AudioSystem : public System {
 public:
  explicit AudioSystem(AudioBackend wanted = AudioBackend::OpenAL);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioBackend backend() const { return backend_; }

  void Render(World& world) override;

  // Called by AudioSource; a source that never played is not followed.
  void Play(AudioSource& s);
  void Stop(AudioSource& s);
  void Pause(AudioSource& s);
  void UnPause(AudioSource& s);
  void PlayOneShot(AudioSource& s, size_t shotIndex);

 private:
  void Track(AudioSource& s);

  AudioBackend backend_;
  std::unique_ptr<AudioDevice> device_;
  std::unordered_map<uint64_t, Ref<AudioSource>> sources_;
};

}  // namespace engine
