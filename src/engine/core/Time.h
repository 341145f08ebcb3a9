#pragma once
#include <cstdint>

namespace engine {

// Clock of one world. Scaled values stop when timeScale is 0; unscaled ones never do.
struct Time {
  float deltaTime = 0.f;           // scaled frame time [s], capped by maximumDeltaTime; the fixed step inside fixed steps
  float unscaledDeltaTime = 0.f;   // [s]
  float fixedDeltaTime = 0.01f;    // fixed step length [s]; 100 Hz suits the wheels
  float maximumDeltaTime = 1.f / 3.f;
  float timeScale = 1.f;
  float frameTimeScale = 1.f;      // the time scale this frame's game time ran at (timeScale at its start)
  double time = 0.0;               // scaled game time [s]
  double unscaledTime = 0.0;       // [s]
  double fixedTime = 0.0;          // scaled time of the latest fixed step [s]
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
