#pragma once
// The drive model of every drivable vehicle. Move() turns steering, accelerator, the
// brake/reverse pedal and the handbrake into steer angles and motor and brake torques on the
// four physics wheels (0,1 front and steered; 2,3 rear and held by the handbrake), caps the
// speed, adds downforce and traction control; a gear box on the fixed step shifts five
// automatic gears and Revs follows for the engine sound. Called on every fixed (physics) step by the driver input, so
// forces and torques act the same whatever the frame rate.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/vehicle/DriveTypes.h"

namespace engine {
class Light;
class Material;
class Animator;
class RigidBody;
class WheelCollider;
class AudioSource;
}  // namespace engine

namespace game {

class CarAudio;


class CarController : public engine::Component {
 public:
  static constexpr int kWheels = 4;
  static constexpr float m_Topspeed = 200.f;  // speed cap, in the unit of m_SpeedType
  static constexpr int NoOfGears = 5;
  static constexpr float kMphPerMs = 2.23693629f;
  static constexpr float kKphPerMs = 3.6f;
  static constexpr float kDownShiftDip = 0.7f;  // engine volume during a down-shift, of its level
  static constexpr float kUpShiftDip = 0.3f;    // and during an up-shift

  // Configuration.
  bool canControll = true;
  CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
  std::array<engine::Ref<engine::WheelCollider>, kWheels> Wheel_Colliders;
  std::array<engine::Ref<engine::GameObject>, kWheels> Wheel_Transforms;
  engine::Ref<engine::GameObject> CentreOfMass;
  float MaximumSteerAngle = 0.f;  // [deg], recomputed by Move
  float MaxSteerInput = 25.f;     // [deg] at standstill
  float m_SteerHelper = 0.f;
  float EngineTorque = 1400.f;    // [N·m]
  float ReverseTorque = 140.f;    // [N·m] per wheel
  float HandbrakeTorque = 140.f;  // replaced by the largest float at start
  float m_Downforce = 100.f;
  SpeedType m_SpeedType = SpeedType::MPH;
  float GearShiftDelay = 0.3f;  // [s]
  float m_RevRangeBoundary = 1.f;
  float m_SlipLimit = 0.3f;
  float m_BrakeTorque = 20000.f;
  std::vector<float> gearRatio{2.f, 1.6f, 1.3f, 1.1f, 0.95f};
  std::vector<engine::Ref<engine::Light>> backLights;
  std::shared_ptr<engine::Material> carBackLightMaterial;
  engine::Ref<engine::GameObject> SteeringWheelTransform;  // optional
  engine::Ref<engine::Animator> anim;                       // optional
  std::string GarageSceneName = "Garage_";
  engine::Ref<engine::GameObject> helper;
  engine::Ref<engine::GameObject> nightLights;
  bool Reversng = false;

  // Run-time state.
  float m_SteerAngle = 0.f;  // [deg]
  int m_GearNum = 0;
  float m_GearFactor = 0.f;
  float m_OldRotation = 0.f;  // [deg]
  float m_CurrentTorque = 0.f;
  engine::Ref<engine::AudioSource> reverseAlram;
  engine::Ref<CarAudio> audioCar;

  // Read-only properties.
  float CurrentSpeed() const;  // [mph], whatever m_SpeedType says
  float MaxSpeed() const { return m_Topspeed; }
  float Revs() const { return revs_; }
  float AccelInput() const { return accelInput_; }
  float BrakeInput() const { return brakeInput_; }
  float CurrentSteerAngle() const { return m_SteerAngle; }
  // True while a wheel lays a skid mark: its SkidMarks watcher saw it slide sideways.
  bool Skidding() const;
  engine::RigidBody* rigidBody() const { return rigid_.get(); }
  // True once started with every required part; until then Move only holds the vehicle.
  bool ready() const { return ready_; }

  void Move(float steering, float accel, float footbrake, float handbrake, bool isReverse);

  static float CurveFactor(float x) { return 1.f - (1.f - x) * (1.f - x); }
  static float ULerp(float from, float to, float t) { return (1.f - t) * from + t * to; }

  // Steps of Move, public so that each rule can be checked on its own.
  void CapSpeed();
  void CalculateRevs();
  void AdjustTorque(float forwardSlip);
  void TractionControl();

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void SteerHelper();
  void ApplyDrive(float accel, float footbrake);
  void AddDownForce();
  void CalculateGearFactor();
  void HoldStill();
  engine::AudioSource* EngineSource() const;
  // Sets the engine to `fraction` of its volume and returns the volume it had.
  float DipEngine(float fraction);
  // Back to `level` after a dip, unless the volume was set anew meanwhile.
  void RestoreEngine(float level, float fraction);
  bool CheckSetup();
  void StepGearBox(float h);

  engine::Ref<engine::RigidBody> rigid_;
  float revs_ = 0.f;
  float accelInput_ = 0.f;
  float brakeInput_ = 0.f;
  bool ready_ = false;

  // Gear box state.
  static constexpr float kGearPoll = 0.3f;  // [s] between shift checks
  enum class Shift { None, Down, Up };
  Shift shift_ = Shift::None;
  float pollLeft_ = kGearPoll;  // [s] to the next check
  float shiftLeft_ = 0.f;       // [s] left of an up-shift
  float dipLevel_ = 1.f;        // engine volume before the dip
  bool downDipHeard_ = false;
  int64_t downDipFrame_ = 0;
};

}  // namespace game
