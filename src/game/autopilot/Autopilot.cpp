#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/CarInput.h"

namespace game {

namespace {
constexpr float kStill = 0.05f;        // [m/s] counts as standing
constexpr float kStrayAcross = 0.5f;   // [m] off the path: stop and plan again
constexpr float kStrayTurn = 0.4f;     // [rad] off the path's heading: the same
constexpr float kStallTime = 2.5f;     // [s] pressing on without moving
constexpr float kRecheckTime = 3.f;    // [s] held in the bay without the level ending
constexpr float kEndReach = 0.06f;     // [m] short of a piece's end counts as there
// The follower steers the rear axle back onto the path over about this length.
constexpr float kSettleLength = 1.2f;
constexpr float kGainAcross = 1.f / (kSettleLength * kSettleLength);
constexpr float kGainTurn = 1.6f / kSettleLength;
// How hard the follower expects the brake to stop the car, with room to spare.
constexpr float kPlannedDeceleration = 0.9f;  // [m/s^2]
constexpr float kCreepSpeed = 0.35f;          // [m/s] the last bit of every piece
}  // namespace

bool Autopilot::startOn = false;

void Autopilot::Start() {
  if (startOn) SetOn(true);
}

void Autopilot::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  if (input) input->steerByButtons = on;
  if (on_) {
    engine::Log::Info("Autopilot: on");
    phase_ = Phase::Waiting;
    path_.clear();
    stillFor_ = stalledFor_ = heldFor_ = 0.f;
  } else {
    engine::Log::Info("Autopilot: off");
    ReleaseAll();
  }
}

bool Autopilot::Sense(Sensed& out) {
  if (!body_) {
    engine::GameObject* player = world().FindWithTag("Player");
    body_ = player ? player->GetComponent<engine::RigidBody>() : nullptr;
    if (!body_) return false;
  }
  const glm::vec3 p = body_->position();
  const glm::vec3 f = body_->rotation() * glm::vec3(0.f, 0.f, 1.f);
  out.pose = {p.x, p.z, std::atan2(f.x, f.z)};
  out.pose.trailer = out.pose.heading;
  out.speed = glm::dot(body_->velocity(), f);
  if (map.car.hasTrailer) {
    if (!trailer_) {
      engine::GameObject* towed = world().FindWithTag("Trailer");
      trailer_ = towed ? towed->GetComponent<engine::RigidBody>() : nullptr;
    }
    if (trailer_) {
      const glm::vec3 t = trailer_->rotation() * glm::vec3(0.f, 0.f, 1.f);
      out.pose.trailer = std::atan2(t.x, t.z);
    }
  }
  return true;
}

void Autopilot::SetThrottle(bool on) {
  if (on == throttle_) return;
  throttle_ = on;
  if (on) {
    input->Throttle();
  } else {
    input->ThrottleRalease();
  }
}

void Autopilot::SetBrake(bool on) {
  if (on == brake_) return;
  brake_ = on;
  input->Brake(on);
}

void Autopilot::SetSteer(int way) {
  if (way == steer_) return;
  steer_ = way;
  if (way == 0) {
    input->SteerRelease();
  } else {
    input->Steer(way < 0);
  }
}

// The arrows steer fully or not at all; held for a share of the steps, as a player taps them,
// they give any lock in between.
void Autopilot::SteerFraction(float u) {
  steerAccumulator_ = std::clamp(steerAccumulator_ + std::clamp(u, -1.f, 1.f), -1.f, 1.f);
  if (steerAccumulator_ >= 0.5f) {
    SetSteer(1);
    steerAccumulator_ -= 1.f;
  } else if (steerAccumulator_ <= -0.5f) {
    SetSteer(-1);
    steerAccumulator_ += 1.f;
  } else {
    SetSteer(0);
  }
}

void Autopilot::ReleaseAll() {
  if (!input) return;
  SetThrottle(false);
  SetBrake(false);
  SetSteer(0);
}

void Autopilot::Plan(const CarPose& from) {
  ++plans_;
  PlanResult r = PlanPark(map, from, turnRadius);
  if (!r.found) {
    engine::Log::Error("Autopilot: no way into the bay from (" + std::to_string(from.x) + ", " +
                       std::to_string(from.z) + ")");
    phase_ = Phase::NoWay;
    return;
  }
  path_ = std::move(r.path);
  along_.assign(path_.size(), 0.f);
  for (size_t i = 1; i < path_.size(); ++i) {
    along_[i] = along_[i - 1] + glm::distance(path_[i].pose.position(), path_[i - 1].pose.position());
  }
  segmentStart_ = 0;
  if (path_.size() < 2) {
    phase_ = Phase::Holding;
    heldFor_ = 0.f;
    return;
  }
  segmentEnd_ = 1;
  while (segmentEnd_ + 1 < path_.size() && path_[segmentEnd_ + 1].direction == path_[1].direction) ++segmentEnd_;
  nearest_ = 0;
  stalledFor_ = 0.f;
  phase_ = Phase::Following;
}

void Autopilot::BeginStop(bool replan) {
  replanAfterStop_ = replan;
  stillFor_ = 0.f;
  phase_ = Phase::Stopping;
}

void Autopilot::Follow(const Sensed& s) {
  const int dir = path_[segmentStart_ + 1].direction;
  if (input->ReverseGear != (dir < 0)) {
    SetThrottle(false);
    if (std::abs(s.speed) > kStill) {
      SetBrake(true);
      return;
    }
    input->ToggleReverse();
    ++gearChanges_;
  }

  // Where the rear axle is against the nearest point of this piece of the path.
  const float axle = map.car.rearAxle;
  const glm::vec2 rear = s.pose.position() - axle * s.pose.forward();
  size_t best = nearest_;
  float bestDistance = 1e9f;
  const size_t last = std::min(segmentEnd_, nearest_ + 40);
  for (size_t i = nearest_; i <= last; ++i) {
    const CarPose& q = path_[i].pose;
    const float d = glm::distance(rear, q.position() - axle * q.forward());
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  nearest_ = best;
  const CarPose& ref = path_[nearest_].pose;
  const glm::vec2 refRear = ref.position() - axle * ref.forward();
  const float across = glm::dot(rear - refRear, ref.right());
  const float turn = WrapAngle(s.pose.heading - ref.heading);
  const float ahead = glm::dot(rear - refRear, ref.forward() * static_cast<float>(dir));
  const float remaining = along_[segmentEnd_] - along_[nearest_] - ahead;

  const float fold = map.car.hasTrailer ? WrapAngle(s.pose.trailer - ref.trailer) : 0.f;
  if (std::abs(across) > kStrayAcross || std::abs(turn) > kStrayTurn || std::abs(fold) > kStrayTurn) {
    BeginStop(true);
    return;
  }
  if (remaining < kEndReach) {
    BeginStop(false);
    return;
  }

  // Curvature that brings the axle back onto the path, as a share of full lock.
  const size_t next = std::min(nearest_ + 1, segmentEnd_);
  const float curvature = path_[next].curvature - kGainAcross * across - static_cast<float>(dir) * kGainTurn * turn;
  SteerFraction(curvature * turnRadius);

  // Speed: cruise, then slow to a creep so that the brake stops the car at the end.
  const float travel = static_cast<float>(dir) * s.speed;
  const float cruise = dir > 0 ? cruiseSpeed : reverseSpeed;
  const float target =
      std::min(cruise, kCreepSpeed + std::sqrt(2.f * kPlannedDeceleration * std::max(remaining - kEndReach, 0.f)));
  if (travel < target - 0.1f) {
    SetBrake(false);
    SetThrottle(true);
  } else if (travel > target) {
    SetThrottle(false);
  }
  if (travel > target + 0.5f) {
    SetBrake(true);
  } else if (travel < target + 0.2f) {
    SetBrake(false);
  }

  const float dt = world().time().deltaTime;
  stalledFor_ = throttle_ && std::abs(s.speed) < kStill ? stalledFor_ + dt : 0.f;
  if (stalledFor_ > kStallTime) BeginStop(true);
}

void Autopilot::FixedUpdate() {
  if (!on_) return;
  CarInput* in = input.get();
  if (!in || !in->started) return;
  Sensed s;
  if (!Sense(s)) return;
  const float dt = world().time().deltaTime;
  switch (phase_) {
    case Phase::Waiting:
      stillFor_ = 0.f;
      phase_ = Phase::Settling;
      [[fallthrough]];
    case Phase::Settling:
      SetThrottle(false);
      SetSteer(0);
      SetBrake(true);
      stillFor_ = std::abs(s.speed) < kStill ? stillFor_ + dt : 0.f;
      if (stillFor_ > 0.25f) Plan(s.pose);
      break;
    case Phase::Following:
      Follow(s);
      break;
    case Phase::Stopping:
      SetThrottle(false);
      SetBrake(true);
      stillFor_ = std::abs(s.speed) < kStill ? stillFor_ + dt : 0.f;
      if (stillFor_ < 0.1f) break;
      if (replanAfterStop_) {
        Plan(s.pose);
        break;
      }
      segmentStart_ = segmentEnd_;
      if (segmentStart_ + 1 >= path_.size()) {
        phase_ = Phase::Holding;
        heldFor_ = 0.f;
        break;
      }
      segmentEnd_ = segmentStart_ + 1;
      while (segmentEnd_ + 1 < path_.size() && path_[segmentEnd_ + 1].direction == path_[segmentStart_ + 1].direction) {
        ++segmentEnd_;
      }
      nearest_ = segmentStart_;
      stalledFor_ = 0.f;
      phase_ = Phase::Following;
      break;
    case Phase::Holding:
      SetThrottle(false);
      SetSteer(0);
      SetBrake(true);
      heldFor_ += dt;
      // Stopped short of what the bay accepts: a small correction from here.
      if (heldFor_ > kRecheckTime && !map.Parked(s.pose)) Plan(s.pose);
      break;
    case Phase::NoWay:
      SetThrottle(false);
      SetSteer(0);
      SetBrake(true);
      break;
  }
}

}  // namespace game
