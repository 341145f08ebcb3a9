/*
 * Turns raw input events into per-frame state that game code can query: keys, mouse, touches,
 * controllers and tilt. The Set* and Inject* operations append to queue_, and nothing they report
 * shows until PollEvents runs. PollEvents clears the last frame's edges, lets the back-end add its
 * events, then applies the queue in order. An event that would hide a short tap goes to deferred_
 * and is tried again first in the next frame. While taken_ is set, FindKey and FindController find
 * nothing, which silences the queries built on them, though events still update the state
 * underneath.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/KeyNames.h"

namespace engine {

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {
  // PollEvents calls the back-end without a null check, so a missing one is replaced by the
  // back-end that does nothing.
  if (!backend_) backend_ = std::make_unique<ScriptInputBackend>();
}

InputSystem::~InputSystem() = default;

// The order matters: edges are cleared before new events can set them, and the pump comes before
// ApplyQueue so that its events count in this same frame. Events injected between two polls are
// applied ahead of those the pump adds.
void InputSystem::PollEvents(World& world) {
  BeginFrame();
  backend_->Pump(*this, world);
  ApplyQueue();
}

// Ends the life of everything that lasts one frame: button edges, scroll, and touches that ended
// or were cancelled. Held buttons and live touches stay. The current positions become the baseline
// from which this frame's movement is measured.
void InputSystem::BeginFrame() {
  bool edges = false;
  auto settle = [&edges](Button& b) {
    edges = edges || b.down || b.up;
    b.down = b.up = false;
  };
  for (auto& [name, k] : keys_) settle(k);
  for (auto& b : mouse_.buttons) settle(b);
  for (auto& c : controllers_) {
    for (auto& b : c.buttons) settle(b);
  }
  // Losing an edge changes what the queries answer just as a press does, so it counts as a button
  // change; a frame with no edges to clear reports none.
  if (edges) NoteButtonChange();
  mouse_.framePosition = mouse_.position;
  scroll_ = 0.f;
  std::erase_if(entries_, [](const TouchEntry& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  // A finger that sends no event this frame is reported as Stationary with no movement; ApplyTouch
  // overwrites this when an event arrives.
  for (auto& t : entries_) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = glm::vec2(0.f);
    t.framePosition = t.touch.position;
  }
}

// Press, release and press of one key in a single batch: the press applies, the release is refused
// and waits, and the second press waits behind it. In the next frame the release and the second
// press both apply, so the key shows up and down together and ends held.
void InputSystem::ApplyQueue() {
  // Events held back from the previous frame go first, in their original order.
  std::vector<Event> events = std::move(deferred_);
  deferred_.clear();
  events.insert(events.end(), std::make_move_iterator(queue_.begin()),
                std::make_move_iterator(queue_.end()));
  queue_.clear();
  // Once one event of a key or finger waits, the later ones of the same key wait behind it.
  std::set<std::string> waiting;
  // The loop walks a local list because deferred_ changes meanwhile: refused events are pushed
  // onto it, and a ReleaseAll empties it. That drops what this pass had put off so far, while
  // events later in the list still apply.
  for (auto& e : events) {
    std::string key = DeferKey(e);
    if (!key.empty() && waiting.contains(key)) {
      deferred_.push_back(std::move(e));
      continue;
    }
    if (!Apply(e)) {
      if (!key.empty()) waiting.insert(key);
      deferred_.push_back(std::move(e));
    }
  }
  // Queries read this copy, not entries_, so it is rebuilt after all events are in. A touch that
  // ended this frame is still included once.
  touches_.clear();
  for (auto& t : entries_) touches_.push_back(t.touch);
}

// Names the button or finger an event belongs to. The prefixes keep key "1", mouse button 1 and
// finger 1 from blocking one another. The kinds with an empty key are ones Apply never refuses.
std::string InputSystem::DeferKey(const Event& e) const {
  switch (e.kind) {
    case Kind::Key: return "k:" + e.name;
    case Kind::MouseButton: return "m:" + std::to_string(e.index);
    case Kind::Touch: return "t:" + std::to_string(e.index);
    case Kind::ControllerButton: return "c:" + std::to_string(e.index) + ":" + std::to_string(e.sub);
    default: return {};
  }
}

// Returns false when the event must wait for the next frame. A repeated press or a release of a
// button that is not held changes nothing but counts as done, so key repeat gives no second down
// edge.
bool InputSystem::PressButton(Button& b, bool down) {
  if (down) {
    if (b.held) return true;
    b.held = true;
    b.down = true;
    return true;
  }
  if (!b.held) return true;
  // A tap shorter than a frame still shows as held for one frame, then released.
  if (b.down) return false;
  b.held = false;
  b.up = true;
  return true;
}

bool InputSystem::Apply(const Event& e) {
  // Any other kind counts as a button change, even when it turns out to change nothing, such as a
  // repeated press.
  if (e.kind != Kind::MouseMove && e.kind != Kind::Scroll && e.kind != Kind::Touch && e.kind != Kind::Tilt &&
      e.kind != Kind::ClearTilt) {
    NoteButtonChange();
  }
  switch (e.kind) {
    case Kind::Key:
      return PressButton(keys_[e.name], e.down);
    case Kind::MouseMove:
      if (!mouse_.present) {
        mouse_.present = true;
        mouse_.framePosition = glm::vec2(e.value);  // no jump from the origin on first sight
      }
      mouse_.position = glm::vec2(e.value);
      return true;
    case Kind::MouseButton:
      // SetMouseButton does not check its number. Returning true drops a bad one here; false would
      // put it off again in every frame.
      if (e.index < 0 || e.index >= kMouseButtons) return true;
      return PressButton(mouse_.buttons[static_cast<size_t>(e.index)], e.down);
    case Kind::Scroll:
      // Several scroll events in one frame add up, whereas for mouse moves the last position wins.
      scroll_ += e.value.x;
      return true;
    case Kind::Touch: {
      bool applied = true;
      ApplyTouch(e, applied);
      return applied;
    }
    case Kind::Tilt:
      sensor_ = e.value;
      return true;
    case Kind::ClearTilt:
      sensor_.reset();
      return true;
    case Kind::ControllerConnect: {
      auto& c = Slot(e.index);
      c.connected = true;
      c.name = e.name;
      return true;
    }
    case Kind::ControllerDisconnect: {
      auto& c = Slot(e.index);
      // Buttons are released directly, not through PressButton, so one pressed in this same frame
      // does not wait. A release still in deferred_ later finds the button not held and does
      // nothing.
      for (auto& b : c.buttons) {
        if (b.held) {
          b.held = false;
          b.up = true;
        }
      }
      // Connecting does not reset the axes, so without this a pad plugged in again would start
      // with its old stick values.
      std::fill(c.axes.begin(), c.axes.end(), 0.f);
      c.connected = false;
      return true;
    }
    case Kind::ControllerButton:
      // Sub was resolved to a valid position by SetControllerButton, and Slot sizes the vector
      // before it is indexed.
      return PressButton(Slot(e.index).buttons[static_cast<size_t>(e.sub)], e.down);
    case Kind::ControllerAxis:
      Slot(e.index).axes[static_cast<size_t>(e.sub)] = e.value.x;
      return true;
    case Kind::ReleaseAll:
      ApplyReleaseAll();
      return true;
  }
  return true;
}

// Movement is measured from framePosition, not from the previous event, so several moves in a
// frame add up: from x 14 to 16 and then 20 gives a delta of 6. A touch that began this frame
// keeps phase Began and a zero delta even if it moves, so its start is not missed.
void InputSystem::ApplyTouch(const Event& e, bool& applied) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const TouchEntry& t) { return t.touch.fingerId == e.index; });
  TouchEntry* t = it == entries_.end() ? nullptr : &*it;
  // A finished touch stays in entries_ until the next BeginFrame, so the same finger id can still
  // be found here after its end.
  bool finished = t && (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled);
  switch (e.phase) {
    case TouchPhase::Began:
      if (finished) {
        applied = false;  // the finger came down again: the new touch starts next frame
        return;
      }
      if (t) {  // a second "down" of a finger already down is a move
        t->touch.position = glm::vec2(e.value);
        if (t->touch.phase != TouchPhase::Began) {
          t->touch.phase = TouchPhase::Moved;
          t->touch.deltaPosition = t->touch.position - t->framePosition;
        }
        return;
      }
      entries_.push_back({Touch{e.index, glm::vec2(e.value), glm::vec2(0.f), TouchPhase::Began},
                          glm::vec2(e.value)});
      return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // A move for a finger that is not down is ignored and does not start a touch.
      if (!t || finished) return;
      t->touch.position = glm::vec2(e.value);
      if (t->touch.phase != TouchPhase::Began) {
        t->touch.phase = TouchPhase::Moved;
        t->touch.deltaPosition = t->touch.position - t->framePosition;
      }
      return;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!t || finished) return;
      if (t->touch.phase == TouchPhase::Began) {
        applied = false;  // seen down for one frame before it ends
        return;
      }
      // A cancelled touch keeps its last known position; the one sent with the cancel is not used.
      if (e.phase == TouchPhase::Ended) t->touch.position = glm::vec2(e.value);
      t->touch.deltaPosition = t->touch.position - t->framePosition;
      t->touch.phase = e.phase;
      return;
  }
}

// Unlike PressButton and ApplyTouch, this does not wait a frame for something that just began: a
// button pressed in this batch shows down and up together, and a new touch goes straight to
// Canceled.
void InputSystem::ApplyReleaseAll() {
  auto release = [](Button& b) {
    if (!b.held) return;
    b.held = false;
    b.up = true;
  };
  for (auto& [n, k] : keys_) release(k);
  for (auto& b : mouse_.buttons) release(b);
  for (auto& c : controllers_) {
    for (auto& b : c.buttons) release(b);
  }
  for (auto& t : entries_) {
    if (t.touch.phase != TouchPhase::Ended) t.touch.phase = TouchPhase::Canceled;
  }
  // Whatever was waiting for the next frame belonged to the input that is gone.
  deferred_.clear();
}

// Gives a controller's storage, sized on first use, so empty buttons mark a slot that no event has
// reached. The index is clamped, so -1 would land on slot 0; the injection methods reject such
// indexes before they get here.
InputSystem::Controller& InputSystem::Slot(int index) {
  auto& c = controllers_[static_cast<size_t>(std::clamp(index, 0, kMaxControllers - 1))];
  if (c.buttons.empty()) {
    c.buttons.resize(KeyNames::controllerButtons().size());
    c.axes.assign(KeyNames::controllerAxes().size(), 0.f);
  }
  return c;
}

// ---- queries ----

void InputSystem::WarnOnce(const std::string& what) const {
  if (warned_.insert(what).second) Log::Error("Input: unknown name \"" + what + "\"");
}

// Remembers for each spelling its normalized name and, once found, its button, so repeated queries
// skip both steps. The kept pointer requires that entries of keys_ never move or go away. A key
// has no entry until its first event is applied.
const InputSystem::Button* InputSystem::FindKey(std::string_view name) const {
  auto n = names_.find(name);
  if (n == names_.end()) {
    // Names come from code and the player's bindings, a few dozen; a flood of made-up ones
    // starts the list again rather than growing it without end.
    if (names_.size() >= 1024) names_.clear();
    std::string normalized = KeyNames::Normalize(name);
    const bool known = KeyNames::IsKnownKey(normalized);
    n = names_.emplace(std::string(name), KeyName{std::move(normalized), known}).first;
  }
  if (taken_) return nullptr;
  KeyName& k = n->second;
  if (k.button) return k.button;
  // Entries are added to keys_ and not removed, so an unchanged size means a failed search would
  // fail again. A name missed when 3 keys existed is searched for again once there are 4.
  if (k.keysWhenLooked != keys_.size()) {
    k.keysWhenLooked = keys_.size();
    auto it = keys_.find(k.normalized);
    if (it != keys_.end()) return k.button = &it->second;
  }
  if (!k.known) WarnOnce(k.normalized);
  return nullptr;
}

bool InputSystem::GetKey(std::string_view name) const {
  auto* k = FindKey(name);
  return k && k->held;
}

bool InputSystem::GetKeyDown(std::string_view name) const {
  auto* k = FindKey(name);
  return k && k->down;
}

bool InputSystem::GetKeyUp(std::string_view name) const {
  auto* k = FindKey(name);
  return k && k->up;
}

// Covers the keyboard and the mouse buttons; controller buttons do not count.
bool InputSystem::anyKey() const {
  if (taken_) return false;
  return std::any_of(keys_.begin(), keys_.end(), [](auto& kv) { return kv.second.held; }) ||
         std::any_of(mouse_.buttons.begin(), mouse_.buttons.end(), [](auto& b) { return b.held; });
}

bool InputSystem::anyKeyDown() const {
  if (taken_) return false;
  return std::any_of(keys_.begin(), keys_.end(), [](auto& kv) { return kv.second.down; }) ||
         std::any_of(mouse_.buttons.begin(), mouse_.buttons.end(), [](auto& b) { return b.down; });
}

std::vector<std::string> InputSystem::keysDown() const {
  std::vector<std::string> out;
  if (taken_) return out;
  for (const auto& [name, k] : keys_) {
    if (k.down) out.push_back(name);
  }
  return out;
}

bool InputSystem::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtons && mouse_.buttons[static_cast<size_t>(button)].held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && mouse_.buttons[static_cast<size_t>(button)].down;
}

bool InputSystem::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && mouse_.buttons[static_cast<size_t>(button)].up;
}

// Opposite keys cancel out, and two keys for one direction count once: right and d with left give
// 0. The stick is added and the sum clamped, so left with the stick at 0.4 gives -0.6.
float InputSystem::GetAxis(std::string_view rawName) const {
  std::string name = KeyNames::Normalize(rawName);
  if (taken_) return 0.f;
  auto pointer = [&]() {
    glm::vec2 d = mouseDelta();
    // A touch stands in for the mouse when the mouse did not move, using the first finger in the
    // list.
    if (d == glm::vec2(0.f) && !touches_.empty()) d = touches_.front().deltaPosition;
    return d * mouseSensitivity_;
  };
  auto stick = [&](int axis) {
    float v = GetControllerAxis(KeyNames::controllerAxes()[static_cast<size_t>(axis)], 0);
    // Values beyond the dead zone are not rescaled: with a zone of 0.2, 0.19 reads 0 and 0.25
    // stays 0.25. The axis is a position in the controllerAxes table, so its first two entries
    // must keep their places.
    return std::abs(v) < deadZone_ ? 0.f : v;
  };
  auto held = [&](const char* key) {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second.held ? 1.f : 0.f;
  };
  if (name == "mouse x") return pointer().x;
  if (name == "mouse y") return pointer().y;
  if (name == "mouse scrollwheel") return scroll_ * 0.1f;
  if (name == "horizontal") {
    float k = std::min(1.f, held("right") + held("d")) - std::min(1.f, held("left") + held("a"));
    return std::clamp(k + stick(0), -1.f, 1.f);
  }
  if (name == "vertical") {
    float k = std::min(1.f, held("up") + held("w")) - std::min(1.f, held("down") + held("s"));
    return std::clamp(k + stick(1), -1.f, 1.f);
  }
  WarnOnce(name);
  return 0.f;
}

// An index out of range gives the nearest touch, and an empty list gives a default one. The
// reference points into touches_, which the next poll rebuilds, so copy the touch to keep it
// longer.
const Touch& InputSystem::GetTouch(int index) const {
  static const Touch none{};
  if (touches_.empty()) return none;
  return touches_[static_cast<size_t>(std::clamp(index, 0, touchCount() - 1))];
}

// A real or injected sensor value wins over emulation. With emulatedTilt_ at 0.6 and right held, x
// is 0.6 and z is -0.8, keeping the length at 1. Clamping x keeps the square root's argument from
// going negative. The name "leftx" must stay in the axis table, as its index is used unchecked.
glm::vec3 InputSystem::acceleration() const {
  if (sensor_) return *sensor_;
  if (!tiltEmulation_) return glm::vec3(0.f);
  auto held = [&](const char* key) {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second.held ? 1.f : 0.f;
  };
  float keys = std::min(1.f, held("right") + held("d")) - std::min(1.f, held("left") + held("a"));
  // The first pad's stick, read by its place: this runs every frame, with or without a pad.
  static const size_t leftX = static_cast<size_t>(KeyNames::ControllerAxisIndex("leftx"));
  const Controller* pad = FindController(0);
  float stickX = pad ? pad->axes[leftX] : 0.f;
  if (std::abs(stickX) < deadZone_) stickX = 0.f;
  float x = std::clamp((keys + stickX) * emulatedTilt_, -1.f, 1.f);
  // Gravity seen by a phone lying face up and rolled sideways until it reads x.
  return {x, 0.f, -std::sqrt(1.f - x * x)};
}

const InputSystem::Controller* InputSystem::FindController(int index) const {
  if (index < 0 || index >= kMaxControllers) return nullptr;
  const auto& c = controllers_[static_cast<size_t>(index)];
  // Apply marks a slot connected after Slot has sized it, so callers that get a pointer can index
  // its buttons and axes without checking for empty vectors.
  return c.connected && !taken_ ? &c : nullptr;
}

int InputSystem::controllerCount() const {
  return static_cast<int>(std::count_if(controllers_.begin(), controllers_.end(),
                                        [](const Controller& c) { return c.connected; }));
}

bool InputSystem::controllerConnected(int index) const { return FindController(index) != nullptr; }

std::string InputSystem::controllerName(int index) const {
  auto* c = FindController(index);
  return c ? c->name : std::string();
}

bool InputSystem::GetControllerButton(std::string_view name, int index) const {
  int b = KeyNames::ControllerButtonIndex(KeyNames::Normalize(name));
  if (b < 0) {
    WarnOnce(KeyNames::Normalize(name));
    return false;
  }
  auto* c = FindController(index);
  return c && c->buttons[static_cast<size_t>(b)].held;
}

bool InputSystem::GetControllerButtonDown(std::string_view name, int index) const {
  int b = KeyNames::ControllerButtonIndex(KeyNames::Normalize(name));
  auto* c = FindController(index);
  return b >= 0 && c && c->buttons[static_cast<size_t>(b)].down;
}

bool InputSystem::GetControllerButtonUp(std::string_view name, int index) const {
  int b = KeyNames::ControllerButtonIndex(KeyNames::Normalize(name));
  if (b < 0 || index < 0 || index >= kMaxControllers) return false;
  // A button let go by a disconnect still reports its release in that frame.
  const auto& c = controllers_[static_cast<size_t>(index)];
  // FindController would hide the disconnected pad, so the slot is read directly; one that was
  // never used has no buttons to index.
  return !c.buttons.empty() && c.buttons[static_cast<size_t>(b)].up;
}

float InputSystem::GetControllerAxis(std::string_view name, int index) const {
  int a = KeyNames::ControllerAxisIndex(KeyNames::Normalize(name));
  if (a < 0) {
    WarnOnce(KeyNames::Normalize(name));
    return 0.f;
  }
  auto* c = FindController(index);
  return c ? c->axes[static_cast<size_t>(a)] : 0.f;
}

std::vector<std::string> InputSystem::controllerButtonsDown(int index) const {
  std::vector<std::string> out;
  auto* c = FindController(index);
  if (!c) return out;
  // Positions in buttons match those in the controllerButtons table, which gives the names back.
  for (size_t b = 0; b < c->buttons.size(); ++b) {
    if (c->buttons[b].down) out.push_back(KeyNames::controllerButtons()[b]);
  }
  return out;
}

// ---- injection ----

void InputSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (screenSize_ == glm::ivec2(width, height)) return;
  screenSize_ = {width, height};
  // Listeners run at once, inside this call, and already see the new size. A listener must not add
  // another while it runs, because the loop walks the list that AddResizeListener appends to.
  for (auto& l : resizeListeners_) l(width, height);
}

// An empty function is dropped because calling it would throw. The listener is not told the
// current size, just later changes.
void InputSystem::AddResizeListener(std::function<void(int, int)> listener) {
  if (listener) resizeListeners_.push_back(std::move(listener));
}

void InputSystem::SetKey(std::string_view name, bool down) {
  // Normalizing here makes the stored name match the one FindKey searches for.
  std::string n = KeyNames::Normalize(name);
  if (n.empty()) return;
  queue_.push_back({Kind::Key, std::move(n), 0, 0, down});
}

void InputSystem::SetMouse(glm::vec2 position) {
  // The event is filled by position: kind, name, index, sub, down, phase, value. The phase is
  // there just to reach the value and is not read for this kind.
  queue_.push_back({Kind::MouseMove, {}, 0, 0, false, TouchPhase::Began, glm::vec3(position, 0.f)});
}

void InputSystem::SetMouseButton(int button, bool down) {
  queue_.push_back({Kind::MouseButton, {}, button, 0, down});
}

void InputSystem::Scroll(float notches) {
  queue_.push_back({Kind::Scroll, {}, 0, 0, false, TouchPhase::Began, glm::vec3(notches, 0.f, 0.f)});
}

void InputSystem::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
  queue_.push_back({Kind::Touch, {}, fingerId, 0, false, phase, glm::vec3(position, 0.f)});
}

void InputSystem::SetTilt(float x, float y, float z) {
  // A NaN or infinity would otherwise come straight out of acceleration and stay until the next
  // tilt event.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  queue_.push_back({Kind::Tilt, {}, 0, 0, false, TouchPhase::Began, glm::vec3(x, y, z)});
}

void InputSystem::ClearTilt() { queue_.push_back({Kind::ClearTilt, {}}); }

void InputSystem::ConnectController(int index, std::string name) {
  // Rejected here because Slot clamps: a bad index would otherwise rename and connect another pad.
  if (index < 0 || index >= kMaxControllers) return;
  queue_.push_back({Kind::ControllerConnect, std::move(name), index});
}

void InputSystem::DisconnectController(int index) {
  if (index < 0 || index >= kMaxControllers) return;
  queue_.push_back({Kind::ControllerDisconnect, {}, index});
}

void InputSystem::SetControllerButton(std::string_view name, bool down, int index) {
  int b = KeyNames::ControllerButtonIndex(KeyNames::Normalize(name));
  if (b < 0 || index < 0 || index >= kMaxControllers) {
    WarnOnce(KeyNames::Normalize(name));
    return;
  }
  queue_.push_back({Kind::ControllerButton, {}, index, b, down});
}

void InputSystem::SetControllerAxis(std::string_view name, float value, int index) {
  int a = KeyNames::ControllerAxisIndex(KeyNames::Normalize(name));
  // The finite check is needed besides the clamp, since a NaN passes through std::clamp unchanged.
  if (a < 0 || index < 0 || index >= kMaxControllers || !std::isfinite(value)) {
    WarnOnce(KeyNames::Normalize(name));
    return;
  }
  // Depends on the order of the axis table: -0.5 becomes 0 on axis 4 but stays -0.5 on axis 1.
  float lo = a >= 4 ? 0.f : -1.f;  // triggers only pull
  queue_.push_back({Kind::ControllerAxis, {}, index, a, false, TouchPhase::Began,
                    glm::vec3(std::clamp(value, lo, 1.f), 0.f, 0.f)});
}

// Queued like any event, so presses sent before it are released and presses sent after it stand.
void InputSystem::ReleaseAll() { queue_.push_back({Kind::ReleaseAll, {}}); }

}  // namespace engine

namespace engine {

// The release is queued once, when input is taken, so keys held at that moment do not stay held
// for the taker after the next poll. The flag itself acts at once and changes what queries answer,
// hence the button change in both directions.
void InputSystem::SetTaken(bool on) {
  if (on && !taken_) ReleaseAll();
  if (on != taken_) NoteButtonChange();
  taken_ = on;
}

// Reads keys_ directly, since FindKey finds nothing while taken_ is set. An unknown name is simply
// false, with no warning.
bool InputSystem::TakerKeyDown(std::string_view name) const {
  auto it = keys_.find(KeyNames::Normalize(name));
  return it != keys_.end() && it->second.down;
}

}  // namespace engine
