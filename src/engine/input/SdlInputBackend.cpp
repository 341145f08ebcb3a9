/*
 * Drains SDL's event queue and turns the events it handles into calls on the InputSystem, or on
 * the World for quit, focus and pause. The constructor starts the SDL subsystems, loads controller
 * mappings and opens an accelerometer; Pump then feeds the events one by one to Impl::Handle,
 * which converts SDL's ids, units and coordinates into the game's. Impl keeps what has to outlast
 * a single event: finger ids, open controllers with their slots, the sensor, and the minimised and
 * size flags.
 */
#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#if BAYMARK_HAS_PLATFORM
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#endif

namespace engine {

// The three "Up" flags record which subsystems started, so the destructor shuts down just those
// and Pump does nothing without events.
struct SdlInputBackend::Impl {
  bool eventsUp = false;
  bool controllersUp = false;
  bool sensorsUp = false;
  bool minimized = false;
  // Set once a window size has been passed to the InputSystem; until then Pump keeps looking for
  // one.
  bool sizeKnown = false;
  SDL_Sensor* accel = nullptr;
  // SDL's finger ids are large and arbitrary; the game gets small ones, reused once free.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
  struct Pad {
    SDL_GameController* controller = nullptr;
    int slot = 0;
  };
  // Keyed by the joystick instance id, which button, axis and removal events carry; the slot is
  // the number the game sees.
  std::map<SDL_JoystickID, Pad> pads;

  // Gives a new finger the lowest id not in use: with 0 and 2 taken, the scan stops at 1. With
  // create false an unknown finger yields -1, so a move or lift whose press was not seen is
  // dropped by the caller.
  int FingerSlot(SDL_TouchID device, SDL_FingerID finger, bool create) {
    auto key = std::make_pair(device, finger);
    auto it = fingers.find(key);
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    for (bool taken = true; taken; ) {
      taken = std::any_of(fingers.begin(), fingers.end(), [&](auto& kv) { return kv.second == id; });
      if (taken) ++id;
    }
    fingers[key] = id;
    return id;
  }

  // Lowest slot no open pad holds, so a controller plugged in after slot 0 was freed becomes the
  // first one again; -1 when every slot is in use.
  int FreePadSlot() const {
    for (int s = 0; s < InputSystem::kMaxControllers; ++s) {
      bool used = std::any_of(pads.begin(), pads.end(), [&](auto& kv) { return kv.second.slot == s; });
      if (!used) return s;
    }
    return -1;
  }

  // Takes the first accelerometer that opens and goes on to the next if one fails. With none,
  // accel stays null and sensor events are ignored.
  void OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      accel = SDL_SensorOpen(i);
      if (accel) {
        Log::Info(std::string("Input: accelerometer ") + SDL_SensorGetName(accel));
        return;
      }
    }
  }

  // Falls back to the InputSystem's own screen size when the id matches no window or the window
  // reports an empty size, so conversions still have a height to work with.
  static glm::ivec2 WindowSize(Uint32 windowId, const InputSystem& input) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(w, &width, &height);
      if (width > 0 && height > 0) return {width, height};
    }
    return input.screenSize();
  }

  // SDL counts from the top-left corner, the game from the bottom-left.
  static glm::vec2 FromWindow(int x, int y, Uint32 windowId, const InputSystem& input) {
    // The extra 1 keeps rows inside the screen: at height 720, row 0 becomes 719 and row 719
    // becomes 0.
    glm::ivec2 size = WindowSize(windowId, input);
    return {static_cast<float>(x), static_cast<float>(size.y - 1 - y)};
  }

  // The sensor's axes are fixed to the device; the game wants them fixed to the screen.
  static glm::vec3 ToScreenFrame(const float* v) {
    // SDL reports gravity as a push away from the earth; the game reads the pull (face up: z -1).
    glm::vec3 g{-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
    // Each case turns the vector about z, so z is untouched. In landscape the device's right side
    // is up and gravity reads (-1, 0, 0), which becomes (0, -1, 0): down on the screen. Portrait
    // and unknown orientations need no turn.
    switch (SDL_GetDisplayOrientation(0)) {
      case SDL_ORIENTATION_LANDSCAPE: return {-g.y, g.x, g.z};
      case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {g.y, -g.x, g.z};
      case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-g.x, -g.y, g.z};
      default: return g;
    }
  }

  // The minimized flag pairs the pause messages: restored, maximised and shown also arrive for
  // windows that were not minimised, and those must not send an unpause.
  void OnWindowEvent(const SDL_WindowEvent& e, InputSystem& input, World& world) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        input.ReleaseAll();
        world.SendApplicationFocus(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        world.SendApplicationFocus(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        if (!minimized) {
          minimized = true;
          world.SendApplicationPause(true);
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        if (minimized) {
          minimized = false;
          world.SendApplicationPause(false);
        }
        break;
      // SDL sends this for size changes made by the program as well as by the user, unlike the
      // plain resized event.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        input.SetScreenSize(e.data1, e.data2);
        sizeKnown = true;
#if BAYMARK_HAS_PLATFORM
        // One branch or the other runs, so a window that forwards its size does not make the
        // screen hear of it twice.
        if (auto* w = engine::Window::current(); w && w->id() == e.windowID) {
          w->OnResized(e.data1, e.data2);  // the window passes it on to the screen
        } else {
          Screen::OnWindowResized(e.data1, e.data2);
        }
#endif
        break;
      default:
        break;
    }
  }

  void Handle(const SDL_Event& e, InputSystem& input, World& world) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        world.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        input.ReleaseAll();
        world.SendApplicationPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        world.SendApplicationPause(false);
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window, input, world);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The system repeats the press of a held key; just the first one counts as a key going
        // down.
        if (e.key.repeat) break;
        const char* n = SDL_GetKeyName(e.key.keysym.sym);
        // The name comes from the keyboard layout; a key the layout gives no name falls back to
        // the name of its physical position.
        std::string name = n && *n ? n : SDL_GetScancodeName(e.key.keysym.scancode);
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) name = "escape";  // the phone's back button
        if (!name.empty()) input.SetKey(name, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as touches
        input.SetMouse(FromWindow(e.motion.x, e.motion.y, e.motion.windowID, input));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL numbers the middle button before the right one, the game the other way round, hence
        // the explicit mapping. Other buttons stay at -1 and are dropped.
        int b = -1;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: b = 0; break;
          case SDL_BUTTON_RIGHT: b = 1; break;
          case SDL_BUTTON_MIDDLE: b = 2; break;
          case SDL_BUTTON_X1: b = 3; break;
          case SDL_BUTTON_X2: b = 4; break;
          default: break;
        }
        if (b < 0) break;
        // The position goes first, so the click lands where it happened even if no motion event
        // came before it.
        input.SetMouse(FromWindow(e.button.x, e.button.y, e.button.windowID, input));
        input.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The precise value keeps fractions of a notch from smooth wheels and touchpads. A flipped
        // direction means the system reversed the sign, so it is turned back to up positive.
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        input.Scroll(y);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touches that SDL makes up from the mouse are skipped, or one click would count as both a
        // button and a finger.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        bool down = e.type == SDL_FINGERDOWN;
        int id = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, down);
        if (id < 0) break;
        glm::ivec2 size = WindowSize(e.tfinger.windowID, input);
        // Finger coordinates are fractions of the window from the top-left: y 0.25 in a window 720
        // high gives 540 from the bottom.
        glm::vec2 p{e.tfinger.x * static_cast<float>(size.x), (1.f - e.tfinger.y) * static_cast<float>(size.y)};
        TouchPhase phase = down ? TouchPhase::Began : (e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved);
        input.InjectTouch(id, phase, p);
        // Forgotten after the lift is passed on, since the id is needed for it. The next finger
        // may get the same id within this Pump; the InputSystem holds such a press back until the
        // old touch is over.
        if (e.type == SDL_FINGERUP) fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // In this event "which" is a device index, while the removal event carries an instance id;
        // that is why the id is fetched from the opened controller before pads is searched.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) break;
        SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // Opening a controller twice raises SDL's reference count, so this close undoes the extra
        // open and the stored handle stays valid.
        if (pads.contains(jid)) {
          SDL_GameControllerClose(c);  // already open: the start-up list repeats itself
          break;
        }
        int slot = FreePadSlot();
        // A controller beyond the last slot is closed and not remembered; it gets no slot later
        // unless SDL announces it again.
        if (slot < 0) {
          SDL_GameControllerClose(c);
          break;
        }
        pads[jid] = {c, slot};
        const char* n = SDL_GameControllerName(c);
        input.ConnectController(slot, n ? n : "Controller");
        Log::Info("Input: controller " + std::to_string(slot) + " connected: " + (n ? n : "Controller"));
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads.find(e.cdevice.which);
        if (it == pads.end()) break;
        // The slot and handle are read through the iterator, so the erase has to come last.
        input.DisconnectController(it->second.slot);
        SDL_GameControllerClose(it->second.controller);
        pads.erase(it);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        auto it = pads.find(e.cbutton.which);
        if (it == pads.end()) break;
        const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (n) input.SetControllerButton(n, e.type == SDL_CONTROLLERBUTTONDOWN, it->second.slot);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        auto it = pads.find(e.caxis.which);
        if (it == pads.end()) break;
        auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
        const char* n = SDL_GameControllerGetStringForAxis(axis);
        if (!n) break;
        // The raw range is -32768 to 32767, so the lowest value divides to slightly below -1 and
        // needs the clamp. Triggers start at 0 and come out as 0 to 1.
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f);
        if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;  // up positive
        input.SetControllerAxis(n, v, it->second.slot);
        break;
      }
      case SDL_SENSORUPDATE:
        // Other sensors may report through the same event, so the instance id must match the one
        // opened here.
        if (accel && e.sensor.which == SDL_SensorGetInstanceID(accel)) {
          glm::vec3 g = ToScreenFrame(e.sensor.data);
          input.SetTilt(g.x, g.y, g.z);
        }
        break;
      default:
        break;
    }
  }
};

SdlInputBackend::SdlInputBackend(const std::vector<std::filesystem::path>& mappingFiles)
    : impl_(std::make_unique<Impl>()) {
  // Stops SDL from producing touch events out of mouse input.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  impl_->eventsUp = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (!impl_->eventsUp) Log::Error(std::string("Input: SDL events unavailable: ") + SDL_GetError());
  impl_->controllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl_->controllersUp) Log::Info(std::string("Input: no game controller support: ") + SDL_GetError());
  // Mappings can be added once the controller subsystem is up. Loading them here puts them in
  // place before Pump opens the first controller.
  if (impl_->controllersUp) {
    for (const auto& file : mappingFiles) {
      std::error_code ec;
      // With the error code, a missing or unreadable path gives false instead of throwing, so
      // absent mapping files are skipped silently.
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      int n = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
      if (n < 0) {
        Log::Error("Input: controller mappings in " + file.string() + " could not be read: " + SDL_GetError());
      } else {
        Log::Info("Input: " + std::to_string(n) + " controller mapping" + (n == 1 ? "" : "s") + " added from " +
                  file.string());
      }
    }
  }
  impl_->sensorsUp = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (impl_->sensorsUp) impl_->OpenAccelerometer();
}

// Devices are closed before the subsystems they belong to, and the subsystems go down in the
// reverse order of their start.
SdlInputBackend::~SdlInputBackend() {
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad.controller);
  if (impl_->accel) SDL_SensorClose(impl_->accel);
  if (impl_->sensorsUp) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (impl_->controllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (impl_->eventsUp) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputBackend::Pump(InputSystem& input, World& world) {
  if (!impl_->eventsUp) return;
  // Runs before the events, so positions that fall back to the screen size have a real one.
  // Without a focused window the one owning the current GL context is tried.
  if (!impl_->sizeKnown) {
    SDL_Window* w = SDL_GetKeyboardFocus();
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GL_GetCurrentWindow();
    if (w) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(w, &width, &height);
      input.SetScreenSize(width, height);
      // An empty size does not count as known, so the next Pump asks again.
      impl_->sizeKnown = width > 0 && height > 0;
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->Handle(e, input, world);
}

}  // namespace engine
