#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
Window* gCurrent = nullptr;

SDL_Window* AsSdl(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Window: video could not start: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = std::max(1, options.width);
  const int h = std::max(1, options.height);
  SDL_Window* sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!sdl) {
    Log::Error(std::string("Window: could not be created: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(sdl);
  if (!ctx) {
    Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(sdl, ctx);
  if (epoxy_gl_version() < 33) {
    Log::Error("Window: OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }

  std::unique_ptr<Window> win(new Window());
  win->window_ = sdl;
  win->context_ = ctx;
  win->id_ = SDL_GetWindowID(sdl);
  SDL_GetWindowSize(sdl, &win->width_, &win->height_);
  win->fullscreen_ = options.fullscreen;
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  win->glRenderer_ = r ? r : "";
  win->glVersion_ = v ? v : "";
  win->SetVSync(options.vsync);
  Log::Info("Window: " + std::to_string(win->width_) + " x " + std::to_string(win->height_) + ", OpenGL " +
            win->glVersion_ + " on " + win->glRenderer_);
  gCurrent = win.get();
  Screen::AttachWindow(win.get());
  return win;
}

Window::~Window() {
  if (gCurrent == this) {
    gCurrent = nullptr;
    Screen::AttachWindow(nullptr);
  }
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(AsSdl(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::current() { return gCurrent; }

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

void Window::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  SDL_SetWindowSize(AsSdl(window_), width, height);
  SDL_GetWindowSize(AsSdl(window_), &width_, &height_);
  if (gCurrent == this) Screen::OnWindowResized(width_, height_);
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(AsSdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("Window: full-screen switch failed: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  SDL_GetWindowSize(AsSdl(window_), &width_, &height_);
  if (gCurrent == this) Screen::OnWindowResized(width_, height_);
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(AsSdl(window_), title.c_str()); }

void Window::OnResized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  if (gCurrent == this) Screen::OnWindowResized(width, height);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(AsSdl(window_), static_cast<SDL_GLContext>(context_)); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(AsSdl(window_)); }

void Window::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

}  // namespace engine
