/*
 * Keeps one route per reward type in a table shared by the whole program and turns a watched video
 * into a call of the registered grant. TicketFor notes which screen holds the route when a video
 * is asked for, and the overload taking that ticket pays out only if the same screen still holds
 * it. The overload without a ticket reads the type from AdController and calls whichever live
 * screen is registered. Without an AdController instance, neither grants anything.
 */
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
  // Built on the first call, so a screen can register before any instance of this component has
  // started.
  static std::map<int, Route> routes;
  return routes;
}

// Calls the screen's grant when that screen is still alive (and is `only`, when given);
// returns whether it did.
bool CallIfLive(int rewardType, const engine::Component* only = nullptr) {
  auto it = Routes().find(rewardType);
  if (it == Routes().end() || !it->second.screen || !it->second.onCallBackVideo) return false;
  // If menu A asked and menu B has since registered for type 2, the pointers differ and B gets
  // nothing.
  if (only && it->second.screen.get() != only) return false;
  // Copy first: a grant may reload the scene and replace the route while it runs.
  auto fn = it->second.onCallBackVideo;
  fn();
  return true;
}

}  // namespace

void CallBacksController::Start() { instance = this; }

void CallBacksController::OnDestroy() {
  // A newer instance may already have taken the slot, so only the current holder clears it.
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

CallBacksController::RewardTicket CallBacksController::TicketFor(int rewardType) {
  RewardTicket t;
  t.rewardType = rewardType;
  auto it = Routes().find(rewardType);
  if (it != Routes().end()) t.screen = it->second.screen;
  return t;
}

bool CallBacksController::CallBackVideoWatched(const RewardTicket& ticket) {
  AdController* ads = AdController::instance.get();
  if (!ads) return false;
  const engine::Component* asker = ticket.screen.get();
  if (!asker) {
    if (ticket.rewardType == kGameManager) engine::Log::Info("rebowl reward ");
    return false;
  }
  bool granted = false;
  if (ticket.rewardType == kMenuControl) {
    granted = CallIfLive(kMenuControl, asker);
  } else if (ticket.rewardType == kGameManager) {
    granted = CallIfLive(kGameManager, asker);
    engine::Log::Info("rebowl reward ");
  }
  return granted;
}

void CallBacksController::RegisterOnCallBackVideo(int rewardType, engine::Ref<engine::Component> screen,
                                                  std::function<void()> onCallBackVideo) {
  Routes()[rewardType] = Route{std::move(screen), std::move(onCallBackVideo)};
}

void CallBacksController::UnregisterOnCallBackVideo(int rewardType, const engine::Component* screen) {
  auto it = Routes().find(rewardType);
  if (it == Routes().end()) return;
  // A replacement may register before the old screen unregisters; the comparison keeps the newer
  // route, while a route whose screen is gone is erased for any caller.
  if (it->second.screen.get() == screen || !it->second.screen) Routes().erase(it);
}

}  // namespace game
