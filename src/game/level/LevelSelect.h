#pragma once
// The level page of one vehicle class in its garage: a lock over every level not yet open, the
// best time of every level, and the night switch. Picking an open level starts the class's
// level scene behind the loading page (LoadBehindPage) and stores the level as the class's
// level to play (prefix + "LevelID"); the scene plays it by day or by night as "NightMode"
// says.
//
// The page reads the class's open-level count (prefix + "LevelNum") once when it starts. The
// first level is always open (a save without a count, or with 0, opens level 0 only) and a
// count past the last level (after the last one is won) opens them all. Every value is saved
// the moment it changes, so leaving the page straight away loses nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/state/VehicleType.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace game {

class LevelSelect : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Locks;  // entry i: lock marker of level i
  int temp = 0;                                        // levels 0 .. temp - 1 are open
  engine::Ref<engine::GameObject> LevelSelectMenu;     // the level page
  engine::Ref<engine::GameObject> Loading;             // shown while the level scene loads
  engine::Ref<engine::Toggle> nightMode;
  std::vector<engine::Ref<engine::Text>> bestTime;     // entry i: best time of level i
  VehicleType vehicleType = VehicleType::Car;
  int levelCount = 0;                                  // the class's levels
  std::string levelScene;                              // the class's level scene

  // Levels open for a stored count: at least the first, at most every level (0 without levels).
  static int OpenLevels(int storedCount, int levelCount);
  // "02:07" for a level finished with 2 minutes 7.9 seconds left; "--:--" for one never finished.
  static std::string BestTimeText(VehicleType type, int level);

  void Start() override;

  // Plays level `id` when it is open; a locked or unknown level, a second pick while a level
  // is loading and a missing level scene change nothing.
  void LoadLevel(int id);
  void SetNightMode(bool on);

 private:
  void Refresh();
};

}  // namespace game
