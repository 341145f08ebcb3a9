#pragma once
// The input of one world: keys, mouse, touches, accelerometer and game controllers, read by
// name and frame by frame. Everything arrives as events (from the back-end or injected by
// scripts and tests) that are applied at the start of the next frame, so "went down this
// frame" means the same thing for a real keyboard and for a script.
//
// Screen positions are pixels with the origin at the bottom-left corner and y up, the way the
// UI's canvas counts them.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/System.h"
#include "engine/input/InputBackend.h"
#include "engine/input/Touch.h"

namespace engine {

class InputSystem : public System {
 public:
  static constexpr int kMouseButtons = 5;  // 0 left, 1 right, 2 middle, 3 and 4 side buttons
  static constexpr int kMaxControllers = 8;

  // Without a back-end the system is the headless (script) one.
  explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr);
  ~InputSystem() override;

  void PollEvents(World& world) override;
  const char* backendName() const { return backend_->name(); }

  // Keys by name (see KeyNames). An unknown name reads as not pressed and is logged once.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  // Names of the keys that went down this frame (what a "press the new key" prompt reads).
  std::vector<std::string> keysDown() const;

  // Mouse.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return mouse_.position; }
  glm::vec2 mouseDelta() const { return mouse_.position - mouse_.framePosition; }
  bool mousePresent() const { return mouse_.present; }
  float mouseScrollDelta() const { return scroll_; }  // wheel notches this frame, up positive

  // Axes: "Mouse X" and "Mouse Y" (pointer movement × mouseSensitivity; with no mouse
  // movement, the movement of the first touch), "Mouse ScrollWheel" (0.1 per notch),
  // "Horizontal" and "Vertical" (arrow keys, WASD and the first controller's left stick).
  // Unknown names read 0 and are logged once.
  float GetAxis(std::string_view name) const;
  float mouseSensitivity() const { return mouseSensitivity_; }
  void setMouseSensitivity(float s) { mouseSensitivity_ = s; }

  // Touches, in the order their fingers came down.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const;  // index is clamped; an empty touch when none
  const std::vector<Touch>& touches() const { return touches_; }

  // Accelerometer in units of g, in the screen's frame (x right, y up, z out of the screen
  // toward the player; a phone lying face up reads (0, 0, -1)). A real sensor (or SetTilt)
  // wins; without one and with tilt emulation on, the reading is made from A/D, the left and
  // right arrows and the first controller's left stick; otherwise it is zero.
  glm::vec3 acceleration() const;
  bool accelerometerPresent() const { return sensor_.has_value(); }
  bool tiltEmulation() const { return tiltEmulation_; }
  void setTiltEmulation(bool on) { tiltEmulation_ = on; }
  // The sideways reading a fully held emulated tilt gives (sine of the roll angle).
  float emulatedTilt() const { return emulatedTilt_; }
  void setEmulatedTilt(float x) { emulatedTilt_ = x; }

  // Game controllers by slot (0 first). Buttons and axes by their database names ("a",
  // "start", "dpleft", "leftx", "righttrigger"...). Stick y is up positive; triggers 0..1.
  int controllerCount() const;
  bool controllerConnected(int index) const;
  std::string controllerName(int index) const;
  bool GetControllerButton(std::string_view name, int index = 0) const;
  bool GetControllerButtonDown(std::string_view name, int index = 0) const;
  bool GetControllerButtonUp(std::string_view name, int index = 0) const;
  float GetControllerAxis(std::string_view name, int index = 0) const;
  // Names of the controller's buttons that went down this frame.
  std::vector<std::string> controllerButtonsDown(int index = 0) const;
  float controllerDeadZone() const { return deadZone_; }
  void setControllerDeadZone(float d) { deadZone_ = d; }

  // Size of the screen the positions refer to (the window's, or set by the program).
  glm::ivec2 screenSize() const { return screenSize_; }
  void SetScreenSize(int width, int height);
  // Told about every size change the back-end sees (the program forwards it to its screen).
  void AddResizeListener(std::function<void(int, int)> listener);

  // Injected events, applied at the start of the next frame. Used by the script back-end,
  // automation and tests; the SDL back-end feeds its events through them too.
  void SetKey(std::string_view name, bool down);
  void SetMouse(glm::vec2 position);
  void SetMouseButton(int button, bool down);
  void Scroll(float notches);
  // phase Began puts a finger down, Moved moves it, Ended lifts it, Canceled drops it
  // without a release (the system took the touch away).
  void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
  void SetTilt(float x, float y, float z);  // as a sensor would report it, in g
  void ClearTilt();                          // back to "no sensor"
  void ConnectController(int index, std::string name = "Scripted controller");
  void DisconnectController(int index);
  void SetControllerButton(std::string_view name, bool down, int index = 0);
  void SetControllerAxis(std::string_view name, float value, int index = 0);
  // Releases every key and button and cancels every touch (focus lost: nothing stays stuck).
  void ReleaseAll();

  // Taken by something drawn over the game (a full-screen ad, a dialog of the ad network):
  // keys, controllers and axes read as idle for everyone else, and what was held is let go
  // when it is taken. The pointer still reaches the UI, whose hit test finds the cover first.
  void SetTaken(bool on);
  bool taken() const { return taken_; }
  // Changes (to a value no other input system in this process had) whenever a key, a mouse
  // button or a controller may have changed state, or input was taken or given back: a reader
  // that keeps what it read of them compares it.
  uint64_t buttonChanges() const { return buttonChanges_; }
  // The taker's own view of the keys.
  bool TakerKeyDown(std::string_view name) const;

 private:
  struct Button {
    bool held = false;
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
  };
  struct Mouse {
    glm::vec2 position{0.f};
    glm::vec2 framePosition{0.f};  // where the frame started
    bool present = false;
    std::array<Button, kMouseButtons> buttons{};
  };
  struct TouchEntry {
    Touch touch;
    glm::vec2 framePosition{0.f};
  };
  struct Controller {
    bool connected = false;
    std::string name;
    std::vector<Button> buttons;
    std::vector<float> axes;
  };
  enum class Kind {
    Key, MouseMove, MouseButton, Scroll, Touch, Tilt, ClearTilt,
    ControllerConnect, ControllerDisconnect, ControllerButton, ControllerAxis, ReleaseAll
  };
  struct Event {
    Kind kind;
    std::string name;
    int index = 0;  // mouse button, finger, controller slot
    int sub = 0;    // controller button or axis
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    glm::vec3 value{0.f};
  };

  void BeginFrame();
  void ApplyQueue();
  // False when the event has to wait for the next frame (a release in the frame of its press,
  // a new finger on an id whose touch ends this frame).
  bool Apply(const Event& e);
  std::string DeferKey(const Event& e) const;
  static bool PressButton(Button& b, bool down);  // false: defer
  void ApplyTouch(const Event& e, bool& applied);
  void ApplyReleaseAll();
  const Button* FindKey(std::string_view name) const;
  const Controller* FindController(int index) const;
  void WarnOnce(const std::string& what) const;
  Controller& Slot(int index);

  std::unique_ptr<InputBackend> backend_;
  std::vector<Event> queue_;
  std::vector<Event> deferred_;
  std::map<std::string, Button, std::less<>> keys_;
  Mouse mouse_;
  float scroll_ = 0.f;
  std::vector<TouchEntry> entries_;
  std::vector<Touch> touches_;  // the view handed to the game, rebuilt after each change
  std::optional<glm::vec3> sensor_;
  bool tiltEmulation_ = true;
  float emulatedTilt_ = 0.25f;
  float mouseSensitivity_ = 0.1f;
  float deadZone_ = 0.15f;
  bool taken_ = false;
  static inline uint64_t buttonStamps_ = 0;  // main thread only
  void NoteButtonChange() { buttonChanges_ = ++buttonStamps_; }
  uint64_t buttonChanges_ = ++buttonStamps_;
  std::array<Controller, kMaxControllers> controllers_{};
  glm::ivec2 screenSize_{1280, 720};
  std::vector<std::function<void(int, int)>> resizeListeners_;
  mutable std::set<std::string, std::less<>> warned_;
  // Key names as the game asks for them, normalised once: components ask for the same few
  // names every frame.
  struct KeyName {
    std::string normalized;
    bool known = false;
    // The key's state, or none while keys_ has not grown since it was looked for: keys are
    // never taken out of keys_, whose nodes stay where they are.
    const Button* button = nullptr;
    size_t keysWhenLooked = ~size_t{0};
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, KeyName, NameHash, std::equal_to<>> names_;
};

}  // namespace engine
