// Fuzz target: the script parser. Whatever the bytes, loading either succeeds or refuses with
// a message that names the script and, for a line's fault, its number; and no number a
// command could be given passes the checks unless it is finite and within its bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/CoreCommands.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsole(false), true);
  static engine::World world;
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  app::ScriptRunner runner(world, out);
  app::RegisterCoreCommands(runner, world);
  std::string error;
  if (!runner.LoadText(text, error)) {
    if (error.rfind("script", 0) != 0) std::abort();
    if (error.rfind("script line ", 0) == 0 && std::atoi(error.c_str() + 12) < 1) std::abort();
  }
  std::istringstream words(text);
  for (std::string w; words >> w;) {
    double d = 0;
    if (app::ScriptRunner::ParseNumber(w, -1e6, 1e6, d).empty() && !(std::isfinite(d) && std::fabs(d) <= 1e6)) {
      std::abort();
    }
    long long n = 0;
    if (app::ScriptRunner::ParseWhole(w, 0, 1000, n).empty() && (n < 0 || n > 1000)) std::abort();
  }
  return 0;
}
