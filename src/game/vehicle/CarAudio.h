#pragma once
// The vehicle's sounds: a looping engine tone whose pitch follows CarController::Revs, a crash
// on hard contacts, and the reverse alarm that the drive model and the driver input use.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

class CarController;

class CarAudio : public engine::Component {
 public:
  engine::AudioClipPtr EngineSound;
  engine::Ref<engine::AudioSource> reverseAlarm;  // optional
  float pitchMultiplier = 1.f;
  float PitchMin = 1.f;
  float PitchMax = 6.f;
  engine::Ref<engine::AudioSource> audioSource;  // the engine source, made at start
  engine::Ref<CarController> m_CarController;
  float crashVelocity = 10.f;  // [m/s]
  engine::Ref<engine::AudioSource> crashSound;
  bool isGarage = false;

  static float ULerp(float from, float to, float value) { return (1.f - value) * from + value * to; }
  // Engine pitch for a rev value, with this component's limits.
  float EnginePitch(float revs) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
