/*
 * Builds the cache path from the environment on each call, without creating it; lacking both
 * variables, it is relative to the working directory.
 */
#include "engine/core/UserFolders.h"

#include <cstdlib>

namespace engine {

std::filesystem::path CacheDirectory() {
  namespace fs = std::filesystem;
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x && fs::path(x).is_absolute()) return fs::path(x) / "baymark";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".cache" / "baymark";
}

}  // namespace engine
