/*
 * Works out the display each frame from the world's clock and the start time, rather than adding
 * up frame times, so rounding errors do not build up.
 */
#include "game/level/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

void Timer::Start() { starttime = static_cast<float>(world().time().time); }

void Timer::Update() {
  timecount = static_cast<float>(world().time().time) - starttime;
  minutes = static_cast<int>(std::floor(timecount / 60.f));
  seconds = static_cast<int>(std::floor(std::fmod(timecount, 60.f)));
  // At 75.25 s this is 7525 modulo 100, so 25, beside minute 1 and second 15.
  fraction = static_cast<int>(std::floor(std::fmod(timecount * 100.f, 100.f)));
  if (auto* t = timerLabel.get()) t->setText(Format(minutes, seconds, fraction));
}

std::string Timer::Format(int minutes, int seconds, int fraction) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", minutes, seconds, fraction);
  return buf;
}

}  // namespace game
