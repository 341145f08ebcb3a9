#pragma once
// The window of the benchmarks that draw.
#include <cstdlib>
#include <memory>

#include "engine/platform/Window.h"

namespace benchrig {

// A hidden window on SDL's offscreen driver, without vsync; nullptr when none can be made.
// SDL would turn SIGINT and SIGTERM into a quit event that no benchmark reads, so a run
// could not be stopped (a timed-out one left running): the signals keep their default.
inline std::unique_ptr<engine::Window> BenchWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  engine::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  return engine::Window::Create(o);
}

}  // namespace benchrig
