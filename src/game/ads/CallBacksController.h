#pragma once
// The reward router: when a rewarded video was watched to the end, it calls OnCallBackVideo
// of the screen that asked (AdController::rewardType: 1 the level's game manager, 2 the
// menu). The screens live in libraries built on top of this one, so each registers its own
// OnCallBackVideo here as it is created; a screen that has since been destroyed reads as
// absent and gets nothing.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class CallBacksController : public engine::Component {
 public:
  static constexpr int kGameManager = 1;
  static constexpr int kMenuControl = 2;

  static engine::Ref<CallBacksController> instance;

  void Start() override;
  void OnDestroy() override;

  // Routes the earned reward by AdController::instance->rewardType. Static in effect: it
  // uses no state of this component.
  void CallBackVideoWatched();

  // Who asked for a rewarded video: the reward type and the screen registered for it then.
  struct RewardTicket {
    int rewardType = 0;
    engine::Ref<engine::Component> screen;
  };
  static RewardTicket TicketFor(int rewardType);
  // Routes a reward as above, but only to the screen that asked for it: a screen of a later
  // scene, or a request of another type made since, gets nothing. True when it was granted.
  bool CallBackVideoWatched(const RewardTicket& ticket);

  // A screen publishes its OnCallBackVideo for one reward type; the latest registration wins.
  static void RegisterOnCallBackVideo(int rewardType, engine::Ref<engine::Component> screen,
                                      std::function<void()> onCallBackVideo);
  // Drops the route of that type if it belongs to `screen`.
  static void UnregisterOnCallBackVideo(int rewardType, const engine::Component* screen);
};

}  // namespace game
