/*
 * Turns clock values into display text and steps a countdown held in the caller's two floats.
 * CountDown changes those floats and formats them through Padded or Plain, which share Float and
 * WholeSeconds; nothing is kept between calls.
 */
#include "game/level/ClockText.h"

#include <charconv>
#include <cmath>

namespace game {

std::string ClockText::Float(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

int ClockText::WholeSeconds(float seconds) {
  // The frame that takes the clock past zero would otherwise print "-1".
  if (!(seconds > 0.f)) return 0;
  return static_cast<int>(std::floor(seconds));
}

std::string ClockText::Padded(float minutes, float seconds) {
  std::string m = Float(minutes);
  if (minutes < 10.f) m = "0" + m;
  std::string s = std::to_string(WholeSeconds(seconds));
  // The raw seconds are tested, not the rounded ones: 9.99 gives "09", 10 gives "10", and an
  // overshoot of -0.01 gives "00".
  if (seconds < 10.f) s = "0" + s;
  return m + ":" + s;
}

std::string ClockText::Plain(float minutes, float seconds) {
  return Float(minutes) + ":" + std::to_string(WholeSeconds(seconds));
}

std::string ClockText::CountDown(float& minutes, float& seconds, float frameTime, bool padded) {
  if (seconds > 0.f) {
    seconds -= frameTime;
    return padded ? Padded(minutes, seconds) : Plain(minutes, seconds);
  }
  // Stands only if a minute is left to take; otherwise the end of the clock below sets 0.
  seconds = 59.f;
  if (minutes >= 1.f) {
    minutes -= 1.f;
    return {};
  }
  minutes = 0.f;
  seconds = 0.f;
  return Float(minutes) + ":0" + Float(seconds);
}

}  // namespace game
