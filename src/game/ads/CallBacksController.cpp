#include "game/ads/CallBacksController.h"

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "game/ads/AdController.h"

namespace game {

engine::Ref<CallBacksController> CallBacksController::instance;

namespace {

struct Route {
  engine::Ref<engine::Component> screen;
  std::function<void()> onCallBackVideo;
};

std::map<int, Route>& Routes() {
  static std::map<int, Route> routes;
  return routes;
}

// Calls the screen's grant when that screen is still alive; returns whether it did.
bool CallIfLive(int rewardType) {
  auto it = Routes().find(rewardType);
  if (it == Routes().end() || !it->second.screen || !it->second.onCallBackVideo) return false;
  // Copy first: a grant may reload the scene and replace the route while it runs.
  auto fn = it->second.onCallBackVideo;
  fn();
  return true;
}

}  // namespace

void CallBacksController::Start() { instance = this; }

void CallBacksController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void CallBacksController::CallBackVideoWatched() {
  AdController* ads = AdController::instance.get();
  if (!ads) return;
  if (ads->rewardType == kMenuControl) {
    CallIfLive(kMenuControl);
  } else if (ads->rewardType == kGameManager) {
    CallIfLive(kGameManager);
    engine::Log::Info("rebowl reward ");
  }
}

void CallBacksController::RegisterOnCallBackVideo(int rewardType, engine::Ref<engine::Component> screen,
                                                  std::function<void()> onCallBackVideo) {
  Routes()[rewardType] = Route{std::move(screen), std::move(onCallBackVideo)};
}

void CallBacksController::UnregisterOnCallBackVideo(int rewardType, const engine::Component* screen) {
  auto it = Routes().find(rewardType);
  if (it == Routes().end()) return;
  if (it->second.screen.get() == screen || !it->second.screen) Routes().erase(it);
}

}  // namespace game
