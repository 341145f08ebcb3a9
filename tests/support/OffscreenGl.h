#pragma once
// A hidden window with the OpenGL renderer, on SDL's offscreen driver unless another is set,
// for tests that read back what is drawn. Header only: the test programs that include it link
// the render and platform libraries themselves.
#include <cstdlib>
#include <memory>

#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

namespace testsupport {

struct OffscreenGl {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> renderer;  // null where the machine has no OpenGL 3.3
  const char* failure = nullptr;                   // why not, for the test's skip
};

// Resets the quality settings and the screen first, as a fresh start has them.
inline OffscreenGl MakeOffscreenGl(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::QualitySettings::Reset();
  engine::Screen::Reset();
  OffscreenGl gl;
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.vsync = false;
  gl.window = engine::Window::Create(o);
  if (!gl.window) {
    gl.failure = "no OpenGL 3.3 context on this machine";
    return gl;
  }
  gl.renderer = std::make_unique<engine::RenderSystem>(engine::RenderBackend::OpenGL, gl.window.get());
  if (gl.renderer->backend() != engine::RenderBackend::OpenGL) {
    gl.renderer.reset();
    gl.failure = "OpenGL back-end did not start";
  }
  return gl;
}

}  // namespace testsupport
