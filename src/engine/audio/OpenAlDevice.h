#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// OpenAL Soft back-end: one OpenAL source per AudioSource, one more per sounding one-shot.
// Library types stay in the .cpp; handles are plain unsigned ids here.
class OpenAlDevice : public AudioDevice {
 public:
  // nullptr when no device or context can be opened.
  static std::unique_ptr<OpenAlDevice> Open();
  ~OpenAlDevice() override;

  void Play(AudioSource& s) override;
  void Stop(AudioSource& s) override;
  void Pause(AudioSource& s) override;
  void UnPause(AudioSource& s) override;
  void PlayOneShot(AudioSource& s, size_t shotIndex) override;
  void Update(AudioSource& s, float deltaTime, int64_t frame) override;
  void Release(uint64_t sourceId) override;
  void SetListenerVolume(float v) override;

 private:
  OpenAlDevice(void* device, void* context) : device_(device), context_(context) {}
  struct Voices {
    unsigned main = 0;
    std::vector<unsigned> shots;
    AudioClipPtr waiting;  // asked to play while its samples were still being made
  };
  void MakeCurrent();
  unsigned BufferFor(const AudioClipPtr& clip);
  unsigned NewVoice();
  void FreeVoice(unsigned v);
  Voices& VoicesOf(AudioSource& s);
  void ApplyParameters(unsigned voice, const AudioSource& s, float volumeScale);

  void* device_;
  void* context_;
  std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, unsigned>> buffers_;
  std::unordered_map<uint64_t, Voices> voices_;
  std::vector<unsigned> freeVoices_;
  bool voiceShortageLogged_ = false;
};

}  // namespace engine
