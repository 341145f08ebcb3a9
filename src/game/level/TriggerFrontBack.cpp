/*
 * Supplies the two end flags that ParkingManager needs beside the four bay ones. Enter and exit
 * both go through Set, which ignores a tag that does not match this sensor's end, so a vehicle
 * parked the wrong way round sets neither.
 */
#include "game/level/TriggerFrontBack.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/ParkingManager.h"

namespace game {

void TriggerFrontBack::Start() { manager = world().FindObjectOfType<ParkingManager>(); }

void TriggerFrontBack::OnTriggerEnter(engine::Collider* other) { Set(other, true); }

void TriggerFrontBack::OnTriggerExit(engine::Collider* other) { Set(other, false); }

void TriggerFrontBack::Set(engine::Collider* other, bool inside) {
  auto* m = manager.get();
  if (!m || !other || !other->gameObject()) return;
  if (triggerType == TriggerType::Front) {
    if (other->CompareTag("Front")) m->tFront = inside;
  } else if (other->CompareTag("Back")) {
    m->tBack = inside;
  }
}

}  // namespace game
