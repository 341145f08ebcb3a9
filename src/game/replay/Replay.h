#pragma once
// A recorded run of one level: what the driver input passed to the car on every fixed step,
// the length of every frame, the clock at the level's start, the stored keys it started
// from (level, car, settings and the rest of the save) and the state hash it ended with.
// Played back from the same start it ends in the same state.
//
// The file is small and versioned: a first line "baymark replay 1" (the format and its
// version), then one JSON object:
//   {"level": 4, "car": 0, "seed": 0,
//    "clock": {...}, "keys": [...], "frames": [[count, seconds], ...],
//    "steps": [[count, steer, accel, footbrake, handbrake, reverse], ...],
//    "endStep": N, "endHash": "...", "check": "..."}
// "check" is a hash of everything else, so a damaged file is refused rather than played.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace game {

struct ReplayStep {
  bool drove = false;  // the driver input had found the car and drove on this step
  float steer = 0.f, accel = 0.f, footbrake = 0.f, handbrake = 0.f;
  bool reverse = false;
  bool operator==(const ReplayStep&) const = default;
};

struct ReplayClock {
  double time = 0.0, unscaledTime = 0.0, fixedTime = 0.0;
  float fixedPhase = 0.f;  // game time waiting in the fixed-step accumulator
  int64_t frameCount = 0;
};

struct Replay {
  static constexpr int kVersion = 1;
  static constexpr const char* kFormat = "baymark replay";

  int level = 0;
  int car = 0;
  uint32_t seed = 0;  // nothing in a level draws random numbers yet; kept for when something does
  ReplayClock clock;
  std::vector<std::pair<std::string, std::variant<int, float, std::string>>> keys;
  std::vector<float> frames;
  std::vector<ReplayStep> steps;
  int64_t endStep = 0;
  std::string endHash;

  std::string ToText() const;
  // Writes the file (its folder made when missing); false with `error` when it cannot.
  bool Save(const std::filesystem::path& file, std::string& error) const;
  // Reads a file; nothing with `error` saying why a file of another version, a damaged one
  // or one that is not a replay at all is refused.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
  static std::optional<Replay> FromText(const std::string& text, std::string& error);
};

}  // namespace game
