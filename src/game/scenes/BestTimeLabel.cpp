/*
 * Rebuilds the best-time line only when the store's serial, its change count or the vehicle type
 * differs from the last values used.
 */
#include "game/scenes/BestTimeLabel.h"

#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/ParkingManager.h"

namespace game {

void BestTimeLabel::Update() {
  engine::Text* text = label.get();
  if (!text) text = GetComponent<engine::Text>();
  auto* parking = ParkingManager::instance.get();
  if (!text || !parking) return;
  const engine::Store& store = engine::Prefs::Current();
  const int type = static_cast<int>(parking->vType);
  if (store.serial() != storeSerial_ || store.changes() != storeChanges_ ||
      type != vehicleType_) {
    line_ = parking->ReadBestTime();
    storeSerial_ = store.serial();
    storeChanges_ = store.changes();
    vehicleType_ = type;
  }
  // Compared on each update, so a text changed elsewhere is set back to this line.
  if (text->text() != line_) text->setText(line_);
}

}  // namespace game
