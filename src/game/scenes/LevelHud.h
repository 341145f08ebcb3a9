#pragma once
// Drives the level's pages (data/ui: hud, level-complete, failed, pause, settings, store,
// loading). When the scene wakes it finds the pages and their elements by name, hands them to
// the level's components (the referee, the game manager, the driver input, the pause page,
// the lives, the keys) and registers the handler of every action the page files name. A page
// that failed to load is logged by the loader; what it would have held stays empty.
#include "engine/core/Component.h"

namespace game {

class LevelHud : public engine::Component {
 public:
  // The page files of the level, in drawing order within their canvases' orders.
  static constexpr const char* kPageFiles[] = {"hud.json",   "level-complete.json", "failed.json", "pause.json",
                                               "settings.json", "controls.json", "store.json",  "loading.json",
                                               "replay.json"};

  void Awake() override;
};

}  // namespace game
