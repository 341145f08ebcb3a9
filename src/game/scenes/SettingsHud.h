#pragma once
// Wires the garage's settings page (data/ui/garage-settings.json) to the Settings beside it:
// when the scene wakes it finds the page's switches and labels by name, hands them to Settings
// and registers the handler of every action the page file names. The choice buttons pass
// their id as the action's word; a word that is not a whole number is refused with a log line.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class SettingsHud : public engine::Component {
 public:
  // What the page's BACK button does (the garage glides to another station); none: nothing.
  std::function<void()> onBack;

  void Awake() override;
};

}  // namespace game
