#pragma once
// Number formatting of the level clocks, in the shape the screens have always shown them.
#include <string>

namespace game {

class ClockText {
 public:
  // A float as plain text: whole numbers without decimals ("2"), others with the shortest
  // digits that read back the same value ("45.5").
  static std::string Float(float v);
  // Whole seconds of a clock value: rounded down, never below 0 (a frame can overshoot 0).
  static int WholeSeconds(float seconds);
  // "02:45": minutes as Float and whole seconds, each with a "0" in front below 10.
  static std::string Padded(float minutes, float seconds);
  // "2:45", "0:7": the same without leading zeros.
  static std::string Plain(float minutes, float seconds);
  // One countdown step of a clock kept as whole minutes plus seconds: a new minute counts
  // from 59, and a clock at its end reads 0:00. Returns the text to show, or an empty string
  // when this step leaves the display alone (the step that starts a new minute).
  static std::string CountDown(float& minutes, float& seconds, float frameTime, bool padded);
};

}  // namespace game
