#include "game/scenes/BestTimeLabel.h"

#include "engine/ui/Text.h"
#include "game/level/ParkingManager.h"

namespace game {

void BestTimeLabel::Update() {
  engine::Text* text = label.get();
  if (!text) text = GetComponent<engine::Text>();
  auto* parking = ParkingManager::instance.get();
  if (text && parking) text->setText(parking->ReadBestTime());
}

}  // namespace game
