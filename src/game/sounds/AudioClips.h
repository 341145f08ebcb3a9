#pragma once
// The game's sounds, synthesised in code: no sound files ship with the game.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

using engine::AudioClipPtr;

class AudioClips {
 public:
  // The clip of that name, made on first use and shared afterwards; nullptr for an unknown name.
  // Names: "engine", "crash", "reverseAlarm", "parkingAlarm", "click", "purchase",
  // "quickTransition", "cameraSnap", "unlock", "success", "lost", "menuMusic",
  // "level1Music", "level2Music".
  static AudioClipPtr Get(const std::string& name);
  // Makes every clip now, so that no frame later pays for it (start-up).
  static void Preload();
  static const std::vector<std::string>& names();
};

}  // namespace game
