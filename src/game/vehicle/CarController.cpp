#include "game/vehicle/CarController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Animator.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/SkidMarks.h"

namespace game {

namespace {
constexpr float kHoldBrake = 10000.f;  // [N·m] on every wheel while controls are off
}

float CarController::CurrentSpeed() const {
  if (!rigid_) return 0.f;
  return glm::length(rigid_->velocity()) * kMphPerMs;
}

bool CarController::Skidding() const {
  for (auto* marks : gameObject()->GetComponentsInChildren<SkidMarks>()) {
    if (marks->skiding) return true;
  }
  return false;
}

void CarController::Start() {
  if (nightLights) nightLights->SetActive(engine::Prefs::GetInt(Keys::kNightMode, 0) == Keys::kYes);

  audioCar = GetComponent<CarAudio>();
  if (audioCar && audioCar->reverseAlarm) {
    reverseAlram = audioCar->reverseAlarm;
  } else if (world().activeSceneName().find("Bus") != std::string::npos) {
    engine::Log::Info("Please add reverse alarm audio source on CarAudio component");
  }

  const std::string& scene = world().activeSceneName();
  const bool garage = scene.find("Garage") != std::string::npos;
  if (garage || scene == GarageSceneName) {
    if (garage) canControll = false;
    if (audioCar) audioCar->setEnabled(false);
    if (anim) anim->CrossFade("Null", 0.0003f);
    if (helper) helper->SetActive(false);
    if (nightLights) nightLights->SetActive(false);
  }

  rigid_ = GetComponent<engine::RigidBody>();
  ready_ = CheckSetup();
  if (ready_) {
    if (auto* wheelBody = Wheel_Colliders[0]->attachedRigidbody()) wheelBody->setCenterOfMass(glm::vec3(0.f));
    rigid_->setCenterOfMass(CentreOfMass->transform()->localPosition());
  }
  HandbrakeTorque = FLT_MAX;
  m_CurrentTorque = EngineTorque;
  pollLeft_ = kGearPoll;
}

// A vehicle missing one of these would index past its arrays or drive without a body; it is
// reported once and held where it stands instead.
bool CarController::CheckSetup() {
  std::string missing;
  if (!rigid_) missing += " rigid body,";
  if (!CentreOfMass) missing += " CentreOfMass,";
  for (int i = 0; i < kWheels; ++i) {
    if (!Wheel_Colliders[i]) missing += " Wheel_Colliders[" + std::to_string(i) + "],";
    if (!Wheel_Transforms[i]) missing += " Wheel_Transforms[" + std::to_string(i) + "],";
  }
  if (gearRatio.size() < static_cast<size_t>(NoOfGears)) missing += " gearRatio entries,";
  if (missing.empty()) return true;
  missing.pop_back();
  engine::Log::Error("CarController on " + name() + " is missing" + missing + "; the vehicle stays parked");
  return false;
}

void CarController::HoldStill() {
  for (auto& w : Wheel_Colliders) {
    if (w) w->motorTorque = 0.f;
  }
  for (auto& w : Wheel_Colliders) {
    if (w) w->brakeTorque = kHoldBrake;
  }
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake, bool isReverse) {
  (void)isReverse;  // reversing is the negative footbrake
  if (!canControll || !ready_) {
    HoldStill();
    return;
  }
  steering = std::clamp(steering, -1.f, 1.f);
  accelInput_ = accel = std::clamp(accel, 0.f, 1.f);
  brakeInput_ = footbrake = -1.f * std::clamp(footbrake, -1.f, 0.f);
  handbrake = std::clamp(handbrake, 0.f, 1.f);

  // Above three times the standstill limit in mph the formula would reverse the steering.
  MaximumSteerAngle = std::max(MaxSteerInput - CurrentSpeed() / 3.f, 0.f);
  m_SteerAngle = steering * MaximumSteerAngle;
  Wheel_Colliders[0]->steerAngle = m_SteerAngle;
  Wheel_Colliders[1]->steerAngle = m_SteerAngle;

  SteerHelper();
  ApplyDrive(accel, footbrake);
  CapSpeed();

  if (handbrake > 0.f) {
    const float torque = handbrake * HandbrakeTorque;
    Wheel_Colliders[2]->brakeTorque = torque;
    Wheel_Colliders[3]->brakeTorque = torque;
  }

  CalculateRevs();
  AddDownForce();
  TractionControl();
}

void CarController::SteerHelper() {
  for (auto& w : Wheel_Colliders) {
    engine::WheelHit hit;
    w->GetGroundHit(hit);
    if (hit.normal == glm::vec3(0.f)) return;  // wheels not all on the ground: leave the body alone
  }
  // The body's own pose: on the fixed step the transform may still show the drawn frame's.
  const float yaw = engine::Transform::ToEuler(rigid_->rotation()).y;
  // A jump of 10 degrees or more is the wrap from 360 to 0, not a turn.
  if (std::abs(m_OldRotation - yaw) < 10.f) {
    const float turn = (yaw - m_OldRotation) * m_SteerHelper;
    const glm::quat q = glm::angleAxis(glm::radians(turn), glm::vec3(0.f, 1.f, 0.f));
    rigid_->setVelocity(q * rigid_->velocity());
  }
  m_OldRotation = yaw;
}

void CarController::ApplyDrive(float accel, float footbrake) {
  const float g = gearRatio[static_cast<size_t>(m_GearNum)];
  switch (m_CarDriveType) {
    case CarDriveType::FourWheelDrive: {
      const float thrust = (m_CurrentTorque / 4.f) * accel * g;
      for (auto& w : Wheel_Colliders) w->motorTorque = thrust;
      break;
    }
    case CarDriveType::FrontWheelDrive: {
      const float thrust = m_CurrentTorque * 0.5f * accel * g;
      Wheel_Colliders[0]->motorTorque = Wheel_Colliders[1]->motorTorque = thrust;
      break;
    }
    case CarDriveType::RearWheelDrive: {
      const float thrust = m_CurrentTorque * 0.5f * accel * g;
      Wheel_Colliders[2]->motorTorque = Wheel_Colliders[3]->motorTorque = thrust;
      break;
    }
  }
  for (auto& w : Wheel_Colliders) {
    if (footbrake > 0.f) {
      // The pedal always wins over the accelerator and pushes backwards.
      w->brakeTorque = 0.f;
      w->motorTorque = -ReverseTorque * footbrake;
    } else {
      if (accel == 0.f) w->motorTorque = 0.f;
      w->brakeTorque = m_BrakeTorque * footbrake;
    }
  }
}

void CarController::CapSpeed() {
  if (!rigid_) return;
  const glm::vec3 v = rigid_->velocity();
  const float speed = glm::length(v);
  float factor = 0.f;
  switch (m_SpeedType) {
    case SpeedType::MPH:
      factor = kMphPerMs;
      break;
    case SpeedType::KPH:
      factor = kKphPerMs;
      break;
    default:
      return;
  }
  if (speed * factor > m_Topspeed) {
    const glm::vec3 dir = speed > 0.00001f ? v / speed : glm::vec3(0.f);
    rigid_->setVelocity(dir * (m_Topspeed / factor));
  }
}

void CarController::AddDownForce() {
  const float speed = glm::length(rigid_->velocity());
  const glm::vec3 up = rigid_->rotation() * glm::vec3(0.f, 1.f, 0.f);
  rigid_->AddForce(-up * m_Downforce * speed);
}

void CarController::TractionControl() {
  auto adjust = [this](int i) {
    engine::WheelHit hit;
    Wheel_Colliders[i]->GetGroundHit(hit);
    AdjustTorque(hit.forwardSlip);
  };
  switch (m_CarDriveType) {
    case CarDriveType::FourWheelDrive:
      for (int i = 0; i < kWheels; ++i) adjust(i);
      break;
    case CarDriveType::RearWheelDrive:
      adjust(2);
      adjust(3);
      break;
    case CarDriveType::FrontWheelDrive:
      adjust(0);
      adjust(1);
      break;
  }
}

void CarController::AdjustTorque(float forwardSlip) {
  if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0.f) {
    m_CurrentTorque -= 10.f;
  } else {
    m_CurrentTorque += 10.f;
    if (m_CurrentTorque > EngineTorque) m_CurrentTorque = EngineTorque;
  }
}

void CarController::CalculateGearFactor() {
  const float f = 1.f / static_cast<float>(NoOfGears);
  const float lower = f * static_cast<float>(m_GearNum);
  const float upper = f * static_cast<float>(m_GearNum + 1);
  float target = 0.f;
  if (lower != upper) {
    target = std::clamp((std::abs(CurrentSpeed() / m_Topspeed) - lower) / (upper - lower), 0.f, 1.f);
  }
  m_GearFactor += (target - m_GearFactor) * std::clamp(world().time().deltaTime * 5.f, 0.f, 1.f);
}

void CarController::CalculateRevs() {
  CalculateGearFactor();
  const float g = static_cast<float>(m_GearNum) / static_cast<float>(NoOfGears);
  const float revsRangeMin = ULerp(0.f, m_RevRangeBoundary, CurveFactor(g));
  const float revsRangeMax = ULerp(m_RevRangeBoundary, 1.f, g);
  revs_ = ULerp(revsRangeMin, revsRangeMax, m_GearFactor);
}

engine::AudioSource* CarController::EngineSource() const {
  // The engine source is made by CarAudio's start, which a garage never runs.
  return audioCar ? audioCar->audioSource.get() : nullptr;
}

float CarController::DipEngine(float fraction) {
  auto* source = EngineSource();
  if (!source) return 1.f;
  // A shift dips the engine below the level the scene's mix gave it, and comes back to it.
  const float level = source->volume;
  source->volume = level * fraction;
  return level;
}

void CarController::RestoreEngine(float level, float fraction) {
  auto* source = EngineSource();
  // A mix applied during the dip stands.
  if (source && source->volume == level * fraction) source->volume = level;
}

// The automatic gear box, on the fixed step so that a shift lands on the same physics step at
// any frame rate: a poll every 0.3 s; a down-shift drops the gear on the next step (its engine
// dip is heard for one drawn frame), an up-shift holds the dip for GearShiftDelay first.
void CarController::FixedUpdate() { StepGearBox(world().time().deltaTime); }

void CarController::StepGearBox(float h) {
  constexpr float kDue = 1e-5f;  // a wait of whole steps ends on its last step despite rounding
  switch (shift_) {
    case Shift::Down:
      --m_GearNum;
      shift_ = Shift::None;
      pollLeft_ = kGearPoll;
      return;
    case Shift::Up:
      shiftLeft_ -= h;
      if (shiftLeft_ > kDue) return;
      RestoreEngine(dipLevel_, kUpShiftDip);
      if (anim) anim->SetBool("Gear", false);
      ++m_GearNum;
      shift_ = Shift::None;
      pollLeft_ = kGearPoll;
      return;
    case Shift::None:
      break;
  }
  pollLeft_ -= h;
  if (pollLeft_ > kDue) return;
  pollLeft_ = kGearPoll;
  if (Reversng) return;
  const float n = static_cast<float>(NoOfGears);
  // Miles per hour against the cap whatever unit the cap uses.
  const float s = std::abs(CurrentSpeed() / m_Topspeed);
  if (m_GearNum >= 1 && s < static_cast<float>(m_GearNum) / n) {
    dipLevel_ = DipEngine(kDownShiftDip);
    downDipFrame_ = world().time().frameCount;
    downDipHeard_ = true;
    shift_ = Shift::Down;
    return;
  }
  if (s > static_cast<float>(m_GearNum + 1) / n && m_GearNum < NoOfGears - 1) {
    dipLevel_ = DipEngine(kUpShiftDip);
    if (anim) anim->SetBool("Gear", true);
    shiftLeft_ = GearShiftDelay;
    shift_ = Shift::Up;
  }
}

void CarController::LateUpdate() {
  // A down-shift's dip lasts until the frame after the one it began in.
  if (downDipHeard_ && world().time().frameCount > downDipFrame_) {
    RestoreEngine(dipLevel_, kDownShiftDip);
    downDipHeard_ = false;
  }
  // After the physics poses are interpolated for this frame, so the meshes match the body.
  if (SteeringWheelTransform && Wheel_Colliders[0]) {
    const glm::quat turn =
        glm::angleAxis(glm::radians(-6.f * Wheel_Colliders[0]->steerAngle), glm::vec3(0.f, 0.f, 1.f));
    SteeringWheelTransform->transform()->setRotation(transform()->rotation() * turn);
  }
  for (int i = 0; i < kWheels; ++i) {
    if (!Wheel_Colliders[i] || !Wheel_Transforms[i]) continue;
    glm::vec3 pos;
    glm::quat rot;
    Wheel_Colliders[i]->GetWorldPose(pos, rot);
    Wheel_Transforms[i]->transform()->SetPositionAndRotation(pos, rot);
  }
}

}  // namespace game
