/*
 * Captures a level run as it is played and feeds a captured run back into the level, ending with a
 * comparison of state hashes. Recorder and player count alike: between fixed steps, step_ is the
 * number of the next one, so an event stamped with it is replayed at the same point. The recorder
 * gathers frames, drives, events and poses until the attempt is over, then hashes the world and
 * saves. The player restores the clock in Awake and relies on PlayFrame to step its world.
 */
#include "game/replay/ReplayRecorder.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/level/GameManager.h"
#include "game/level/ParkingManager.h"
#include "game/replay/StateHash.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/TrailerHitch.h"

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
  replay_.scene = scene;
  replay_.vehicle = vehicle;
  replay_.level = level;
  replay_.car = car;
  replay_.clock = ClockOf(world());
  for (auto& [key, value] : engine::Prefs::Current().Entries()) replay_.keys.push_back({key, value});
  keys_ = replay_.keys;
  keyChanges_ = engine::Prefs::Current().changes();
}

void ReplayRecorder::Start() {
  // The pause and settings pages hold the car while they are up and clear its speed as they
  // close: part of the run, played back at the same step.
  if (GameManager* gm = GameManager::instance.get()) {
    engine::Ref<ReplayRecorder> self(this);
    gm->carHeld = [self](bool released) {
      ReplayRecorder* r = self.get();
      if (!r || r->finished_) return;
      r->replay_.events.push_back({r->step_, released ? ReplayEvent::Kind::Release : ReplayEvent::Kind::Hold, {}, {}});
    };
  }
}

// Called from both FixedUpdate and Update, yet a frame is stored once because its frameCount is
// compared with the last one noted. The fixed-step call matters for the frame in which the run
// ends: Finish sets finished_ there, and Update then skips it.
void ReplayRecorder::NoteFrame() {
  const engine::Time& t = world().time();
  if (t.frameCount == lastFrame_) return;
  lastFrame_ = t.frameCount;
  replay_.frames.push_back({t.unscaledDeltaTime, t.frameTimeScale});
}

// Values the player sets on a page while the run stands paused are part of the run; what the
// level writes as it plays (coins, results) it writes again when played back.
void ReplayRecorder::NoteKeys() {
  const engine::Time& t = world().time();
  const bool paused = t.timeScale == 0.f || t.frameTimeScale == 0.f;
  engine::Store& store = engine::Prefs::Current();
  if (store.changes() != keyChanges_) {
    keyChanges_ = store.changes();
    auto now = store.Entries();
    // wasPaused_ also admits a change first seen just after the pause ended, such as one made in
    // the frame that closed the page.
    if (paused || wasPaused_) {
      std::map<std::string, StoredValue> before(keys_.begin(), keys_.end());
      for (const auto& [key, value] : now) {
        auto it = before.find(key);
        if (it == before.end() || it->second != value) {
          replay_.events.push_back({step_, ReplayEvent::Kind::Key, key, value});
        }
      }
    }
    // The baseline moves on even for changes made during play; otherwise coins earned while
    // driving would turn up as key events at the next change made in a pause.
    keys_ = std::move(now);
  }
  wasPaused_ = paused;
}

void ReplayRecorder::Update() {
  if (!finished_) NoteFrame();
}

void ReplayRecorder::LateUpdate() {
  if (!finished_) NoteKeys();
}

void ReplayRecorder::FixedUpdate() {
  if (finished_) return;
  NoteFrame();
  CarInput* in = input.get();
  // The input's last drive belongs to the step before, so the first call stores nothing and the
  // call with step_ at 1 stores steps[0].
  if (step_ > 0) {
    ReplayStep s;
    if (in && in->droveLastStep) {
      const CarInput::DriveCommand& c = in->lastDrive;
      s = {true, c.steer, c.accel, c.footbrake, c.handbrake, c.reverse};
    }
    replay_.steps.push_back(s);
  }
  if (step_ % Replay::kTrackEvery == 0) {
    if (!body_) {
      body_ = world().FindWithTag("Player");
      if (engine::GameObject* b = body_.get()) {
        if (auto* hitch = b->GetComponent<TrailerHitch>()) trailer_ = hitch->trailer.get();
      }
    }
    const auto note = [](std::vector<TrackPose>& track, engine::GameObject* b) {
      if (b) {
        const glm::vec3 p = b->transform()->position();
        const glm::quat q = b->transform()->rotation();
        track.push_back({p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      } else if (!track.empty()) {
        // A vehicle that has gone repeats its last pose, so later samples keep their places: with
        // sampling begun at step 0, track[2] stands for step 10.
        track.push_back(track.back());
      }
    };
    note(replay_.track, body_.get());
    // A rig's trailer at the same samples, so that both tracks stay in step.
    if (trailer_ || !replay_.trailerTrack.empty()) note(replay_.trailerTrack, trailer_.get());
  }
  ++step_;
  ParkingManager* referee = parking.get();
  if (referee) sawReferee_ = true;
  engine::GameObject* failed = referee ? referee->FailedMenu.get() : nullptr;
  const bool lost = failed && failed->activeInHierarchy();
  // A referee that was seen and has gone ends the run as not completed; before one has been seen,
  // its absence ends nothing.
  const bool over = (sawReferee_ && !referee) || (referee && referee->FinisheD) || lost;
  if (over) {
    replay_.completed = referee && referee->FinisheD && !lost;
    Finish();
  }
}

// Runs inside the fixed step that ended the attempt. A run over on its fourth call holds three
// steps, so endStep is 3: the player feeds those on its first three calls and hashes on the
// fourth, the same point. With no folder the run stays in replay_.
void ReplayRecorder::Finish() {
  finished_ = true;
  replay_.endStep = static_cast<int64_t>(replay_.steps.size());
  replay_.endHash = StateHash::Text(StateHash::Of(world()));
  if (folder.empty()) return;
  const std::filesystem::path file = folder / Replay::FileName(vehicle, level);
  std::string error;
  if (replay_.Save(file, error)) {
    engine::Log::Info("Replay: run recorded in " + file.string());
  } else {
    engine::Log::Error("Replay: " + error);
  }
  if (!replay_.completed) return;
  // The best run of the level: parked in the fewest steps. A kept best that cannot be read
  // (another version, damaged) is replaced.
  const std::filesystem::path best = folder / Replay::FileName(vehicle, level, true);
  std::string why;
  std::error_code ec;
  if (std::filesystem::exists(best, ec)) {
    // Ties keep the older run: against a kept 900 steps, another 900 changes nothing and 899
    // replaces it.
    if (auto kept = Replay::Load(best, why); kept && kept->completed && kept->endStep <= replay_.endStep) return;
  }
  if (replay_.Save(best, error)) {
    engine::Log::Info("Replay: best run of the level kept in " + best.string());
  } else {
    engine::Log::Error("Replay: " + error);
  }
}

// The phase is restored with the clock because the time waiting in the accumulator decides in
// which frame a fixed step falls.
void ReplayPlayer::Awake() {
  engine::Time& t = world().time();
  t.time = replay.clock.time;
  t.unscaledTime = replay.clock.unscaledTime;
  t.fixedTime = replay.clock.fixedTime;
  t.frameCount = replay.clock.frameCount;
  world().setFixedStepPhase(replay.clock.fixedPhase);
  engine::Log::Info("Replay: " + std::string(Replay::ClassName(replay.vehicle)) + " level " +
                    std::to_string(replay.level) + ", " + std::to_string(replay.endStep) + " steps");
}

void ReplayPlayer::Start() { ApplyEvents(); }

float ReplayPlayer::progress() const {
  if (replay.endStep <= 0) return 1.f;
  return std::clamp(static_cast<float>(step_) / static_cast<float>(replay.endStep), 0.f, 1.f);
}

bool ReplayPlayer::PlayFrame(engine::World& world, float* seconds) {
  ReplayPlayer* p = world.FindObjectOfType<ReplayPlayer>();
  if (!p || p->ended_ || p->frame_ >= p->replay.frames.size()) return false;
  // The frame is copied and frame_ advanced before Step, since p may be gone once it returns.
  const ReplayFrame f = p->replay.frames[p->frame_++];
  if (seconds) *seconds = f.seconds;
  world.time().timeScale = f.timeScale;
  world.Step(f.seconds);  // may end the scene and the player with it
  return true;
}

// What happened before fixed step N is done once step N is next: after the frame's fixed
// steps, as the recording saw it.
void ReplayPlayer::ApplyEvents() {
  GameManager* gm = GameManager::instance.get();
  // event_ only moves forward, so an event is applied once; the list must be in step order, as the
  // recorder appends it.
  for (; event_ < replay.events.size() && replay.events[event_].step <= step_; ++event_) {
    const ReplayEvent& e = replay.events[event_];
    switch (e.kind) {
      case ReplayEvent::Kind::Hold:
        if (gm) gm->SetIsKinematic();
        break;
      case ReplayEvent::Kind::Release:
        if (gm) gm->ResetCarKinematic();
        break;
      case ReplayEvent::Kind::Key:
        Replay::Put(engine::Prefs::Current(), e.key, e.value);
        break;
    }
  }
}

void ReplayPlayer::LateUpdate() {
  if (!ended_) ApplyEvents();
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
    // A step without a drive passes no command at all, which is not the same as passing one of
    // zeros.
    if (s.drove) in->replayDrive = CarInput::DriveCommand{s.steer, s.accel, s.footbrake, s.handbrake, s.reverse};
  }
}

}  // namespace game
