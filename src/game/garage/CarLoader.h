#pragma once
// Places the car the player chose in a level: a copy of that car's template at the loader's
// own pose, made when the loader is created so the car exists before anything in the scene
// starts. The templates are the vehicle catalogue's cars, in its order; the choice is the
// catalogue's (the stored "CarID" when that car is owned, else car 0).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace game {

class CarLoader : public engine::Component {
 public:
  // Car templates indexed by catalogue index.
  std::vector<engine::Prefab> Car;

  void Awake() override;

  // The copy made, or empty when there was no template to copy.
  engine::GameObject* spawned() const { return spawned_.get(); }

  // One template per car of the catalogue, built by the vehicle factory; `dress` adds what
  // the scene wants on every copy (cameras, pointers).
  using Dress = std::function<void(engine::GameObject& root, const CatalogueEntry& car)>;
  static std::vector<engine::Prefab> Templates(const VehicleCatalogue& catalogue, Dress dress = {});

 private:
  engine::Ref<engine::GameObject> spawned_;
};

}  // namespace game
