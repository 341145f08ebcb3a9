#include "game/level/TimeDown.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level/ClockText.h"
#include "game/level/ParkingManager.h"

namespace game {

void TimeDown::Update() {
  if (seconds > 0.f) {
    seconds -= world().time().deltaTime;
    if (auto* t = _text.get()) t->setText(ClockText::Plain(minutes, seconds));
  } else {
    seconds = 59.f;
    if (minutes >= 1.f) {
      minutes -= 1.f;
    } else {
      minutes = 0.f;
      seconds = 0.f;
      if (auto* t = _text.get()) t->setText(ClockText::Float(minutes) + ":0" + ClockText::Float(seconds));
    }
  }
  // The clock keeps reading 0:00 once run out, but the attempt fails once: failing again
  // every frame would only restart the failure sound.
  if (minutes <= 0.f && seconds <= 0.f && !ranOut_) {
    ranOut_ = true;
    if (auto* pm = GetComponent<ParkingManager>()) pm->TimeFailed();
  }
}

}  // namespace game
