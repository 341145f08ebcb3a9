/*
 * Holds the master volume in one process-wide atomic; setting NaN or an infinity gives 0, other
 * values are clamped.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<float> gVolume{1.f};
}

float AudioListener::volume() { return gVolume.load(); }

void AudioListener::setVolume(float v) {
  if (!std::isfinite(v)) v = 0.f;
  gVolume.store(std::clamp(v, 0.f, 1.f));
}

}  // namespace engine
