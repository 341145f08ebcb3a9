/*
 * Keeps the screen's size, mode and pixel ratio in one process-wide state and mirrors them to and
 * from an attached window. Setters push a change to the window, and most then read back what it
 * really took; without a window they just record it. Changes raise a version number that readers
 * compare with the one they last saw. One event may raise it by two, so test for a difference, not
 * for a step of one.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Window.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  float dpi = 96.f;
  float pixelRatio = 1.f;
  Window* window = nullptr;
  uint64_t version = 1;
  // Headless: the size leaving full screen gives back (none kept: the current size).
  int windowedWidth = 0;
  int windowedHeight = 0;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
bool Screen::fullScreen() { return S().fullscreen; }
float Screen::dpi() { return S().dpi; }
float Screen::pixelRatio() { return S().pixelRatio; }

void Screen::SetPixelRatio(float ratio) {
  auto& s = S();
  // Infinity and NaN fall back to 1, and large ratios are capped at 8.
  const float r = std::isfinite(ratio) && ratio > 1.f ? std::min(ratio, 8.f) : 1.f;
  if (r == s.pixelRatio) return;
  s.pixelRatio = r;
  ++s.version;
}

namespace {
void FollowDrawable(Window* window) {
  // A width of zero would divide by zero below.
  if (!window || window->width() <= 0) return;
  Screen::SetPixelRatio(static_cast<float>(window->drawableWidth()) / static_cast<float>(window->width()));
}
}  // namespace
uint64_t Screen::version() { return S().version; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
  auto& s = S();
  // A zero or negative size from a bad setting would leave nothing to draw into.
  s.width = std::max(1, width);
  s.height = std::max(1, height);
  s.fullscreen = fullscreen;
  ++s.version;
  if (s.window) {
    s.window->SetFullscreen(fullscreen);
    s.window->SetSize(s.width, s.height);
  }
}

void Screen::setFullScreen(bool on) {
  auto& s = S();
  // Only the mode changes: leaving full screen gives the window back its own size, not the
  // full-screen one.
  if (s.window) {
    s.window->SetFullscreen(on);
    s.width = s.window->width();
    s.height = s.window->height();
    s.fullscreen = s.window->fullscreen();
  } else {
    // Needs the size saved on entering: 1280 x 720 windowed, then full screen at 1920 x 1080,
    // comes back as 1280 x 720.
    if (!on && s.fullscreen && s.windowedWidth > 0) {
      s.width = s.windowedWidth;
      s.height = s.windowedHeight;
    }
    // Saved only on the switch into full screen; a repeated call would otherwise overwrite the
    // windowed size with the full-screen one.
    if (on && !s.fullscreen) {
      s.windowedWidth = s.width;
      s.windowedHeight = s.height;
    }
    s.fullscreen = on;
  }
  ++s.version;
}

void Screen::SetWindowedSize(int width, int height) {
  auto& s = S();
  if (s.window) {
    s.window->SetWindowedSize(width, height);
    s.width = s.window->width();
    s.height = s.window->height();
  } else if (s.fullscreen) {
    // The current size stays as it is; this one takes effect on leaving full screen.
    s.windowedWidth = std::max(1, width);
    s.windowedHeight = std::max(1, height);
  } else {
    s.width = std::max(1, width);
    s.height = std::max(1, height);
  }
  ++s.version;
}

void Screen::AttachWindow(Window* window) {
  auto& s = S();
  s.window = window;
  if (window) {
    s.width = window->width();
    s.height = window->height();
    s.fullscreen = window->fullscreen();
  }
  FollowDrawable(window);
  ++s.version;
}

void Screen::OnWindowResized(int width, int height) {
  auto& s = S();
  // An empty size is dropped, so the last usable one stays in force.
  if (width <= 0 || height <= 0) return;
  s.width = width;
  s.height = height;
  FollowDrawable(s.window);
  ++s.version;
}

void Screen::Reset() {
  auto& s = S();
  // The count carries on across the reset. Starting again at 1 could match a number a reader
  // already holds and hide the change.
  const uint64_t v = s.version;
  s = ScreenState{};
  s.version = v + 1;
}

}  // namespace engine
