/*
 * Sells rim styles for coins and fits them to the car on display. SelectRing charges for a style
 * not yet owned, stores it as fitted and calls LoadRings, which redraws locks and labels through
 * CheakLocks and has the car show its stored style. Ownership is read from Prefs under `carID` at
 * each call, so `carID` must be set first.
 */
#include "game/garage/RingSport.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/garage/CarRings.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"

namespace game {

bool RingSport::Owns(int carID, int style) {
  if (style < 0 || style >= CarRings::kStyles) return false;
  // Style 0 is the rim every car is built with.
  return style == 0 || engine::Prefs::GetInt(Keys::Ring(carID, style), 0) == Keys::kYes;
}

void RingSport::CheakLocks() {
  const int fitted = CarRings::Fitted(carID);
  for (size_t i = 0; i < ringLocks.size(); ++i) {
    if (ringLocks[i]) ringLocks[i]->SetActive(!Owns(carID, static_cast<int>(i)));
  }
  for (size_t i = 0; i < ringPriceTexts.size(); ++i) {
    auto* text = ringPriceTexts[i].get();
    if (!text) continue;
    const int style = static_cast<int>(i);
    // Tested before ownership, so the fitted style reads FITTED rather than OWNED.
    if (style == fitted) {
      text->setText("FITTED");
    } else if (Owns(carID, style)) {
      text->setText("OWNED");
    } else {
      text->setText(i < ringPrice.size() ? std::to_string(ringPrice[i]) : "");
    }
  }
}

void RingSport::LoadRings() {
  CheakLocks();
  if (auto* rings = carRings.get()) rings->ShowStored();
}

void RingSport::SelectRing(int id) {
  if (id < 0 || id >= CarRings::kStyles) {
    engine::Log::Error("RingSport: there is no rim style " + std::to_string(id) + " (styles 0 to " +
                       std::to_string(CarRings::kStyles - 1) + ")");
    return;
  }
  if (!Owns(carID, id)) {
    if (static_cast<size_t>(id) >= ringPrice.size()) {
      engine::Log::Error("RingSport: rim style " + std::to_string(id) + " has no price; it is not sold");
      return;
    }
    const int price = ringPrice[static_cast<size_t>(id)];
    const int coins = GameData::GetCoins();
    // With a price of 500, 500 coins buy the style and leave 0, while 499 open Shop and store
    // nothing.
    if (coins < price) {
      if (Shop) Shop->SetActive(true);
      return;
    }
    GameData::SetCoins(coins - price);
    if (auto* text = ScoreText.get()) text->setText(std::to_string(coins - price));
    engine::Prefs::SetInt(Keys::Ring(carID, id), Keys::kYes);
    // Runs once the balance and ownership are stored, but before the style is recorded as fitted.
    if (onCoinsChanged) onCoinsChanged();
  }
  // Must come before LoadRings, which shows what is stored.
  engine::Prefs::SetInt(Keys::RingID(carID), id);
  LoadRings();
}

}  // namespace game
