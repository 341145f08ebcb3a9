#pragma once
// The driver's controls of a level: pedals, reverse and guide toggles, and the steering source
// the player chose (arrow buttons, the on-screen wheel or tilting the phone). Controls are read
// every drawn frame; once the vehicle has been found, the inputs go to CarController::Move on
// every fixed step, so a run drives the same at any frame rate.
//
// The on-screen buttons call the operations below; the keys and game-controller inputs bound
// to the driving actions (Bindings: arrows or WASD, Space, R, G by default) call the very same
// operations. A bound stick steers in proportion; keys steer by the keyboard's setting.
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/state/Bindings.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine

namespace game {

class CarController;
class SteeringWheel;

class CarInput : public engine::Component {
 public:
  // Anchored positions of the gear marker.
  static constexpr glm::vec2 kDrivePosition{0.f, 80.f};
  static constexpr glm::vec2 kReversePosition{0.f, -105.f};
  static constexpr float kBrakeLightOn = 0.4343f;
  static constexpr float kBrakeLightOff = 0.1f;

  engine::Ref<CarController> carController;
  engine::Ref<SteeringWheel> SW;
  float SteerInput = 0.f;
  float ThrottleInput = 0.f;
  float BrakeInput = 0.f;
  float HandBrakeInput = 0.f;
  bool started = false;
  engine::Ref<engine::Image> ReverseTarget;
  engine::Ref<engine::GameObject> helperArrow;
  engine::Ref<engine::AudioSource> reverseAlarm;
  bool isReverseTemp = false;
  engine::Ref<engine::GameObject> arrowControlls;
  engine::Ref<engine::GameObject> steeringWheelControll;
  int controllType = 0;
  glm::vec3 zeroAc{0.f};
  glm::vec3 curAc{0.f};
  float accelSensibility = 10.f;  // from the tilt steering setting, each fixed step
  float accelSmooth = 0.5f;
  float GetAxisH = 0.f;
  bool ReverseGear = false;
  // While set (the autopilot drives), steering comes from Steer / SteerRelease whichever
  // steering source the player chose.
  bool steerByButtons = false;

  // What one fixed step passed to the car: recorded by replays, and given back to play them.
  struct DriveCommand {
    float steer = 0.f, accel = 0.f, footbrake = 0.f, handbrake = 0.f;
    bool reverse = false;
  };
  DriveCommand lastDrive;
  bool droveLastStep = false;
  // When set, the next fixed step drives with this instead of the controls (a replay plays).
  std::optional<DriveCommand> replayDrive;

  // Button actions.
  void Throttle();
  void ThrottleRalease();
  void Brake(bool press);
  void HandBrake(bool press);
  void ToggleReverse();
  void ToggleHelper();
  void Steer(bool left);
  void SteerRelease();
  void ResetAxes();
  int GetControllType() const { return controllType; }
  void SetCarInput(int id);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The diagnostic line logged while E is held.
  std::string DiagnosticLine() const;
  // Numbers as the log prints them: shortest text that reads back the same value ("1", "0.45").
  static std::string FormatNumber(float v);

 private:
  // Guide hidden and controls arranged 0.03 s after start; the vehicle is looked up on the
  // first fixed step from 0.33 s.
  static constexpr double kFindVehicleAfter = 0.33;
  engine::Routine StartUp();
  void FindVehicle();
  void ApplyStoredControl();
  glm::vec3 Acceleration() const;
  // Keyboard and game controller: edges of held controls become the button actions.
  void ReadDevices();

  bool keyThrottle_ = false;
  bool keyBrake_ = false;
  ActionReader reader_;
  float keySteer_ = 0.f;
  double findVehicleAt_ = 0.0;  // fixed time
  bool lookedForVehicle_ = false;
};

}  // namespace game
