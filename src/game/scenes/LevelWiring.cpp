/*
 * Hands the object tagged "Helper" to the parking manager on waking.
 */
#include "game/scenes/LevelWiring.h"

#include "engine/core/World.h"
#include "game/level/ParkingManager.h"

namespace game {

void LevelWiring::Awake() {
  if (auto* p = parking.get()) p->Helper = world().FindWithTag("Helper");
}

}  // namespace game
