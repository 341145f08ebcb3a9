#pragma once
// Where the input system's events come from. The SDL back-end pumps the platform's event
// queue; the script back-end has no device and leaves everything to injected events.
namespace engine {

class InputSystem;
class World;

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Called once per frame after the previous frame's edges were cleared. Feeds events into
  // the system through its Set*/Inject* operations and handles window events on the world.
  virtual void Pump(InputSystem& input, World& world) = 0;
  virtual const char* name() const = 0;
};

// Headless: no device, nothing to pump.
class ScriptInputBackend : public InputBackend {
 public:
  void Pump(InputSystem&, World&) override {}
  const char* name() const override { return "script"; }
};

}  // namespace engine
