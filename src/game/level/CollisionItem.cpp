#include "game/level/CollisionItem.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/level/HitFeedback.h"
#include "game/level/ParkingManager.h"
#include "game/scenery/HitSparks.h"

namespace game {

namespace {
void HoldPlayer(engine::World& world) {
  auto* player = world.FindWithTag("Player");
  if (!player) return;
  auto* body = player->GetComponent<engine::RigidBody>();
  if (!body) body = player->GetComponentInParent<engine::RigidBody>();
  if (body) body->setKinematic(true);
}
}  // namespace

void CollisionItem::OnCollisionEnter(const engine::Collision& collision) {
  if (!triggerManager) triggerManager = world().FindObjectOfType<ParkingManager>();
  if (CanCollid) return;
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  ParkingManager* m = triggerManager.get();
  // With the controller gone (the attempt already failed) a contact changes nothing.
  if (!m) return;

  m->CollisionCount += 1;
  engine::Log::Info("Trigger Manager" + std::to_string(m->CollisionCount));

  HitFeedback::Report(world(), m->CollisionCount, kFailAt, true, kIconDelay);
  // Sparks and dust where they met, thrown back off the obstacle.
  HitSparks::Spawn(world(), collision.point, -collision.normal);

  if (auto* alarm = m->AlarmSound.get()) alarm->Play();
  CanCollid = true;
  StartCoroutine(IgnoreWindow());

  if (m->CollisionCount >= kFailAt) {
    m->ShowFailed(ParkingManager::kTooManyHits);
    if (auto* c = m->Controller.get()) c->SetActive(false);
    HoldPlayer(world());
    // The destruction lands at the end of the frame; a check due in this very frame must
    // not complete the failed attempt first.
    m->StopAllCoroutines();
    world().Destroy(m);
  }
}

engine::Routine CollisionItem::IgnoreWindow() {
  co_await engine::WaitForSeconds{kIgnoreSeconds};
  CanCollid = false;
}

}  // namespace game
