#pragma once
// Places the car the player chose ("CarID") in a level: a copy of that template at the
// loader's own pose, made when the loader is created so the car exists before anything in
// the scene starts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

namespace game {

class CarLoader : public engine::Component {
 public:
  // Car templates indexed by car id.
  std::vector<engine::Prefab> Car;

  void Awake() override;

  // The copy made, or empty when there was no template to copy.
  engine::GameObject* spawned() const { return spawned_.get(); }
  // The template index used: "CarID", or 0 when the stored id has no template.
  static int ResolveId(int stored, size_t templateCount);

 private:
  engine::Ref<engine::GameObject> spawned_;
};

}  // namespace game
