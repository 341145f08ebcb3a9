#pragma once
// A recorded run of one level: what the driver input passed to the car on every fixed step,
// the length and time scale of every frame, what the player did to the run while it stood
// paused (the car held and released, settings changed), the clock at the level's start, the
// stored keys it started from (level, vehicle, settings and the rest of the save), the
// vehicle's track and the state hash it ended with. Played back from the same start it ends
// in the same state.
//
// The file is small and versioned: a first line "baymark replay 2" (the format and its
// version), then one JSON object:
//   {"scene": "BusLevel", "vehicle": "bus", "level": 4, "car": 0, "seed": 0,
//    "clock": {...}, "keys": [...], "frames": [[count, seconds, timeScale], ...],
//    "steps": [[count, drove, steer, accel, footbrake, handbrake, reverse], ...],
//    "events": [[step, "hold"], [step, "release"], [step, "key", name, kind, value], ...],
//    "track": [x, y, z, qx, qy, qz, qw, ...], "trailer": [...], "endStep": N, "endHash": "...",
//    "check": "..."}
// "trailer", a towed trailer's track sampled with the vehicle's, is there only for a rig.
// "check" is a hash of everything else, so a damaged file is refused rather than played.
// Files of version 1 (car levels of "GameScene", frames without a time scale, no events and
// no track) still play.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/state/VehicleType.h"

namespace engine {
class Store;
}

namespace game {

struct ReplayStep {
  bool drove = false;  // the driver input had found the car and drove on this step
  float steer = 0.f, accel = 0.f, footbrake = 0.f, handbrake = 0.f;
  bool reverse = false;
  bool operator==(const ReplayStep&) const = default;
};

struct ReplayFrame {
  float seconds = 0.f;    // the frame's real length
  float timeScale = 1.f;  // the game clock's speed through it (0 while paused)
  bool operator==(const ReplayFrame&) const = default;
};

using StoredValue = std::variant<int, float, std::string>;

// Something the player did to the run outside the drive, before fixed step `step`.
struct ReplayEvent {
  enum class Kind { Hold, Release, Key };
  int64_t step = 0;
  Kind kind = Kind::Hold;  // Hold: the car made still for a page; Release: let go, its speed cleared
  std::string key;         // Key: a stored value set on a page
  StoredValue value;
  bool operator==(const ReplayEvent&) const = default;
};

struct ReplayClock {
  double time = 0.0, unscaledTime = 0.0, fixedTime = 0.0;
  float fixedPhase = 0.f;  // game time waiting in the fixed-step accumulator
  int64_t frameCount = 0;
};

// The vehicle's pose at one sample of the track: position, then rotation (x, y, z, w).
using TrackPose = std::array<float, 7>;

struct Replay {
  static constexpr int kVersion = 2;
  static constexpr const char* kFormat = "baymark replay";
  // The track holds the vehicle's pose at the start of every kTrackEvery-th fixed step.
  static constexpr int kTrackEvery = 5;

  std::string scene = "GameScene";
  VehicleType vehicle = VehicleType::Car;
  int level = 0;
  int car = 0;        // the class's vehicle, by catalogue index
  uint32_t seed = 0;  // nothing in a level draws random numbers yet; kept for when something does
  ReplayClock clock;
  std::vector<std::pair<std::string, StoredValue>> keys;
  std::vector<ReplayFrame> frames;
  std::vector<ReplayStep> steps;
  std::vector<ReplayEvent> events;
  std::vector<TrackPose> track;
  std::vector<TrackPose> trailerTrack;  // a truck's trailer at the same samples; empty without one
  int64_t endStep = 0;
  std::string endHash;
  bool completed = false;  // the run ended parked

  // "car-level13.replay", "bus-level4.replay", "truck-level0.replay"; `best` gives the name
  // the best run of the level is kept under ("car-level13.best.replay").
  static std::string FileName(VehicleType vehicle, int level, bool best = false);
  // "car", "bus", "truck".
  static const char* ClassName(VehicleType vehicle);

  // Puts one stored value into `store`; the keys the run started from, all of them.
  static void Put(engine::Store& store, const std::string& key, const StoredValue& value);
  void WriteKeys(engine::Store& store) const;

  std::string ToText() const;
  // The file text of a run given as its JSON object: the version line, then the object with
  // its check.
  static std::string Sealed(int version, const std::string& body);
  // Writes the file (its folder made when missing); false with `error` when it cannot.
  bool Save(const std::filesystem::path& file, std::string& error) const;
  // Reads a file; nothing with `error` saying why a file of another version, a damaged one
  // or one that is not a replay at all is refused.
  static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
  static std::optional<Replay> FromText(const std::string& text, std::string& error);
};

}  // namespace game
