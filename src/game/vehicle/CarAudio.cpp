#include "game/vehicle/CarAudio.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "game/vehicle/CarController.h"

namespace game {

float CarAudio::EnginePitch(float revs) const { return std::min(ULerp(PitchMin, PitchMax, revs), PitchMax) * pitchMultiplier; }

// Known before any start step: the drive model may disable this component before its own start
// runs, and a garage must stay silent even then.
void CarAudio::Awake() { isGarage = world().activeSceneName().find("Garage") != std::string::npos; }

void CarAudio::Start() {
  m_CarController = GetComponent<CarController>();
  gameObject()->AddComponent<engine::AudioSource>();
  // The first source on the vehicle object itself; the crash and alarm sources live on children.
  audioSource = GetComponent<engine::AudioSource>();
  audioSource->clip = EngineSound;
  audioSource->loop = true;
  audioSource->Play();
  isGarage = world().activeSceneName().find("Garage") != std::string::npos;
}

void CarAudio::Update() {
  if (!audioSource || !m_CarController) return;
  audioSource->pitch = EnginePitch(m_CarController->Revs());
}

void CarAudio::OnCollisionEnter(const engine::Collision& collision) {
  if (glm::length(collision.relativeVelocity) <= crashVelocity) return;
  if (!crashSound || crashSound->isPlaying() || isGarage) return;
  crashSound->Play();
}

}  // namespace game
