#pragma once
// The player's folders the program keeps its own files in, outside the save.
#include <filesystem>

namespace engine {

// $XDG_CACHE_HOME/baymark when that is an absolute path, else ~/.cache/baymark: what the program
// made and can make again (sounds, the first frame's draws), never the player's progress.
std::filesystem::path CacheDirectory();

}  // namespace engine
