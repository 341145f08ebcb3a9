/*
 * Maps game actions to keys and controller inputs, keeps those choices and the device settings in
 * Prefs, and turns the live input state into held actions and a stick steering value. A name on
 * its way into or out of the store passes through Canonical, so that duplicate checks, display and
 * polling can compare plain strings. Bindings holds no binding itself: Get goes to the store on
 * each call and falls back to the action table's defaults. ActionReader keeps a split copy of the
 * bindings, renewed by Refresh when the store reports a change, and Read polls the input against
 * that copy.
 */
#include "game/state/Bindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"
#include "engine/store/Prefs.h"

namespace game {

namespace {

// Stored for a slot the player emptied. A missing entry means the default instead, so the two
// cases must stay distinct.
constexpr const char* kNone = "none";
// Indexed by BindSlot, so the order must follow that enum.
constexpr std::array<const char*, kSlotCount> kSlotKeys = {"key", "key2", "pad", "pad2"};

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: toupper is undefined for a negative char other than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A pad input split into its control and direction: "leftx-" is leftx pulled to -1.
struct PadInput {
  std::string control;
  int sign = 0;  // 0 a button; +1 or -1 an axis direction
};

// "leftx-" becomes control "leftx" with sign -1, "righttrigger" keeps its name with sign +1, and a
// button such as "a" keeps sign 0.
PadInput SplitPad(std::string_view in) {
  PadInput p{std::string(in), 0};
  if (!p.control.empty() && (p.control.back() == '+' || p.control.back() == '-')) {
    p.sign = p.control.back() == '+' ? 1 : -1;
    p.control.pop_back();
  } else if (engine::KeyNames::ControllerAxisIndex(p.control) >= 0) {
    p.sign = 1;  // a trigger named alone pulls its one way
  }
  return p;
}

float PadValue(const engine::InputSystem& input, const std::string& control, int sign, float deadZone) {
  if (!input.controllerConnected(0)) return 0.f;
  if (sign == 0) return input.GetControllerButton(control, 0) ? 1.f : 0.f;
  float v = input.GetControllerAxis(control, 0) * static_cast<float>(sign);
  return v > deadZone ? v : 0.f;
}

// Store keys already complained about in this run. Get is called repeatedly, and without this set
// one bad entry would be logged each time.
std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

}  // namespace

// The numbers in these four are min, max, step and default, in that order.
const Bindings::Setting Bindings::kKeyboardSteer{"Control.Keyboard.Steer", "KEYBOARD STEERING", 0.2f, 1.f, 0.1f, 1.f};
const Bindings::Setting Bindings::kPadSteer{"Control.Pad.Steer", "PAD STEERING", 0.5f, 2.f, 0.1f, 1.f};
const Bindings::Setting Bindings::kPadDeadZone{"Control.Pad.DeadZone", "PAD DEAD ZONE", 0.05f, 0.9f, 0.05f, 0.25f};
const Bindings::Setting Bindings::kTiltSteer{"Control.Tilt.Steer", "TILT STEERING", 2.f, 30.f, 1.f, 10.f};

const std::array<const Bindings::Setting*, 4>& Bindings::Settings() {
  static const std::array<const Setting*, 4> all = {&kKeyboardSteer, &kPadSteer, &kPadDeadZone, &kTiltSteer};
  return all;
}

float Bindings::Get(const Setting& s) {
  float v = engine::Prefs::GetFloat(s.key, s.def);
  // Clamping does not remove a NaN, since its comparisons are false, so non-finite values are
  // caught first.
  if (!std::isfinite(v)) return s.def;
  return std::clamp(v, s.min, s.max);
}

void Bindings::Set(const Setting& s, float v) {
  if (!std::isfinite(v)) return;
  engine::Prefs::SetFloat(s.key, std::clamp(v, s.min, s.max));
}

const std::vector<ActionInfo>& Bindings::Actions() {
  // Info finds an entry by its position, so the rows must stay in the order of the Action enum.
  // "a" may appear both as a key and as a pad button because the two kinds are checked for clashes
  // separately.
  static const std::vector<ActionInfo> actions = {
      {Action::Accelerate, "Accelerate", "ACCELERATE", {"up", "w", "a", "righttrigger"}},
      {Action::Brake, "Brake", "BRAKE", {"down", "s", "b", "lefttrigger"}},
      {Action::Handbrake, "Handbrake", "HANDBRAKE", {"space", "", "rightshoulder", ""}},
      {Action::SteerLeft, "SteerLeft", "STEER LEFT", {"left", "a", "dpleft", "leftx-"}},
      {Action::SteerRight, "SteerRight", "STEER RIGHT", {"right", "d", "dpright", "leftx+"}},
      {Action::Reverse, "Reverse", "DRIVE / REVERSE", {"r", "", "x", ""}},
      {Action::Guide, "Guide", "GUIDE ARROW", {"g", "", "y", ""}},
      {Action::Camera, "Camera", "CAMERA", {"c", "", "back", ""}},
      {Action::Pause, "Pause", "PAUSE / BACK", {"escape", "", "start", ""}},
      {Action::FullScreen, "FullScreen", "FULL SCREEN", {"f11", "", "", ""}},
  };
  return actions;
}

const ActionInfo& Bindings::Info(Action a) { return Actions()[static_cast<size_t>(a)]; }

// Saved bindings are found by this string: renaming an action or a slot key leaves the old entries
// unread and the defaults in force.
std::string Bindings::StoreKey(Action a, BindSlot s) {
  return std::string("Bind.") + Info(a).name + "." + kSlotKeys[static_cast<size_t>(s)];
}

std::string Bindings::Canonical(std::string_view input, bool pad) {
  std::string n = engine::KeyNames::Normalize(input);
  if (n.empty()) return {};
  if (!pad) return engine::KeyNames::IsKnownKey(n) ? n : std::string();
  PadInput p = SplitPad(n);
  if (engine::KeyNames::ControllerButtonIndex(p.control) >= 0 && n.back() != '+' && n.back() != '-') return n;
  int axis = engine::KeyNames::ControllerAxisIndex(p.control);
  if (axis < 0) return {};
  const bool trigger = p.control == "lefttrigger" || p.control == "righttrigger";
  // "righttrigger+" and "righttrigger" both come out as "righttrigger", so one input has one
  // spelling and FindOwner can match it; "righttrigger-" is refused.
  if (trigger) return p.sign > 0 ? p.control : std::string();  // a trigger only pulls
  if (n.back() != '+' && n.back() != '-') return {};          // a stick needs its direction
  return n;
}

std::string Bindings::Get(Action a, BindSlot s) {
  const std::string def = Info(a).defaults[static_cast<size_t>(s)];
  const std::string key = StoreKey(a, s);
  if (!engine::Prefs::HasKey(key)) return def;
  std::string stored = engine::Prefs::GetString(key, def);
  if (stored == kNone) return {};
  std::string c = Canonical(stored, IsPadSlot(s));
  if (c.empty()) {
    // insert reports true only for a key not yet in the set, which limits the log to the first
    // time.
    if (Warned().insert(key).second) {
      engine::Log::Error("Controls: stored binding " + key + " = \"" + stored + "\" names no " +
                         (IsPadSlot(s) ? "controller input" : "key") + "; the default is used");
    }
    return def;
  }
  return c;
}

// Compares against what Get returns, defaults included, so the input should already be canonical.
// The outputs are written only when the result is true.
bool Bindings::FindOwner(std::string_view input, bool pad, Action& owner, BindSlot& slot) {
  for (const auto& info : Actions()) {
    for (int i = 0; i < kSlotCount; ++i) {
      auto s = static_cast<BindSlot>(i);
      if (IsPadSlot(s) != pad) continue;
      if (!input.empty() && Get(info.action, s) == input) {
        owner = info.action;
        slot = s;
        return true;
      }
    }
  }
  return false;
}

Bindings::Result Bindings::Set(Action a, BindSlot s, std::string_view input) {
  const bool pad = IsPadSlot(s);
  std::string c = Canonical(input, pad);
  if (c.empty()) {
    return {false, "\"" + std::string(input) + "\" is no " + (pad ? "controller input" : "key")};
  }
  Action owner{};
  BindSlot ownerSlot{};
  if (FindOwner(c, pad, owner, ownerSlot)) {
    // Binding an input to the slot it already holds succeeds without a write.
    if (owner == a && ownerSlot == s) return {true, Display(c, pad) + " already does " + Info(a).label};
    return {false, Display(c, pad) + " is taken by " + Info(owner).label + ": clear it there first"};
  }
  engine::Prefs::SetString(StoreKey(a, s), c);
  return {true, Display(c, pad) + " now does " + Info(a).label};
}

// Writes the marker rather than removing the entry, because Get would answer a missing entry with
// the default.
void Bindings::Clear(Action a, BindSlot s) { engine::Prefs::SetString(StoreKey(a, s), kNone); }

void Bindings::ResetAll() {
  for (const auto& info : Actions()) {
    for (int i = 0; i < kSlotCount; ++i) {
      // The default written out, so that the save says what is in force.
      const char* def = info.defaults[static_cast<size_t>(i)];
      engine::Prefs::SetString(StoreKey(info.action, static_cast<BindSlot>(i)), *def ? def : kNone);
    }
  }
  for (const Setting* s : Settings()) engine::Prefs::SetFloat(s->key, s->def);
}

std::string Bindings::Display(std::string_view input, bool pad) {
  if (input.empty()) return "-";
  std::string n(input);
  if (!pad) return Upper(n);
  static const std::vector<std::pair<std::string, std::string>> pads = {
      {"righttrigger", "RT"},        {"lefttrigger", "LT"},          {"leftshoulder", "LB"},
      {"rightshoulder", "RB"},       {"leftx-", "STICK LEFT"},       {"leftx+", "STICK RIGHT"},
      {"lefty+", "STICK UP"},        {"lefty-", "STICK DOWN"},       {"rightx-", "R-STICK LEFT"},
      {"rightx+", "R-STICK RIGHT"},  {"righty+", "R-STICK UP"},      {"righty-", "R-STICK DOWN"},
      {"dpleft", "D-PAD LEFT"},      {"dpright", "D-PAD RIGHT"},     {"dpup", "D-PAD UP"},
      {"dpdown", "D-PAD DOWN"},      {"leftstick", "L-STICK PRESS"}, {"rightstick", "R-STICK PRESS"}};
  // Names without an entry here, such as "a", fall through to plain upper case: "PAD A".
  for (const auto& [name, shown] : pads) {
    if (n == name) return "PAD " + shown;
  }
  return "PAD " + Upper(n);
}

// With the defaults, Accelerate reads "UP / W / PAD A / PAD RT".
std::string Bindings::Describe(Action a) {
  std::string out;
  for (int i = 0; i < kSlotCount; ++i) {
    std::string in = Get(a, static_cast<BindSlot>(i));
    if (in.empty()) continue;
    if (!out.empty()) out += " / ";
    out += Display(in, IsPadSlot(static_cast<BindSlot>(i)));
  }
  return out.empty() ? "-" : out;
}

// Alternatives for one action are joined by "/" and the actions of one entry by a space, so
// default steering reads "LEFT/A RIGHT/D steer". An entry with no key bound is left out.
std::string Bindings::KeyHelp() {
  struct Shown {
    std::vector<Action> actions;
    const char* word;
  };
  static const std::vector<Shown> shown = {{{Action::Accelerate}, "drive"}, {{Action::Brake}, "brake"},
                                           {{Action::SteerLeft, Action::SteerRight}, "steer"},
                                           {{Action::Reverse}, "reverse"}, {{Action::Camera}, "camera"},
                                           {{Action::Pause}, "pause"}};
  std::string out;
  for (const auto& entry : shown) {
    std::string keys;
    for (Action action : entry.actions) {
      std::string one;
      for (BindSlot s : {BindSlot::Key, BindSlot::AltKey}) {
        std::string in = Get(action, s);
        if (in.empty()) continue;
        if (!one.empty()) one += "/";
        one += Display(in, false);
      }
      if (one.empty()) continue;
      if (!keys.empty()) keys += " ";
      keys += one;
    }
    if (keys.empty()) continue;
    if (!out.empty()) out += "  \u00b7  ";
    out += keys + " " + entry.word;
  }
  return out;
}

bool ActionReader::Refresh() {
  const engine::Store& store = engine::Prefs::Current();
  // Both numbers are compared, since a different store could happen to show the same change count.
  if (boundStore_ == store.serial() && boundChanges_ == store.changes()) return false;
  for (const auto& info : Bindings::Actions()) {
    for (int i = 0; i < kSlotCount; ++i) {
      auto s = static_cast<BindSlot>(i);
      Bound& b = bound_[Index(info.action)][static_cast<size_t>(i)];
      b.input = Bindings::Get(info.action, s);
      b.pad = Bindings::IsPadSlot(s);
      // Splitting here spares Read from parsing names on each poll.
      PadInput p = b.pad ? SplitPad(b.input) : PadInput{};
      b.control = std::move(p.control);
      b.sign = p.sign;
    }
  }
  deadZone_ = Bindings::Get(Bindings::kPadDeadZone);
  padGain_ = Bindings::Get(Bindings::kPadSteer);
  boundStore_ = store.serial();
  boundChanges_ = store.changes();
  return true;
}

void ActionReader::Read(const engine::InputSystem& input) {
  // Must come before the early return: otherwise an action held through unchanged frames would
  // keep reporting pressed. For the same reason a second Read in one frame would end the press
  // early.
  was_ = held_;
  // The same bindings over keys and pads in the same state hold the same actions.
  if (!Refresh() && input.buttonChanges() == readAt_) return;
  readAt_ = input.buttonChanges();
  const float deadZone = deadZone_;
  float stickLeft = 0.f;
  float stickRight = 0.f;
  for (const auto& info : Bindings::Actions()) {
    bool on = false;
    for (const Bound& b : bound_[Index(info.action)]) {
      if (b.input.empty()) continue;
      if (!b.pad) {
        on = on || input.GetKey(b.input);
        continue;
      }
      float v = PadValue(input, b.control, b.sign, deadZone);
      on = on || v > 0.f;
      // Sticks steer in proportion; buttons and triggers steer fully.
      if (b.sign != 0 && b.control != "lefttrigger" && b.control != "righttrigger") {
        // When several stick inputs steer the same way the furthest one counts; they are not added
        // up.
        if (info.action == Action::SteerLeft) stickLeft = std::max(stickLeft, v);
        if (info.action == Action::SteerRight) stickRight = std::max(stickRight, v);
      }
    }
    held_[Index(info.action)] = on;
  }
  // The stick's travel from the dead zone to 0.9 (worn sticks rarely reach their rim) is spread
  // over the whole steering range.
  auto shape = [&](float v) {
    // With a dead zone of 0.25, a reading of 0.575 gives 0.325 / 0.65 = 0.5. The setting allows a
    // dead zone of 0.9, where the divisor would be zero without the 1e-3 floor.
    return v > 0.f ? std::min(1.f, (v - deadZone) / std::max(1e-3f, 0.9f - deadZone)) : 0.f;
  };
  const float gain = padGain_;
  // Left counts as negative, and equal pulls both ways cancel. The clamp follows the gain: at gain
  // 2 half travel already steers fully, while at 0.5 a full stick reaches only 0.5.
  padSteer_ = std::clamp((shape(stickRight) - shape(stickLeft)) * gain, -1.f, 1.f);
}

}  // namespace game
