#pragma once
// The garage scenes' utility: when its object is created it writes the first-run defaults of
// a fresh save through FirstRun (the stored resolution is the program start's and the settings
// page's, ResolutionChoice, never a scene's: entering a garage leaves the window alone); its
// small actions serve
// the pages' buttons. Two developer keys, H (wipe the save) and E (14000 coins), answer only
// when developerKeys is set (the program's --developer-keys flag): a player's keyboard never
// reaches them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/state/FirstRun.h"

namespace game {

class MainUtility : public engine::Component {
 public:
  static constexpr int kDeveloperCoins = 14000;
  // Off unless the program was started with --developer-keys.
  static bool developerKeys;

  engine::Ref<engine::GameObject> Loading;  // the loading page shown by LoadLevel
  int startingScore = FirstRun::kStartingCoins;

  void Awake() override;
  void Update() override;

  static void SetTrue(engine::GameObject* target);
  static void SetFalse(engine::GameObject* target);
  static void ToggleObject(engine::GameObject* target);
  // The scene behind the loading page (LoadBehindPage): an unknown scene is refused with a
  // log line; a second call while a load is under way does nothing.
  bool LoadLevel(const std::string& name);
  // Only http and https addresses, handed to the system's opener as one argument.
  static bool OpenURL(const std::string& url);
  static void Exit();
};

}  // namespace game
