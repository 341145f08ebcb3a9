#pragma once
// Input from SDL: keyboard, mouse, touch, the accelerometer sensor and game controllers, plus
// the window events that concern the whole program (quit, focus, minimise, resize).
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/input/InputBackend.h"

namespace engine {

class SdlInputBackend : public InputBackend {
 public:
  // Starts SDL's event, game-controller and sensor parts. A part that fails is logged and
  // left out; keyboard and mouse still work through the window's events. Each mapping file
  // that exists (SDL's controller database format, "gamecontrollerdb.txt") is added to the
  // controllers SDL knows before any pad is opened, and logged with its count; pads plugged
  // in later are recognised through it too.
  explicit SdlInputBackend(const std::vector<std::filesystem::path>& mappingFiles = {});
  ~SdlInputBackend() override;

  void Pump(InputSystem& input, World& world) override;
  const char* name() const override { return "sdl"; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
