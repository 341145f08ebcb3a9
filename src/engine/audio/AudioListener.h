#pragma once

namespace engine {

// The ears of the game: one master volume over every source, in [0, 1].
class AudioListener {
 public:
  static float volume();
  static void setVolume(float v);
};

}  // namespace engine
