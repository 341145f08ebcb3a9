/*
 * Measures start-up against a single state object built on first use: its clock reading, taken
 * during static initialisation, is the zero of each time reported, and marks stay silent until
 * tracing is enabled.
 */
#include "engine/core/StartTrace.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct TraceState {
  Clock::time_point loaded = Clock::now();
  double last = 0.0;
  bool on = false;
};

TraceState& State() {
  static TraceState s;
  return s;
}

// Starts the clock while the program loads, before main.
[[maybe_unused]] const bool kStarted = (State(), true);

}  // namespace

void StartTrace::Enable(bool on) { State().on = on; }

bool StartTrace::enabled() { return State().on; }

double StartTrace::Elapsed() {
  return std::chrono::duration<double, std::milli>(Clock::now() - State().loaded).count();
}

void StartTrace::Mark(std::string_view phase) {
  auto& s = State();
  if (!s.on) return;
  const double now = Elapsed();
  char times[64];
  std::snprintf(times, sizeof times, " done at %.1f ms (+%.1f ms)", now, now - s.last);
  // Only a logged mark moves this: marks at 120 and 150 ms report +120.0, then +30.0.
  s.last = now;
  Log::Info("Start: " + std::string(phase) + times);
}

}  // namespace engine
