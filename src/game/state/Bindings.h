#pragma once
// The player's controls: which keys and game-controller inputs do each action, and how
// strongly each device steers. Every binding has a default and is kept in the save
// ("Bind.<Action>.key", ".key2", ".pad", ".pad2"; "none" is a slot the player cleared), so a
// rebinding lasts across runs. Game code asks for actions, never for key names.
//
// A key slot holds a key name (engine::KeyNames: "up", "w", "space"). A pad slot holds a
// controller button ("a", "dpleft") or an axis with its direction ("leftx-", "leftx+",
// "righttrigger" pulls one way only); an axis counts as held past the pad's dead zone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class InputSystem;
}

namespace game {

enum class Action { Accelerate, Brake, Handbrake, SteerLeft, SteerRight, Reverse, Guide, Camera, Pause, FullScreen, Count };
enum class BindSlot { Key, AltKey, Pad, AltPad, Count };

inline constexpr int kActionCount = static_cast<int>(Action::Count);
inline constexpr int kSlotCount = static_cast<int>(BindSlot::Count);

struct ActionInfo {
  Action action;
  const char* name;   // store key part and script name: "Accelerate"
  const char* label;  // shown on the controls page: "ACCELERATE"
  std::array<const char*, kSlotCount> defaults;  // "" unbound
};

class Bindings {
 public:
  static const std::vector<ActionInfo>& Actions();
  static const ActionInfo& Info(Action a);
  static bool IsPadSlot(BindSlot s) { return s == BindSlot::Pad || s == BindSlot::AltPad; }

  static std::string StoreKey(Action a, BindSlot s);  // "Bind.Accelerate.key"
  // The input in force in the slot ("" when unbound). A stored value that names no input
  // (an edited save) is logged once and the default used.
  static std::string Get(Action a, BindSlot s);

  struct Result {
    bool ok = false;
    std::string message;  // what the page shows: "Bound W to ACCELERATE" or why not
  };
  // Binds the input to the slot. Refused, with the reason, when the name is no input of the
  // slot's kind or another action (or another slot of this one) already uses it.
  static Result Set(Action a, BindSlot s, std::string_view input);
  static void Clear(Action a, BindSlot s);
  // Every binding and every device setting back to its default.
  static void ResetAll();
  // The action (and slot) the input is bound to, if any.
  static bool FindOwner(std::string_view input, bool pad, Action& owner, BindSlot& slot);

  // Normalised input name, or "" when the name is no key (pad false) or pad input (pad true).
  static std::string Canonical(std::string_view input, bool pad);
  // How the page and the help print an input: "UP", "SPACE", "PAD A", "PAD LEFTX-"; "-" unbound.
  static std::string Display(std::string_view input, bool pad);
  // "Up / W / pad A / pad right trigger": every input of the action in force.
  static std::string Describe(Action a);
  // The keys in force, short, for the help line of the settings page:
  // "UP / W drive   DOWN / S brake   ...".
  static std::string KeyHelp();

  // Device settings, each with bounds; out-of-range stored values are clamped on reading.
  struct Setting {
    const char* key;    // store key
    const char* label;  // shown on the page
    float min, max, step, def;
  };
  // Keyboard steering (how far a held key turns the wheels), pad steering (stick gain), pad
  // dead zone (sticks and trigger pedals), tilt steering (gain on the sideways reading).
  static const Setting kKeyboardSteer;
  static const Setting kPadSteer;
  static const Setting kPadDeadZone;
  static const Setting kTiltSteer;
  static const std::array<const Setting*, 4>& Settings();
  static float Get(const Setting& s);
  static void Set(const Setting& s, float v);
};

// Reads the bound inputs once a frame for one component and keeps their edges: "pressed" is
// true in the frame an action goes from not held to held, whatever device did it.
class ActionReader {
 public:
  void Read(const engine::InputSystem& input);
  bool held(Action a) const { return held_[Index(a)]; }
  bool pressed(Action a) const { return held_[Index(a)] && !was_[Index(a)]; }
  // Steering from a stick bound to the steer actions: -1..1 past the dead zone, scaled by the
  // pad's steering setting; 0 when no stick is bound or it rests.
  float padSteer() const { return padSteer_; }

 private:
  static size_t Index(Action a) { return static_cast<size_t>(a); }
  // The bindings in force, read again from the save only when a stored value changed.
  struct Bound {
    std::string input;    // "" unbound
    std::string control;  // a pad input's control without its direction
    int sign = 0;         // 0 a key or pad button; +1 or -1 an axis direction
    bool pad = false;
  };
  // True when the bindings were read again.
  bool Refresh();
  std::array<std::array<Bound, kSlotCount>, kActionCount> bound_{};
  float deadZone_ = 0.f;
  float padGain_ = 1.f;
  uint64_t boundStore_ = 0;
  uint64_t boundChanges_ = 0;
  uint64_t readAt_ = 0;  // the input's button changes when last read
  std::array<bool, kActionCount> held_{};
  std::array<bool, kActionCount> was_{};
  float padSteer_ = 0.f;
};

}  // namespace game
