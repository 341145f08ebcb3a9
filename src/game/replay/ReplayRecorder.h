#pragma once
// Records the level as it is played: the clock and the stored keys when the level starts, the
// length and time scale of every frame, what the driver input passed to the car on every
// fixed step, what the pages did to the run while it stood paused (the car held and let go,
// settings changed) and the vehicle's track (with its trailer's). When the attempt ends (completed, failed by time
// or by collisions) it takes the state hash and writes the run to `folder` as
// <class>-level<N>.replay, the last run of each level; a completed run that parked in fewer
// steps than the kept best is also written as the level's best (<class>-level<N>.best.replay).
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/replay/Replay.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class CarInput;
class ParkingManager;

class ReplayRecorder : public engine::Component {
 public:
  // Set by the program: the replays folder under the user's data directory. Empty: runs are
  // kept in memory only.
  static std::filesystem::path folder;

  engine::Ref<CarInput> input;
  engine::Ref<ParkingManager> parking;
  std::string scene = "GameScene";
  VehicleType vehicle = VehicleType::Car;
  int level = 0;
  int car = 0;

  const Replay& replay() const { return replay_; }
  bool finished() const { return finished_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void NoteFrame();
  void NoteKeys();
  void Finish();

  Replay replay_;
  std::vector<std::pair<std::string, StoredValue>> keys_;  // as last seen
  uint64_t keyChanges_ = 0;
  bool wasPaused_ = false;
  bool finished_ = false;
  bool sawReferee_ = false;
  int64_t step_ = 0;
  int64_t lastFrame_ = -1;
  engine::Ref<engine::GameObject> body_;     // the player's vehicle
  engine::Ref<engine::GameObject> trailer_;  // and the trailer it tows, if any
};

// Plays a recorded run back into the level: restores the clock the run started with, gives
// the driver input each step's recorded drive, does to the car what the pages did while the
// run stood paused, and at the run's last step compares the state hash with the one
// recorded. Whoever steps the world steps it with PlayFrame, the recorded frames; `paused`
// and `fast` are the viewer's (a frame of no time, four frames to one).
class ReplayPlayer : public engine::Component {
 public:
  // Set by the program before the level is built: the level then plays this run.
  static std::optional<Replay> pending;

  Replay replay;
  engine::Ref<CarInput> input;
  bool paused = false;
  bool fast = false;

  bool ended() const { return ended_; }
  bool matched() const { return matched_; }
  // The share of the run played, 0..1.
  float progress() const;
  // Steps `world` by the next recorded frame of the replay playing in it, at the time scale
  // it was recorded with (its length in *seconds); false when no replay plays there or it
  // has ended.
  static bool PlayFrame(engine::World& world, float* seconds = nullptr);
  // How many recorded frames the next real frame plays: 0 paused, 4 fast, else 1.
  int FramesPerFrame() const { return paused ? 0 : (fast ? 4 : 1); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void ApplyEvents();

  int64_t step_ = 0;
  size_t frame_ = 0;
  size_t event_ = 0;
  bool ended_ = false;
  bool matched_ = false;
};

}  // namespace game
