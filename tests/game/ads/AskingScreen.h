#pragma once
// A screen that can be granted a reward, as the level's game manager and the menu are.
#include "engine/core/Component.h"
#include "game/ads/CallBacksController.h"

namespace adstest {

class AskingScreen : public engine::Component {
 public:
  explicit AskingScreen(int type) : type_(type) {}
  int granted = 0;
  void Awake() override {
    game::CallBacksController::RegisterOnCallBackVideo(type_, this, [this] { ++granted; });
  }
  void OnDestroy() override { game::CallBacksController::UnregisterOnCallBackVideo(type_, this); }

 private:
  int type_;
};

}  // namespace adstest
