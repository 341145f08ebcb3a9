#pragma once
// Records the level as it is played: the clock and the stored keys when the level starts, the
// length of every frame and what the driver input passed to the car on every fixed step.
// When the attempt ends (completed, failed by time or by collisions) it takes the state hash
// and writes the run to `folder` as level<N>.replay, the last run of each level.
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/replay/Replay.h"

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
  int level = 0;
  int car = 0;

  const Replay& replay() const { return replay_; }
  bool finished() const { return finished_; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void NoteFrame();
  void Finish();

  Replay replay_;
  bool finished_ = false;
  bool sawReferee_ = false;
  int64_t step_ = 0;
  int64_t lastFrame_ = -1;
};

// Plays a recorded run back into the level: restores the clock the run started with, gives
// the driver input each step's recorded drive, and at the run's last step compares the state
// hash with the one recorded. The program steps the world with the recorded frame times.
class ReplayPlayer : public engine::Component {
 public:
  // Set by the program before the level is built: the level then plays this run.
  static std::optional<Replay> pending;

  Replay replay;
  engine::Ref<CarInput> input;

  bool ended() const { return ended_; }
  bool matched() const { return matched_; }
  // The next recorded frame's length; false once the run has no more frames.
  bool NextFrame(float& seconds);

  void Awake() override;
  void FixedUpdate() override;

 private:
  int64_t step_ = 0;
  size_t frame_ = 0;
  bool ended_ = false;
  bool matched_ = false;
};

}  // namespace game
