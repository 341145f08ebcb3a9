/*
 * Passes this component's enabling, disabling and destruction on to a separate trailer object, if
 * one is set.
 */
#include "game/vehicle/TrailerHitch.h"

#include "engine/core/World.h"

namespace game {

void TrailerHitch::OnEnable() {
  if (trailer) trailer->SetActive(true);
}

void TrailerHitch::OnDisable() {
  if (trailer) trailer->SetActive(false);
}

void TrailerHitch::OnDestroy() {
  if (trailer) world().Destroy(trailer.get());
}

}  // namespace game
