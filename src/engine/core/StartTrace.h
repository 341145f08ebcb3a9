#pragma once
// Start-up timing: with tracing on (`baymark --trace-start`), each phase of the start logs one
// line with the time since the program was loaded and the time the phase took. Off, a mark
// costs a flag test.
#include <string_view>

namespace engine {

class StartTrace {
 public:
  static void Enable(bool on = true);
  static bool enabled();
  // "Start: <phase> done at <t> ms (+<d> ms)", the duration measured from the previous mark.
  static void Mark(std::string_view phase);
  // Milliseconds since the program was loaded (its first static initialiser).
  static double Elapsed();
};

}  // namespace engine
