/*
 * Brings key names into one canonical spelling, tells whether such a spelling belongs to a known
 * key, and turns controller button and axis names into small numbers. The lookups compare text
 * exactly, so a caller passes a key name through Normalize first and hands the result on. The key
 * set and both name lists are built on first use and stay unchanged afterwards, so the references
 * returned remain valid.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace engine {

namespace {

// Looked up by every key read of a frame: hashed, and by string_view without a copy.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

// Holds canonical spellings: aliases such as "esc", "left control" or "keypad enter" are absent
// because Normalize has already replaced them.
const NameSet& KnownKeys() {
  static const NameSet keys = [] {
    NameSet k = {
        "left", "right", "up", "down", "space", "escape", "return", "enter", "tab",
        "backspace", "delete", "insert", "home", "end", "page up", "page down",
        "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
        "left gui", "right gui", "caps lock", "pause", "printscreen", "scrolllock",
        "numlock", "menu", "-", "=", "[", "]", ";", "'", ",", ".", "/", "`", "\\",
        "keypad +", "keypad -", "keypad *", "keypad /", "keypad .",
    };
    for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
      k.insert(std::string(1, c));
      // The std::string is needed here: adding a char to a bare literal would move a pointer
      // instead of joining text.
      k.insert(std::string("keypad ") + c);
    }
    for (int i = 1; i <= 15; ++i) k.insert("f" + std::to_string(i));
    return k;
  }();
  return keys;
}

}  // namespace

std::string KeyNames::Normalize(std::string_view name) {
  size_t b = 0;
  size_t e = name.size();
  while (b < e && std::isspace(static_cast<unsigned char>(name[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(name[e - 1]))) --e;
  std::string out;
  out.reserve(e - b);
  bool lastSpace = false;
  // A run of blanks becomes one space, so "Page   Up" gives "page up". The ends were trimmed
  // above, so out neither starts nor ends with a space.
  for (size_t i = b; i < e; ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (std::isspace(c)) {
      if (!lastSpace) out.push_back(' ');
      lastSpace = true;
      continue;
    }
    lastSpace = false;
    out.push_back(static_cast<char>(std::tolower(c)));
  }
  // Aliases are compared after the clean-up, so " ESC " folds as well.
  if (out == "esc" || out == "ac back") return "escape";
  if (out == "keypad enter") return "enter";
  if (out == "left control") return "left ctrl";
  if (out == "right control") return "right ctrl";
  return out;
}

bool KeyNames::IsKnownKey(std::string_view normalizedName) {
  return KnownKeys().contains(normalizedName);
}

// A name's position is its index, which makes "start" 6; inserting or reordering names renumbers
// those behind.
const std::vector<std::string>& KeyNames::controllerButtons() {
  static const std::vector<std::string> names = {
      "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
      "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
      "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
  return names;
}

const std::vector<std::string>& KeyNames::controllerAxes() {
  static const std::vector<std::string> names = {"leftx", "lefty", "rightx", "righty",
                                                 "lefttrigger", "righttrigger"};
  return names;
}

int KeyNames::ControllerButtonIndex(std::string_view n) {
  const auto& v = controllerButtons();
  auto it = std::find(v.begin(), v.end(), n);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

int KeyNames::ControllerAxisIndex(std::string_view n) {
  const auto& v = controllerAxes();
  auto it = std::find(v.begin(), v.end(), n);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

}  // namespace engine
