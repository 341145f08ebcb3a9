#pragma once
// Input from SDL: keyboard, mouse, touch, the accelerometer sensor and game controllers, plus
// the window events that concern the whole program (quit, focus, minimise, resize).
#include <memory>

#include "engine/input/InputBackend.h"

namespace engine {

class SdlInputBackend : public InputBackend {
 public:
  // Starts SDL's event, game-controller and sensor parts. A part that fails is logged and
  // left out; keyboard and mouse still work through the window's events.
  SdlInputBackend();
  ~SdlInputBackend() override;

  void Pump(InputSystem& input, World& world) override;
  const char* name() const override { return "sdl"; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
