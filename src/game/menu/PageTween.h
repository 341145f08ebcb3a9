#pragma once
// Shows and hides a UI page by animating its elements; hiding never deactivates anything.
#include <vector>

#include "engine/core/Component.h"
#include "game/menu/TweenComponentDetail.h"

namespace game {

class PageTween : public engine::Component {
 public:
  std::vector<TweenComponentDetail> tweeContents;

  void TweenPage();
  void DeTweenPage();
  // Waits inDelay seconds of game time, then activates the element.
  engine::Routine EnableTweenObj(engine::Ref<engine::GameObject> tweenObj, float inDelay);
};

}  // namespace game
