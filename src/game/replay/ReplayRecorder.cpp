#include "game/replay/ReplayRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/level/ParkingManager.h"
#include "game/replay/StateHash.h"
#include "game/vehicle/CarInput.h"

namespace game {

std::filesystem::path ReplayRecorder::folder;
std::optional<Replay> ReplayPlayer::pending;

namespace {

ReplayClock ClockOf(engine::World& w) {
  const engine::Time& t = w.time();
  return {t.time, t.unscaledTime, t.fixedTime, w.fixedStepPhase(), t.frameCount};
}

}  // namespace

void ReplayRecorder::Awake() {
  replay_.level = level;
  replay_.car = car;
  replay_.clock = ClockOf(world());
  for (auto& [key, value] : engine::Prefs::Current().Entries()) replay_.keys.push_back({key, value});
}

void ReplayRecorder::NoteFrame() {
  const int64_t frame = world().time().frameCount;
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  replay_.frames.push_back(world().time().unscaledDeltaTime);
}

void ReplayRecorder::Update() {
  if (!finished_) NoteFrame();
}

void ReplayRecorder::FixedUpdate() {
  if (finished_) return;
  NoteFrame();
  CarInput* in = input.get();
  if (step_ > 0) {
    ReplayStep s;
    if (in && in->droveLastStep) {
      const CarInput::DriveCommand& c = in->lastDrive;
      s = {true, c.steer, c.accel, c.footbrake, c.handbrake, c.reverse};
    }
    replay_.steps.push_back(s);
  }
  ++step_;
  ParkingManager* referee = parking.get();
  if (referee) sawReferee_ = true;
  engine::GameObject* failed = referee ? referee->FailedMenu.get() : nullptr;
  const bool over = (sawReferee_ && !referee) || (referee && referee->FinisheD) || (failed && failed->activeInHierarchy());
  if (over) Finish();
}

void ReplayRecorder::Finish() {
  finished_ = true;
  replay_.endStep = static_cast<int64_t>(replay_.steps.size());
  replay_.endHash = StateHash::Text(StateHash::Of(world()));
  if (folder.empty()) return;
  const std::filesystem::path file = folder / ("level" + std::to_string(level) + ".replay");
  std::string error;
  if (replay_.Save(file, error)) {
    engine::Log::Info("Replay: run recorded in " + file.string());
  } else {
    engine::Log::Error("Replay: " + error);
  }
}

void ReplayPlayer::Awake() {
  engine::Time& t = world().time();
  t.time = replay.clock.time;
  t.unscaledTime = replay.clock.unscaledTime;
  t.fixedTime = replay.clock.fixedTime;
  t.frameCount = replay.clock.frameCount;
  world().setFixedStepPhase(replay.clock.fixedPhase);
  engine::Log::Info("Replay: level " + std::to_string(replay.level) + ", " + std::to_string(replay.endStep) +
                    " steps");
}

bool ReplayPlayer::NextFrame(float& seconds) {
  if (frame_ >= replay.frames.size()) return false;
  seconds = replay.frames[frame_++];
  return true;
}

void ReplayPlayer::FixedUpdate() {
  if (ended_) return;
  if (step_ >= replay.endStep) {
    ended_ = true;
    const std::string hash = StateHash::Text(StateHash::Of(world()));
    matched_ = hash == replay.endHash;
    if (matched_) {
      engine::Log::Info("Replay: ended in the recorded state (" + hash + ")");
    } else {
      engine::Log::Error("Replay: ended in state " + hash + ", the run ended in " + replay.endHash);
    }
    return;
  }
  const ReplayStep& s = replay.steps[static_cast<size_t>(step_++)];
  if (CarInput* in = input.get()) {
    in->steerByButtons = true;
    if (s.drove) in->replayDrive = CarInput::DriveCommand{s.steer, s.accel, s.footbrake, s.handbrake, s.reverse};
  }
}

}  // namespace game
