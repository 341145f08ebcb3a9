#pragma once
// The game's sounds, synthesised in code: no sound files ship with the game.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

using engine::AudioClipPtr;

class AudioClips {
 public:
  // The clip of that name, shared; nullptr for an unknown name. Its length is known at once; its
  // samples are made when first asked for (AudioClip::Samples) or by Preload.
  // Names: "engine", "crash", "reverseAlarm", "parkingAlarm", "click", "purchase",
  // "quickTransition", "cameraSnap", "unlock", "success", "lost", "countBeep", "go",
  // "star", "coinTick", "menuMusic",
  // "level1Music", "level2Music", "ambience" (surf and wind under a level, looped).
  static AudioClipPtr Get(const std::string& name);
  // Clips asked for from now on are read from that folder when an earlier run made them with
  // the same recipes, and kept there once made.
  static void UseCache(const std::filesystem::path& dir);
  // Starts making every clip on background threads, so that neither the first frame nor a later
  // one waits for them (windowed start-up); a sound asked for while its clip is still being
  // made starts when it is ready.
  static void Preload();
  static const std::vector<std::string>& names();
};

}  // namespace game
