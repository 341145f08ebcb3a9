#pragma once
// The rim shop of the car showroom: which rim styles the car on display owns, buying a style
// with coins and fitting an owned one. Every car owns style 0 from the start; styles 1 to 3
// are bought per car ("<car>Ring<style>" = 3) and the fitted one is "<car>RingID". The
// showroom tells the shop which car is on display (carID, carRings) and calls LoadRings.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class CarRings;

class RingSport : public engine::Component {
 public:
  engine::Ref<CarRings> carRings;
  std::vector<int> ringPrice;  // coins per style; style 0 is never charged
  engine::Ref<engine::Text> ScoreText;
  std::vector<engine::Ref<engine::GameObject>> ringLocks;  // lock marker per style
  // Per style: its price while locked, "FITTED" or "OWNED"; optional.
  std::vector<engine::Ref<engine::Text>> ringPriceTexts;
  engine::Ref<engine::GameObject> Shop;
  int carID = 0;
  // Called after coins were spent, so the showroom's balance follows.
  std::function<void()> onCoinsChanged;

  // Fits an owned style, or buys a locked one when the coins reach its price (exactly the
  // price is enough) and fits it; coins short opens Shop. A style outside 0..3 does nothing.
  void SelectRing(int id);
  // Lock markers, then the fitted style on carRings.
  void LoadRings();
  // Lock markers and price texts only.
  void CheakLocks();

  static bool Owns(int carID, int style);
};

}  // namespace game
