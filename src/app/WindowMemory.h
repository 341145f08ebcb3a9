#pragma once
// The window's size, position, display and full-screen state, kept in the save between runs.
#include <optional>

#include "engine/platform/Window.h"

namespace app {

// The stored keys: WindowWidth, WindowHeight, WindowX, WindowY, WindowDisplay, WindowFullscreen.
// Fills what the options leave to the save: the size unless the command line gave one, the
// full-screen state unless it asked for full screen. A first run keeps the default size, grown
// by the display's density.
void RecallPlacement(engine::WindowOptions& options, bool sizeGiven, bool fullscreenGiven);
void StorePlacement(const engine::WindowPlacement& placement);
// The windowed size the last run ended with; none on a first run.
std::optional<engine::WindowSize> RememberedSize();

}  // namespace app
