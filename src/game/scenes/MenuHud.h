#pragma once
// Drives the menu's pages (data/ui: main-menu, car-selection, coins, level-selection,
// menu-store, insufficient-coins, exit, unlock-cars, loading, controls). When the scene wakes it
// finds the pages and their elements by name, hands them to MenuControl and registers the
// handler of every action the page files name. Escape and a pad's B or Back do what the page's
// BACK button does; the arrows and the d-pad move the focus (FocusNavigator).
#include "engine/core/Component.h"

namespace game {

class MenuHud : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
};

}  // namespace game
