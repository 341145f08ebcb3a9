#include "game/level/TimeDown.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level/ClockText.h"
#include "game/level/ParkingManager.h"

namespace game {

void TimeDown::Update() {
  const std::string shown = ClockText::CountDown(minutes, seconds, world().time().deltaTime, false);
  if (auto* t = _text.get(); t && !shown.empty()) t->setText(shown);
  // The clock keeps reading 0:00 once run out, but the attempt fails once: failing again
  // every frame would only restart the failure sound.
  if (minutes <= 0.f && seconds <= 0.f && !ranOut_) {
    ranOut_ = true;
    if (auto* pm = GetComponent<ParkingManager>()) pm->TimeFailed();
  }
}

}  // namespace game
