#pragma once
// The bar a replay is watched with (data/ui/replay.json), shown only while the level plays a
// recorded run: pause and play, fast (four frames to one), the camera button, watch again,
// and, for a run watched from the completion page, on to the next level or the menu on the
// player's own save. While it plays, the driving controls and the level's pages stay hidden
// (the run's own completion page would act on the save the replay plays on), and the pause
// and camera keys press the bar's buttons.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class ReplayPlayer;

class ReplayHud : public engine::Component {
 public:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<ReplayPlayer> player_;
  engine::Ref<engine::Text> pauseLabel_, fastLabel_, title_;
  engine::Ref<engine::Slider> progress_;
  std::vector<engine::Ref<engine::GameObject>> hidden_;  // the controls and pages kept out of the way
};

}  // namespace game
