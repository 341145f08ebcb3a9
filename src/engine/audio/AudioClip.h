#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A mono sound held in memory as floats in [-1, 1].
class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;

  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.f;
  }
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
