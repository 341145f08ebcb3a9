/*
 * Steps through the templates of one vehicle class, keeps a single turning copy on show, and
 * handles buying a vehicle and loading the level to drive it in. Start, NextCar and PrevCar settle
 * ID and then call Show, which replaces the copy, hands its parts to the rim and paint shops and
 * refreshes the name and buttons. BuyCar changes ownership and coins without rebuilding the copy.
 * ID and tempG are the state these methods share, while the catalogue decides what is owned.
 */
#include "game/garage/CarSelect.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/garage/CarRings.h"
#include "game/garage/ColorLoader.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/RingSport.h"
#include "game/state/FirstRun.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/EasySuspension.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/TrailerHitch.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace game {

void CarSelect::Start() {
  // A save the start scene has not set up yet (the showroom opened first) gets the first-run
  // defaults, the first vehicle of every class among them; a set-up save is left alone.
  FirstRun::Apply();
  const std::string key = Keys::SelectedVehicle(vType);
  // A class with no preference key, or with nothing stored under it, opens on vehicle 0.
  const int stored = key.empty() ? 0 : engine::Prefs::GetInt(key, 0);
  ID = stored;
  if (ID < 0 || static_cast<size_t>(ID) >= cars.size()) {
    if (!cars.empty()) {
      engine::Log::Info("CarSelect: stored " + key + " " + std::to_string(stored) + " is not one of the " +
                        std::to_string(cars.size()) + " vehicles here; showing vehicle 0");
    }
    ID = 0;
  }
  Show();
  ShowCoins();
}

// A body 6 long gives a front of 3 and a tail of -3. With hitch points at -2 on the truck and 4 on
// a trailer 10 long, the trailer ends at -2 - 4 - 5 = -11, so the span is -11 to 3.
glm::vec2 CarSelect::RigSpan(const VehicleTuning& t) {
  const float front = t.body.size.z * 0.5f;
  float tail = -front;
  if (t.trailer) {
    const TrailerTuning& tr = *t.trailer;
    tail = std::min(tail, tr.hitchOnTruck.z - tr.hitchOnTrailer.z - tr.body.size.z * 0.5f);
  }
  return {tail, front};
}

void CarSelect::Update() {
  if (auto* copy = tempG.get()) {
    // About the display point: a truck turns with its trailer round the rig's middle.
    const engine::GameObject* p = point.get();
    const glm::vec3 pivot = p ? p->transform()->position() : copy->transform()->position();
    // Unscaled time keeps the turn at the same pace when the game's clock is slowed or stopped; 12
    // degrees a second is a full turn in 30 seconds.
    copy->transform()->RotateAround(pivot, {0.f, 1.f, 0.f}, degreesPerSecond * world().time().unscaledDeltaTime);
  }
}

void CarSelect::NextCar() {
  // Stops at the last template instead of wrapping round. With no templates the limit is -1, so ID
  // stays 0.
  if (ID < static_cast<int>(cars.size()) - 1) ++ID;
  Show();
}

void CarSelect::PrevCar() {
  if (ID >= 1) --ID;
  Show();
}

// -1 stands for not for sale, so a price of 0 is still a price and can be bought.
int CarSelect::Price(int id) const {
  return id >= 0 && static_cast<size_t>(id) < Values.size() ? Values[static_cast<size_t>(id)] : -1;
}

bool CarSelect::ownedShown() const { return VehicleCatalogue::Get().IsOwned(vType, ID); }

void CarSelect::ShowCoins() {
  if (auto* t = TotalScore.get()) t->setText(std::to_string(GameData::GetCoins()));
}

void CarSelect::RefreshLock() {
  const bool owned = ownedShown();
  if (Lock) Lock->SetActive(!owned);
  if (Buy) Buy->SetActive(!owned && Price(ID) >= 0);
  if (Select) Select->SetActive(owned);
  if (PriceIcon) PriceIcon->SetActive(!owned);
  if (auto* t = CarValue.get()) {
    const int price = Price(ID);
    t->setText(owned ? "OWNED" : price >= 0 ? std::to_string(price) : "NOT FOR SALE");
  }
}

void CarSelect::MakeShowpiece(engine::GameObject& copy) {
  // A vehicle to look at: nothing drives, sounds, lays marks or falls. A trailer rides on its
  // truck, so it turns and goes with it.
  if (auto* hitch = copy.GetComponent<TrailerHitch>()) {
    // Done before the searches below, so that they reach the trailer's bodies and components as
    // children of the copy.
    if (auto* trailer = hitch->trailer.get()) trailer->transform()->SetParent(copy.transform(), true);
  }
  for (auto* body : copy.GetComponentsInChildren<engine::RigidBody>()) body->setKinematic(true);
  for (auto* c : copy.GetComponentsInChildren<CarController>()) c->setEnabled(false);
  for (auto* c : copy.GetComponentsInChildren<CarAudio>()) c->setEnabled(false);
  for (auto* c : copy.GetComponentsInChildren<EasySuspension>()) c->setEnabled(false);
  for (auto* c : copy.GetComponentsInChildren<SkidMarks>()) c->setEnabled(false);
  for (auto* c : copy.GetComponentsInChildren<Trailer>()) c->setEnabled(false);
  for (auto* t : copy.transform()->children()) {
    if (t->gameObject()->CompareTag("Helper")) t->gameObject()->SetActive(false);
  }
}

void CarSelect::Show() {
  // Only an owned vehicle becomes the class's choice; a locked one is only looked at.
  if (ownedShown()) VehicleCatalogue::Get().Select(vType, ID);
  if (auto* old = tempG.get()) world().Destroy(old);
  tempG = {};
  // An empty template leaves the point bare. The code below still runs, with a null copy, so the
  // shops are not left holding the previous vehicle.
  if (static_cast<size_t>(ID) < cars.size() && cars[static_cast<size_t>(ID)]) {
    glm::vec3 at(0.f);
    glm::quat facing(1.f, 0.f, 0.f, 0.f);
    if (auto* p = point.get()) {
      at = p->transform()->position();
      facing = p->transform()->rotation();
    }
    // The rig's middle over the point (a truck's trailer reaches far behind its cab).
    const float scale = vType == VehicleType::Car && isScale ? displayScale : 1.f;
    const auto& catalogue = VehicleCatalogue::Get();
    if (catalogue.Has(vType, ID)) {
      const glm::vec2 span = RigSpan(catalogue.Entry(vType, ID).tuning);
      // The span is unscaled but the copy is enlarged about its root, so the shift is scaled as
      // well. At scale 1 a span of -11 to 3 has its middle at -4, which puts the root 4 ahead of
      // the point.
      at -= facing * glm::vec3(0.f, 0.f, (span.x + span.y) * 0.5f * scale);
    }
    engine::GameObject* copy = cars[static_cast<size_t>(ID)].Instantiate(world(), at, facing);
    MakeShowpiece(*copy);
    if (scale != 1.f) copy->transform()->setLocalScale(glm::vec3(scale));
    tempG = copy;
  }
  engine::GameObject* copy = tempG.get();
  if (auto* rims = ringSport.get()) {
    rims->carID = ID;
    rims->carRings = copy ? copy->GetComponent<CarRings>() : nullptr;
    rims->LoadRings();
  }
  if (auto* paint = colorPicker.get()) paint->Show(ID, copy ? copy->GetComponent<ColorLoader>() : nullptr);
  if (auto* t = CarName.get()) {
    const auto& catalogue = VehicleCatalogue::Get();
    t->setText(catalogue.Has(vType, ID) ? catalogue.Entry(vType, ID).name : "");
  }
  RefreshLock();
}

void CarSelect::BuyCar() {
  if (ownedShown()) return;  // paid for already: nothing is charged twice
  const int price = Price(ID);
  if (price < 0 || !VehicleCatalogue::Get().Has(vType, ID)) return;
  const int coins = GameData::GetCoins();
  // Coins equal to the price are enough: 300 coins and a price of 300 leave 0. With fewer, the
  // shop opens and neither coins nor ownership change.
  if (coins < price) {
    if (Shop) Shop->SetActive(true);
    return;
  }
  VehicleCatalogue::Get().MarkOwned(vType, ID);
  GameData::SetCoins(coins - price);
  // Show passed over this while the vehicle was locked and is not run again here, so the purchase
  // makes the vehicle the class's choice itself.
  VehicleCatalogue::Get().Select(vType, ID);
  ShowCoins();
  RefreshLock();
}

void CarSelect::SelectCar() {
  if (!ownedShown()) return;
  VehicleCatalogue::Get().Select(vType, ID);
  const bool night = engine::Prefs::GetInt(Keys::kNightMode, 0) == Keys::kYes;
  const std::string& scene = night ? LevelNameNight : LevelNameDay;
  // Checked before the loading screen comes up, so a wrong scene name leaves the player in the
  // showroom.
  if (!world().HasScene(scene)) {
    engine::Log::Error("CarSelect: there is no scene '" + scene + "' to drive in");
    return;
  }
  if (Loading) Loading->SetActive(true);
  world().LoadScene(scene);
}

}  // namespace game
