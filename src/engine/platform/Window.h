#pragma once
// The desktop window with its OpenGL 3.3 core context. Made by the program only for runs with
// a display; headless runs have none. Event polling belongs to the input system, which tells
// the window about size changes through OnResized.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
  std::string title = "Baymark";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // tests, benchmarks and screenshots of an offscreen run
  bool vsync = true;
};

class Window {
 public:
  // nullptr (with a log line saying why) when no window or no GL 3.3 core context can be made.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {});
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

  void SetSize(int width, int height);
  void SetFullscreen(bool on);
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
  std::string glRenderer_;
  std::string glVersion_;
};

}  // namespace engine
