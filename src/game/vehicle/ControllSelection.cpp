/*
 * Stores the choice under the key CarInput reads when it applies its controls; a running CarInput
 * is not told.
 */
#include "game/vehicle/ControllSelection.h"

#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {

void ControllSelection::SelectControl(int id) { engine::Prefs::SetInt(Keys::kControl, id); }

void ControllSelection::SetFalse(engine::GameObject* target) {
  if (target) target->SetActive(false);
}

}  // namespace game
