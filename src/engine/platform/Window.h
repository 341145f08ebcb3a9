#pragma once
// The desktop window with its OpenGL 3.3 core context. Made by the program only for runs with
// a display; headless runs have none. Event polling belongs to the input system, which tells
// the window about size changes through OnResized.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where a window sits: its windowed rectangle in desktop coordinates (kept while it is full
// screen, so that leaving full screen gives it back), the display it is on, full screen or not.
struct WindowPlacement {
  std::optional<int> x, y;  // none: centred on the display
  int width = 1280;
  int height = 720;
  int display = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

struct DisplayBounds {
  int x = 0, y = 0, width = 0, height = 0;
};

// A placement that can be shown on these displays: a display that is gone means the first;
// the size shrinks to the display's and the rectangle moves inside it (a window remembered on a
// larger or removed screen comes back whole and reachable). No displays: unchanged.
WindowPlacement FitToDisplays(WindowPlacement wanted, const std::vector<DisplayBounds>& displays);

// The largest size of the shape width x height that fits inside the display and is no larger
// than asked: a window asked for on a smaller screen stays whole and keeps its proportions.
// A display of no size leaves the size as asked (at least 1 x 1).
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize FitSizeToDisplay(int width, int height, const DisplayBounds& display);

// The scale of a display of this density against a plain 96 dpi one, in quarter steps from 1
// to 4; 1 when the density is not known (0, negative, not a number).
float ScaleForDpi(float dpi);

struct WindowOptions {
  std::string title = "Baymark";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::optional<int> x, y;  // desktop position; none: centred
  int display = 0;
  bool keepOnScreen = false;  // a remembered placement: fitted to the displays there are now
  // A first run's default size: grown by the display's density where the desktop does not
  // scale windows itself, so the window looks as large on a dense screen as on a plain one.
  bool scaleByDensity = false;
  bool hidden = false;  // tests, benchmarks and screenshots of an offscreen run
  bool vsync = true;
};

// Why the last Create gave nothing: no display to open a window on, or a display whose driver
// offers no OpenGL 3.3 core context. The detail is the driver's own words.
struct WindowFailure {
  enum class Kind { None, NoDisplay, NoOpenGL } kind = Kind::None;
  std::string detail;
};

class Window {
 public:
  // nullptr when no window or no GL 3.3 core context can be made; lastFailure() says why.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {});
  static const WindowFailure& lastFailure();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window the program made last and has not closed yet, or nullptr.
  static Window* current();

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels of the default framebuffer (differs from width/height on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  bool fullscreen() const { return fullscreen_; }
  // The placement to remember: the windowed rectangle (the last one before full screen while
  // full screen), its display and the full-screen state.
  WindowPlacement placement() const;
  // The usable area of each connected display.
  std::vector<DisplayBounds> displays() const;
  // How many physical pixels one window unit holds on this window's display (1 on a plain
  // screen, 2 on a doubled one); the UI scales by it.
  float contentScale() const;

  void SetSize(int width, int height);
  // The window's own size, fitted to its display by FitSizeToDisplay: applied now when the
  // window is windowed; while it is full screen, kept for when it leaves full screen.
  void SetWindowedSize(int width, int height);
  void SetFullscreen(bool on);
  // F11, Alt+Enter and the settings page all switch through this.
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetTitle(const std::string& title);
  // Called by the input system on a size-change event.
  void OnResized(int width, int height);

  void MakeCurrent();
  void SwapBuffers();
  void SetVSync(bool on);

  void* nativeHandle() const { return window_; }  // the SDL_Window*
  uint32_t id() const { return id_; }              // SDL window id, as in window events
  const std::string& glRenderer() const { return glRenderer_; }
  const std::string& glVersion() const { return glVersion_; }

 private:
  Window() = default;
  void* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t id_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool fullscreen_ = false;
  WindowPlacement windowed_;  // the rectangle full screen replaced
  std::string glRenderer_;
  std::string glVersion_;
};

}  // namespace engine
