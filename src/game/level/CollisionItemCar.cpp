#include "game/level/CollisionItemCar.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/level/HitFeedback.h"
#include "game/level/ParkingManager.h"
#include "game/scenery/HitSparks.h"

namespace game {

void CollisionItemCar::Start() {
  if (auto* o = world().FindWithTag("Manager")) triggerManager = o->GetComponent<ParkingManager>();
  if (auto* m = triggerManager.get()) levelAlarm_ = m->AlarmSound;
}

void CollisionItemCar::OnCollisionEnter(const engine::Collision& collision) {
  if (CanCollid) return;
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;

  // Once the controller is gone the car still sounds the level's alarm (kept from the
  // controller) and its own, and blinks, with no effect on the outcome.
  ParkingManager* m = triggerManager.get();
  if (m) {
    m->CollisionCount += 1;
    levelAlarm_ = m->AlarmSound;
    HitFeedback::Report(world(), m->CollisionCount, kFailAt, false, 0.f);
  }
  HitSparks::Spawn(world(), collision.point, -collision.normal);
  if (auto* alarm = levelAlarm_.get()) alarm->Play();
  StartCoroutine(AlarmBlink());
  if (auto* own = GetComponent<engine::AudioSource>()) own->Play();

  CanCollid = true;
  StartCoroutine(IgnoreWindow());

  if (m && m->CollisionCount >= kFailAt) {
    // The vehicle stays drivable and the controls stay up with this failure.
    m->ShowFailed(ParkingManager::kTooManyHits);
    m->StopAllCoroutines();
    world().Destroy(m);
  }
}

engine::Routine CollisionItemCar::AlarmBlink() {
  for (;;) {
    for (auto& ref : AlarmLights) {
      if (auto* light = ref.get()) light->setEnabled(!light->enabled());
    }
    // A zero or negative delay would spin without yielding the frame.
    if (AlarmDelay > 0.f) {
      co_await engine::WaitForSeconds{AlarmDelay};
    } else {
      co_await engine::NextFrame{};
    }
  }
}

engine::Routine CollisionItemCar::IgnoreWindow() {
  co_await engine::WaitForSeconds{kIgnoreSeconds};
  CanCollid = false;
}

}  // namespace game
