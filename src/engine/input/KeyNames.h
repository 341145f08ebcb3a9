#pragma once
// Key and game-controller names as the game writes them: lower case, words separated by one
// space ("left shift", "page up", "f11"). Letters and digits are their own names.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyNames {
 public:
  // Lower case, surrounding blanks removed, and a few aliases folded ("esc" -> "escape",
  // "enter" from the keypad -> "enter", "ac back" -> "escape" for the phone's back button).
  static std::string Normalize(std::string_view name);
  static bool IsKnownKey(std::string_view normalizedName);

  // Game-controller buttons and axes (the names SDL's controller database uses).
  static const std::vector<std::string>& controllerButtons();
  static const std::vector<std::string>& controllerAxes();
  static int ControllerButtonIndex(std::string_view normalizedName);  // -1 when unknown
  static int ControllerAxisIndex(std::string_view normalizedName);    // -1 when unknown
};

}  // namespace engine
