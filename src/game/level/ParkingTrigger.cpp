#include "game/level/ParkingTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/ParkingManager.h"

namespace game {

namespace {
bool IsVehicle(const engine::Collider* c) {
  return c && c->gameObject() && (c->CompareTag("Player") || c->CompareTag("Trailer"));
}
}  // namespace

void ParkingTrigger::Start() { tManager = world().FindObjectOfType<ParkingManager>(); }

void ParkingTrigger::OnTriggerStay(engine::Collider* other) {
  if (IsVehicle(other)) SetFlag(true);
}

void ParkingTrigger::OnTriggerExit(engine::Collider* other) {
  // Cleared even when another part of the vehicle is still inside; its next stay sets it again.
  if (IsVehicle(other)) SetFlag(false);
}

void ParkingTrigger::SetFlag(bool inside) {
  auto* m = tManager.get();
  if (!m) return;
  switch (tNum) {
    case 1: m->t0 = inside; break;
    case 2: m->t1 = inside; break;
    case 3: m->t2 = inside; break;
    case 4: m->t3 = inside; break;
    default: break;
  }
}

}  // namespace game
