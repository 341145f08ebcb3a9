#pragma once
// Buttons of the end-of-level pages: continue to the next level, retry, exit, the rewarded
// videos and the guide pointer.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/state/VehicleType.h"

namespace game {

class ParkingManager;

class Success : public engine::Component {
 public:
  static constexpr float kFindDelay = 0.3f;

  engine::Ref<ParkingManager> manager;  // found 0.3 s after start
  VehicleType vehicleType = VehicleType::Car;
  std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Baymark";

  void Start() override;

  void ActiveHelper();
  void Continue();
  void Retry();
  void Exit();
  void WatchVideoForReward(const std::string& rewardType);
  void SkipLevelButton();
  void ButtonMoreGames();

 private:
  engine::Routine FindManager();
};

}  // namespace game
