#pragma once
// Size and mode of the screen the game draws to. Per process. With a window, changes are
// applied to it; headless runs only record them so that scripts can read them back.
#include <cstdint>

namespace engine {

class Window;

class Screen {
 public:
  static int width();
  static int height();
  static bool fullScreen();
  static float dpi();
  // Drawable pixels per window unit: 2 on a desktop that scales the window for a dense display,
  // 1 otherwise and headless. The UI lays out in window units; text is rasterised at this many
  // times its size so it stays sharp instead of being stretched.
  static float pixelRatio();
  // What the window reports (the window calls this when it opens or changes size); tests set it
  // to stand in for a dense display. Values below 1 or not finite count as 1.
  static void SetPixelRatio(float ratio);

  static void SetResolution(int width, int height, bool fullscreen);
  static void setFullScreen(bool on);
  // The size of the window when it is not full screen, fitted to its display (same shape,
  // never larger than the display): applied now when windowed; while full screen, kept for
  // leaving full screen. Headless runs record it the same way.
  static void SetWindowedSize(int width, int height);

  // The window whose size the screen follows (set by Window itself; nullptr when closed).
  static void AttachWindow(Window* window);
  // Called when the window reports a new size.
  static void OnWindowResized(int width, int height);
  // Increments on every change; lets cameras and the renderer notice new sizes.
  static uint64_t version();

  // Back to the headless defaults (1280 x 720, windowed, 96 dpi). For tests.
  static void Reset();
};

}  // namespace engine
