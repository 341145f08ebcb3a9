/*
 * Opens an SDL window with an OpenGL core context and keeps its rectangle, full-screen state and
 * size in step with SDL. Create builds in a fixed order (video subsystem, window, context, version
 * check), and a step that fails undoes the ones before it and leaves its reason in gFailure. After
 * that, size changes made here or reported through OnResized end in width_ and height_, and Screen
 * hears of them only from the window gCurrent points to. windowed_ is the rectangle kept for
 * leaving full screen, and the two fitting functions work on plain numbers without touching SDL.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
// Not owned: Create points it at the newest window, and that window's destructor clears it.
Window* gCurrent = nullptr;
// Cleared at the start of each Create, so after a success its kind is None. lastFailure returns a
// reference to it, so the next Create changes what a caller holds.
WindowFailure gFailure;

std::unique_ptr<Window> Fail(WindowFailure::Kind kind, std::string detail) {
  gFailure = {kind, std::move(detail)};
  return nullptr;
}

SDL_Window* AsSdl(void* w) { return static_cast<SDL_Window*>(w); }

// The place in the list is SDL's display index, so a display that cannot be read is kept as an
// empty rectangle instead of being left out; the fitting functions take an empty one as unknown.
std::vector<DisplayBounds> Displays() {
  std::vector<DisplayBounds> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    // The usable area leaves out docks and task bars; the full bounds stand in when SDL cannot
    // tell it.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
    out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}
}  // namespace

// On a 1920 x 1080 display at 0,0, a 1600 x 900 window at 1000,500 keeps its size and moves to
// 320,180, the furthest place where it still lies inside.
WindowPlacement FitToDisplays(WindowPlacement p, const std::vector<DisplayBounds>& displays) {
  if (displays.empty()) return p;
  // The position was meant for the display that is gone, so it is dropped with it and the window
  // is centred on the first.
  if (p.display < 0 || p.display >= static_cast<int>(displays.size())) {
    p.display = 0;
    p.x.reset();
    p.y.reset();
  }
  const DisplayBounds& d = displays[static_cast<size_t>(p.display)];
  if (d.width <= 0 || d.height <= 0) return p;
  // The size is fitted before the position: the limits below subtract it, and std::clamp needs an
  // upper limit that is not under the lower one.
  p.width = std::clamp(p.width, 1, d.width);
  p.height = std::clamp(p.height, 1, d.height);
  if (p.x && p.y) {
    p.x = std::clamp(*p.x, d.x, d.x + d.width - p.width);
    p.y = std::clamp(*p.y, d.y, d.y + d.height - p.height);
  } else {
    // One coordinate without the other counts as no position.
    p.x.reset();
    p.y.reset();
  }
  return p;
}

// For 2560 x 1440 on a 1920 x 1040 display the height is the tighter side: it becomes 1040 and the
// width 2560 * 1040 / 1440 = 1848, rounded down.
WindowSize FitSizeToDisplay(int width, int height, const DisplayBounds& display) {
  WindowSize size{std::max(1, width), std::max(1, height)};
  if (display.width <= 0 || display.height <= 0) return size;
  if (size.width <= display.width && size.height <= display.height) return size;
  // Shrink by the tighter of the two sides, so the shape is kept (whole numbers: the side
  // that fits exactly is the display's own).
  const int64_t w = size.width, h = size.height;
  // Compares display.width / w with display.height / h by cross-multiplying, which avoids
  // rounding; 64 bits keep the products from overflowing.
  if (int64_t{display.width} * h <= int64_t{display.height} * w) {
    size.width = display.width;
    // A very flat shape can divide down to 0, hence the floor of 1.
    size.height = static_cast<int>(std::max<int64_t>(1, h * display.width / w));
  } else {
    size.height = display.height;
    size.width = static_cast<int>(std::max<int64_t>(1, w * display.height / h));
  }
  return size;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  gFailure = {};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(WindowFailure::Kind::NoDisplay, SDL_GetError());
  // SDL reads these attributes when it makes the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into targets of its own and only copies the finished frame here: the
  // window's buffers need no depth or stencil (a depth buffer the size of the window is held
  // in memory by a driver in software for nothing).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowPlacement wanted;
  wanted.x = options.x;
  wanted.y = options.y;
  wanted.width = std::max(1, options.width);
  wanted.height = std::max(1, options.height);
  wanted.display = options.display;
  wanted.fullscreen = options.fullscreen;
  // Without keepOnScreen the placement goes to SDL as asked, even if it lies off the displays.
  const WindowPlacement fit = options.keepOnScreen ? FitToDisplays(wanted, Displays()) : wanted;
  // SDL packs the display index into this special position value; it replaces whichever coordinate
  // is missing.
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(fit.display));
  SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), fit.x.value_or(centred), fit.y.value_or(centred), fit.width,
                                     fit.height, flags);
  if (!sdl) {
    // Without GL at all SDL cannot make a GL window either: that is the driver's fault.
    std::string why = SDL_GetError();
    // The message was copied first, because further SDL calls may replace SDL's error text.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const bool gl = why.find("GL") != std::string::npos || why.find("EGL") != std::string::npos;
    return Fail(gl ? WindowFailure::Kind::NoOpenGL : WindowFailure::Kind::NoDisplay, why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(sdl);
  if (!ctx) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(WindowFailure::Kind::NoOpenGL, why);
  }
  SDL_GL_MakeCurrent(sdl, ctx);
  // epoxy gives the version as ten times major plus minor, so 33 is 3.3. It asks the driver, which
  // needs the context made current above.
  if (epoxy_gl_version() < 33) {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string why = std::string("the driver offers OpenGL ") + (v ? v : "of an unknown version");
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(WindowFailure::Kind::NoOpenGL, why);
  }

  // The constructor is private, so std::make_unique cannot reach it. Once the handles are stored
  // below, the destructor is what releases them.
  std::unique_ptr<Window> win(new Window());
  win->window_ = sdl;
  win->context_ = ctx;
  win->id_ = SDL_GetWindowID(sdl);
  // Read back, since the size SDL gives may differ from the one asked for.
  SDL_GetWindowSize(sdl, &win->width_, &win->height_);
  win->fullscreen_ = options.fullscreen;
  // Set even when the window opens in full screen, so there is a size to go back to.
  win->windowed_ = fit;
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  win->glRenderer_ = r ? r : "";
  win->glVersion_ = v ? v : "";
  win->SetVSync(options.vsync);
  Log::Info("Window: " + std::to_string(win->width_) + " x " + std::to_string(win->height_) + ", OpenGL " +
            win->glVersion_ + " on " + win->glRenderer_);
  if (options.scaleByDensity && !options.fullscreen) {
    // Only where the desktop hands over as many pixels as window units (it does not scale).
    const float scale = win->drawableWidth() <= win->width_ ? win->contentScale() : 1.f;
    // At a scale of 1.5 a 1280 x 720 window grows to 1920 x 1080, then each side is cut to the
    // display if it is too large.
    if (scale > 1.f) {
      WindowPlacement grown = fit;
      grown.width = static_cast<int>(std::lround(static_cast<float>(fit.width) * scale));
      grown.height = static_cast<int>(std::lround(static_cast<float>(fit.height) * scale));
      grown = FitToDisplays(grown, Displays());
      SDL_SetWindowSize(sdl, grown.width, grown.height);
      SDL_SetWindowPosition(sdl, SDL_WINDOWPOS_CENTERED_DISPLAY(grown.display), SDL_WINDOWPOS_CENTERED_DISPLAY(grown.display));
      SDL_GetWindowSize(sdl, &win->width_, &win->height_);
      win->windowed_ = grown;
      Log::Info("Window: display scale " + std::to_string(scale) + ", window grown to " + std::to_string(win->width_) +
                " x " + std::to_string(win->height_));
    }
  }
  // Done last, so that Screen is attached to a window whose size is already settled.
  gCurrent = win.get();
  Screen::AttachWindow(win.get());
  return win;
}

// Screen lets go of the window before it is destroyed, and the context goes before the window it
// was made for. SDL counts subsystem starts, so the last call balances the one in Create.
Window::~Window() {
  // An older window closed after a newer one was made leaves the newer one current.
  if (gCurrent == this) {
    gCurrent = nullptr;
    Screen::AttachWindow(nullptr);
  }
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(AsSdl(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::current() { return gCurrent; }

const WindowFailure& Window::lastFailure() { return gFailure; }

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(AsSdl(window_), &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(AsSdl(window_), &w, &h);
  return h;
}

WindowPlacement Window::placement() const {
  WindowPlacement p = windowed_;
  p.fullscreen = fullscreen_;
  // A negative index means SDL could not tell; the remembered display then stays.
  const int display = SDL_GetWindowDisplayIndex(AsSdl(window_));
  if (display >= 0) p.display = display;
  // In full screen SDL would report the full-screen rectangle, so the live values are read only
  // while windowed.
  if (!fullscreen_) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(AsSdl(window_), &x, &y);
    p.x = x;
    p.y = y;
    p.width = width_;
    p.height = height_;
  }
  return p;
}

std::vector<DisplayBounds> Window::displays() const { return Displays(); }

float Window::contentScale() const {
  // A desktop that scales for us hands over more drawable pixels than window units.
  const int w = width_ > 0 ? width_ : 1;
  // A 2560 pixel drawable in a window 1280 units wide gives 2.
  const float drawn = static_cast<float>(drawableWidth()) / static_cast<float>(w);
  if (drawn > 1.01f) return drawn;
  // Otherwise the display's density against the 96 dpi of a plain screen, in quarter steps.
  float ddpi = 0.f;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(AsSdl(window_)));
  if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) return 1.f;
  return ScaleForDpi(ddpi);
}

// 144 dpi gives 1.5; 110 dpi is 4.58 quarters, rounded to 5, so 1.25; 72 dpi would be 0.75 and is
// raised to 1.
float ScaleForDpi(float dpi) {
  // Written as a negated comparison so that a NaN, which compares false, is caught too.
  if (!(dpi > 0.f) || !std::isfinite(dpi)) return 1.f;
  return std::clamp(std::round(dpi / 96.f * 4.f) / 4.f, 1.f, 4.f);
}

void Window::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size returns early, so Screen is not told again.
  if (width == width_ && height == height_) return;
  SDL_SetWindowSize(AsSdl(window_), width, height);
  SDL_GetWindowSize(AsSdl(window_), &width_, &height_);
  if (gCurrent == this) Screen::OnWindowResized(width_, height_);
}

void Window::SetWindowedSize(int width, int height) {
  const std::vector<DisplayBounds> displays = Displays();
  const int display = SDL_GetWindowDisplayIndex(AsSdl(window_));
  // Stays empty when the display is not found, and the size is then only raised to at least 1 x 1.
  DisplayBounds bounds;
  if (display >= 0 && display < static_cast<int>(displays.size())) bounds = displays[static_cast<size_t>(display)];
  const WindowSize size = FitSizeToDisplay(width, height, bounds);
  if (fullscreen_) {
    windowed_.width = size.width;
    windowed_.height = size.height;
    // Centred on its display when full screen is left, so the new size lies on the screen.
    windowed_.x.reset();
    windowed_.y.reset();
    return;
  }
  // SetSize comes first because placement() reads the width_ and height_ it updates.
  SetSize(size.width, size.height);
  // A window grown near the display's edge is moved back onto it.
  const WindowPlacement fit = FitToDisplays(placement(), displays);
  if (fit.x && fit.y) SDL_SetWindowPosition(AsSdl(window_), *fit.x, *fit.y);
  windowed_ = placement();
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // Taken before the switch: once fullscreen_ is true, placement() returns windowed_ itself
  // instead of the live rectangle.
  if (on) windowed_ = placement();  // what leaving full screen gives back
  if (SDL_SetWindowFullscreen(AsSdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("Window: full-screen switch failed: ") + SDL_GetError());
    return;
  }
  // Changed only after SDL accepted the switch, so a failure leaves the old state standing.
  fullscreen_ = on;
  if (!on) {
    // Back to the rectangle full screen replaced (not every video driver restores it).
    SDL_SetWindowSize(AsSdl(window_), windowed_.width, windowed_.height);
    if (windowed_.x && windowed_.y) SDL_SetWindowPosition(AsSdl(window_), *windowed_.x, *windowed_.y);
  }
  Log::Info(on ? "Window: full screen" : "Window: windowed");
  SDL_GetWindowSize(AsSdl(window_), &width_, &height_);
  if (gCurrent == this) Screen::OnWindowResized(width_, height_);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(AsSdl(window_), title.c_str()); }

void Window::OnResized(int width, int height) {
  // An empty size is ignored and the last real one stays.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  if (gCurrent == this) Screen::OnWindowResized(width, height);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(AsSdl(window_), static_cast<SDL_GLContext>(context_)); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(AsSdl(window_)); }

// The interval belongs to the current context, so Create calls this after making its own current.
void Window::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

}  // namespace engine
