/*
 * Gathers pedals, gear and steering into input fields and hands them to the car as one
 * DriveCommand per fixed step. Update compares the devices with their last state and calls the
 * button operations on a change; FixedUpdate then picks the steering source, builds the command
 * and calls Move. The fields keep their values between the two, so a press lasts until its release
 * call. Driving waits for started, which FindVehicle sets on a fixed step.
 */
#include "game/vehicle/CarInput.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/SteeringWheel.h"

namespace game {

// In reverse the same pedal goes out as a brake input of -1 with the reverse flag set;
// ThrottleInput is left alone and counts on the last release having cleared it.
void CarInput::Throttle() {
  if (ReverseGear) {
    BrakeInput = -1.f;
    isReverseTemp = true;
    if (auto* alarm = reverseAlarm.get(); alarm && !alarm->isPlaying()) alarm->Play();
    return;
  }
  ThrottleInput = 1.f;
  BrakeInput = 0.f;
}

// Clears both directions whatever the gear is now, so a gear toggled while the pedal was down
// leaves no input stuck.
void CarInput::ThrottleRalease() {
  ThrottleInput = 0.f;
  BrakeInput = 0.f;
  if (auto* alarm = reverseAlarm.get(); alarm && alarm->isPlaying()) alarm->Stop();
  isReverseTemp = false;
}

// Works through the handbrake value; BrakeInput carries reversing only.
void CarInput::Brake(bool press) {
  HandBrakeInput = press ? 1.f : 0.f;
  // Before the vehicle is found only the input changes; its lights follow the next press.
  CarController* car = carController.get();
  if (!car) return;
  for (size_t i = 0; i < 2 && i < car->backLights.size(); ++i) {
    if (auto* light = car->backLights[i].get()) light->setIntensity(press ? 1.f : 0.f);
  }
  if (car->carBackLightMaterial) {
    car->carBackLightMaterial->SetFloat("_Intensity", press ? kBrakeLightOn : kBrakeLightOff);
  }
}

void CarInput::HandBrake(bool press) { HandBrakeInput = press ? 1.f : 0.f; }

// A pedal already held keeps its direction until it is pressed again, since the gear is read in
// Throttle.
void CarInput::ToggleReverse() {
  ReverseGear = !ReverseGear;
  if (auto* marker = ReverseTarget.get()) {
    if (auto* rect = marker->rectTransform()) {
      rect->setAnchoredPosition(ReverseGear ? kReversePosition : kDrivePosition);
    }
  }
}

void CarInput::ToggleHelper() {
  if (auto* helper = helperArrow.get()) helper->SetActive(!helper->activeSelf());
}

void CarInput::Steer(bool left) { SteerInput = left ? -1.f : 1.f; }

void CarInput::SteerRelease() { SteerInput = 0.f; }

// Makes the present tilt the neutral one and empties the filter, so tilt steering restarts from
// straight ahead.
void CarInput::ResetAxes() {
  zeroAc = Acceleration();
  curAc = glm::vec3(0.f);
}

void CarInput::SetCarInput(int id) {
  engine::Prefs::SetInt(Keys::kControl, id);
  controllType = id;
  ApplyStoredControl();
}

void CarInput::ApplyStoredControl() {
  const int stored = engine::Prefs::GetInt(Keys::kControl, 0);
  auto show = [](const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
  };
  switch (stored) {
    case 0:
      show(arrowControlls, true);
      show(steeringWheelControll, false);
      controllType = 0;
      break;
    case 1:
      show(arrowControlls, false);
      show(steeringWheelControll, true);
      controllType = 1;
      break;
    case 2:
      show(arrowControlls, false);
      show(steeringWheelControll, false);
      controllType = 2;
      break;
    // An unknown value changes neither the panels nor controllType.
    default:
      break;
  }
}

void CarInput::Start() {
  findVehicleAt_ = world().time().fixedTime + kFindVehicleAfter;
  StartCoroutine(StartUp());
}

engine::Routine CarInput::StartUp() {
  co_await engine::WaitForSeconds{0.03f};
  helperArrow = world().FindWithTag("Helper");
  if (auto* helper = helperArrow.get()) helper->SetActive(false);
  // Fallback for a stored value that ApplyStoredControl does not know.
  controllType = 0;
  ApplyStoredControl();
}

// On the fixed step, so that driving begins on the same physics step at any frame rate.
void CarInput::FindVehicle() {
  // Set before the search, so a failed one is logged once and not repeated on every step.
  lookedForVehicle_ = true;
  engine::GameObject* player = world().FindWithTag("Player");
  carController = player ? player->GetComponent<CarController>() : nullptr;
  if (!carController) {
    engine::Log::Error("CarInput found no CarController on the object tagged Player; the controls drive nothing");
    return;
  }
  started = true;
  reverseAlarm = carController->reverseAlram;
}

glm::vec3 CarInput::Acceleration() const {
  auto* input = engine::Input::Of(world());
  return input ? input->acceleration() : glm::vec3(0.f);
}

void CarInput::ReadDevices() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  reader_.Read(*input);

  const bool throttle = reader_.held(Action::Accelerate);
  // Acting on changes alone lets idle keys leave a held on-screen button in force.
  if (throttle != keyThrottle_) {
    keyThrottle_ = throttle;
    if (throttle) {
      Throttle();
    } else {
      ThrottleRalease();
    }
  }
  // Two actions share one state: releasing one while the other is held keeps the brake on.
  const bool brake = reader_.held(Action::Brake) || reader_.held(Action::Handbrake);
  if (brake != keyBrake_) {
    keyBrake_ = brake;
    Brake(brake);
  }
  // A stick steers in proportion; keys and buttons turn by the keyboard's steering amount.
  float steer = reader_.padSteer();
  if (steer == 0.f) {
    const int dir = (reader_.held(Action::SteerRight) ? 1 : 0) - (reader_.held(Action::SteerLeft) ? 1 : 0);
    steer = static_cast<float>(dir) * Bindings::Get(Bindings::kKeyboardSteer);
  }
  if (steer != keySteer_) {
    keySteer_ = steer;
    if (steer == 0.f) {
      SteerRelease();
    } else {
      // Steer sets full lock, then the exact amount replaces it: a stick at -0.4 gives -1, then
      // -0.4.
      Steer(steer < 0.f);
      SteerInput = steer;
    }
  }
  // With the on-screen wheel chosen, keys and sticks turn it, and it steers the car: what the
  // player sees turning is what the car gets. Once they let go it stands straight.
  if (controllType == 1 && !steerByButtons) {
    if (auto* wheel = SW.get(); wheel && (steer != 0.f || wheel->turnedByDevice())) wheel->ShowSteer(steer);
  }
  if (reader_.pressed(Action::Reverse)) ToggleReverse();
  if (reader_.pressed(Action::Guide)) ToggleHelper();
}

void CarInput::Update() {
  ReadDevices();
  if (!started) return;
  auto* input = engine::Input::Of(world());
  // E is the developer's diagnostic key while no action is bound to it.
  Action owner{};
  BindSlot slot{};
  if (input && input->GetKey("e") && !Bindings::FindOwner("e", false, owner, slot)) {
    engine::Log::Info(DiagnosticLine());
  }
}

// The tilt filter and the drive step run on the fixed step: the same controls then give the
// same drive at 30 or 240 frames per second.
void CarInput::FixedUpdate() {
  if (!started) {
    // The small margin absorbs rounding in the fixed time: 0.3299999 already counts as 0.33, not
    // one step later.
    if (lookedForVehicle_ || world().time().fixedTime + 1e-6 < findVehicleAt_) return;
    FindVehicle();
    if (!started) return;
  }
  accelSensibility = Bindings::Get(Bindings::kTiltSteer);
  const glm::vec3 d = Acceleration() - zeroAc;
  const float dt = world().time().deltaTime;
  // Each step closes dt / accelSmooth of the gap to the measured tilt: 0.02 s over 0.5 s moves it
  // 4 %. The clamp stops a long step from overshooting, and a smoothing of 0 follows the tilt
  // directly.
  const float t = accelSmooth > 0.f ? std::clamp(dt / accelSmooth, 0.f, 1.f) : 1.f;
  curAc = curAc + (d - curAc) * t;
  // At sensitivity 10 a filtered tilt of 0.05 steers 0.5, and 0.1 or more is full lock.
  GetAxisH = std::clamp(accelSensibility * curAc.x, -1.f, 1.f);
  if (steerByButtons) {
    // SteerInput stays what the steering operations set; the wheel on screen shows it.
    if (auto* wheel = SW.get(); wheel && controllType == 1) wheel->ShowSteer(SteerInput);
  } else if (controllType == 1) {
    if (auto* wheel = SW.get()) SteerInput = wheel->GetClampedValue();
  } else if (controllType == 2) {
    SteerInput = GetAxisH;
  }
  DriveCommand c{SteerInput, ThrottleInput, BrakeInput, HandBrakeInput, isReverseTemp};
  // A replayed command replaces all five values and serves one step; it must be set again for the
  // next.
  if (replayDrive) c = *replayDrive;
  replayDrive.reset();
  droveLastStep = false;
  if (auto* car = carController.get()) {
    car->Move(c.steer, c.accel, c.footbrake, c.handbrake, c.reverse);
    // Holds what was really passed, replayed or not; without a car it keeps the older command and
    // droveLastStep stays false.
    lastDrive = c;
    droveLastStep = true;
  }
}

std::string CarInput::DiagnosticLine() const {
  return "SteerInput: " + FormatNumber(SteerInput) + " ThrottleInput : " + FormatNumber(ThrottleInput) +
         "BrakeInput: " + FormatNumber(BrakeInput) + " HandBrakeInput : " + FormatNumber(HandBrakeInput) +
         " isReverseTemp : " + (isReverseTemp ? "True" : "False");
}

std::string CarInput::FormatNumber(float v) {
  if (v == 0.f) return "0";  // no "-0"
  char buf[32];
  // The pointer range is used because to_chars writes no terminating zero.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace game
