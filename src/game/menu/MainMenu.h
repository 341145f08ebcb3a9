#pragma once
// Buttons that leave for another scene (a garage, the menu) behind a loading page, or quit.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Loading;  // shown while the scene loads; may be absent

  // Loads the scene of that name in place of this one; an unknown name loads nothing (logged)
  // and leaves the loading page down.
  void LoadLevel(const std::string& name);
  void Exit();
};

}  // namespace game
