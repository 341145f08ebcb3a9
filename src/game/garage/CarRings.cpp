/*
 * Gives each wheel of a car four interchangeable rims and switches between them by activating one
 * style and hiding the rest. Fit runs while the vehicle is being built and fills the four lists,
 * one rim per wheel in each; Awake later passes the stored choice to Show. The lists are reached
 * through styles(), where the position in the array is the style number.
 */
#include "game/garage/CarRings.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleMeshes.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

std::array<std::vector<engine::Ref<engine::GameObject>>*, CarRings::kStyles> CarRings::styles() {
  return {&rings_0, &rings_1, &rings_2, &rings_3};
}

std::array<const std::vector<engine::Ref<engine::GameObject>>*, CarRings::kStyles> CarRings::styles() const {
  return {&rings_0, &rings_1, &rings_2, &rings_3};
}

void CarRings::Awake() { ShowStored(); }

// Unlike ShowStored, which leaves the rims alone on a bad value, this answers with a usable style:
// a stored 7 gives 0.
int CarRings::Fitted(int carID) {
  const int style = engine::Prefs::GetInt(Keys::RingID(carID), 0);
  return style >= 0 && style < kStyles ? style : 0;
}

void CarRings::ShowStored() {
  // A value that is no style changes nothing, so the rims stay as they are.
  Show(engine::Prefs::GetInt(Keys::RingID(carID), 0));
}

bool CarRings::Show(int style) {
  if (style < 0 || style >= kStyles) return false;
  auto all = styles();
  for (int s = 0; s < kStyles; ++s) {
    for (auto& rim : *all[static_cast<size_t>(s)]) {
      if (rim) rim->SetActive(s == style);
    }
  }
  return true;
}

// Each style must be wholly on or wholly off, and just one may be on. Style 2 on at all wheels
// with the rest off gives 2; one style 2 rim hidden makes both flags false and gives -1, as do two
// styles on at once or none.
int CarRings::shown() const {
  auto all = styles();
  int found = -1;
  for (int s = 0; s < kStyles; ++s) {
    const auto& rims = *all[static_cast<size_t>(s)];
    // Without this, an empty list would leave both flags true and count as a style on show.
    if (rims.empty()) return -1;
    bool on = true, off = true;
    for (const auto& rim : rims) {
      if (!rim) return -1;
      on = on && rim->activeSelf();
      off = off && !rim->activeSelf();
    }
    if (!on && !off) return -1;
    if (on) {
      if (found >= 0) return -1;
      found = s;
    }
  }
  return found;
}

CarRings* CarRings::Fit(engine::GameObject& root, const WheelSetupTuning& wheel, int carID) {
  auto* car = root.GetComponent<CarController>();
  if (!car) return nullptr;
  engine::World::BuildScope scope(root.world());
  std::array<std::vector<engine::Ref<engine::GameObject>>, kStyles> rims;
  for (const auto& wheelObject : car->Wheel_Transforms) {
    if (!wheelObject) return nullptr;
    engine::Transform* base = wheelObject->transform()->Find("Rim");
    if (!base) return nullptr;
    auto* baseRenderer = base->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!baseRenderer) return nullptr;
    rims[0].emplace_back(base->gameObject());
    for (int s = 1; s < kStyles; ++s) {
      engine::GameObject* rim =
          root.world().CreateGameObject("Rim" + std::to_string(s), wheelObject->transform());
      // The new rim takes the base rim's local pose under the same wheel, so whichever style is on
      // sits exactly where style 0 does.
      rim->transform()->setLocalPosition(base->localPosition());
      rim->transform()->setLocalRotation(base->localRotation());
      auto* r = rim->AddComponent<engine::MeshRenderer>(VehicleMeshes::Rim(wheel.radius, wheel.width, s));
      r->setSharedMaterial(baseRenderer->sharedMaterial());
      rim->SetActive(false);
      rims[static_cast<size_t>(s)].emplace_back(rim);
    }
  }
  auto* rings = root.AddComponent<CarRings>();
  rings->rings_0 = std::move(rims[0]);
  rings->rings_1 = std::move(rims[1]);
  rings->rings_2 = std::move(rims[2]);
  rings->rings_3 = std::move(rims[3]);
  rings->carID = carID;
  return rings;
}

}  // namespace game
