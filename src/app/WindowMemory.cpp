#include "app/WindowMemory.h"

#include <algorithm>

#include "engine/store/Prefs.h"

namespace app {

using engine::Prefs;

void RecallPlacement(engine::WindowOptions& o, bool sizeGiven, bool fullscreenGiven) {
  if (!Prefs::HasKey("WindowWidth") || !Prefs::HasKey("WindowHeight")) {
    o.scaleByDensity = !sizeGiven;  // a first run: the default size, as large on a dense screen
    return;
  }
  if (!sizeGiven) {
    // A damaged or hand-edited value must not make a window too small to use.
    o.width = std::max(160, Prefs::GetInt("WindowWidth", o.width));
    o.height = std::max(120, Prefs::GetInt("WindowHeight", o.height));
    if (Prefs::HasKey("WindowX") && Prefs::HasKey("WindowY")) {
      o.x = Prefs::GetInt("WindowX");
      o.y = Prefs::GetInt("WindowY");
    }
    o.display = Prefs::GetInt("WindowDisplay", 0);
    o.keepOnScreen = true;
  }
  if (!fullscreenGiven) o.fullscreen = Prefs::GetInt("WindowFullscreen", 0) != 0;
}

std::optional<engine::WindowSize> RememberedSize() {
  if (!Prefs::HasKey("WindowWidth") || !Prefs::HasKey("WindowHeight")) return std::nullopt;
  return engine::WindowSize{Prefs::GetInt("WindowWidth"), Prefs::GetInt("WindowHeight")};
}

void StorePlacement(const engine::WindowPlacement& p) {
  Prefs::SetInt("WindowWidth", p.width);
  Prefs::SetInt("WindowHeight", p.height);
  if (p.x && p.y) {
    Prefs::SetInt("WindowX", *p.x);
    Prefs::SetInt("WindowY", *p.y);
  }
  Prefs::SetInt("WindowDisplay", p.display);
  Prefs::SetInt("WindowFullscreen", p.fullscreen ? 1 : 0);
}

}  // namespace app
