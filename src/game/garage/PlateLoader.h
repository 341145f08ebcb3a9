#pragma once
// Puts a picture of the plate folder on a vehicle's plates: the file at `FileIndex` of the
// folder's listing (by name), on the own material of each target's renderer, so no other
// vehicle sharing the material changes. Leaves the plates as they are when the folder is
// missing, the index is outside the listing or the picture cannot be read.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ImageFile.h"

namespace game {

class PlateLoader : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target1;
  engine::Ref<engine::GameObject> target2;
  int FileIndex = 0;
  std::string path;  // the plate folder; the stored one when left empty

  // A loader on `holder` for the player's stored plate ("PlateIndex") on those plates.
  static PlateLoader* Fit(engine::GameObject& holder, engine::GameObject* front, engine::GameObject* back);
  // The same on a built vehicle's own plates (VehicleFactory::FindPlates); nullptr when it
  // has none.
  static PlateLoader* FitOn(engine::GameObject& vehicle);

  void Start() override;
  void OnEnable() override;
  // Another picture on the plates (a garage's plate choice): the plates go back to plain
  // first, and stay so when `index` is outside the listing. A loader whose vehicle is hidden
  // now does so when it is shown again.
  void Show(int index);
  bool settled() const { return settled_; }
  // The file name of the picture on the plates, or "" while they are plain.
  const std::string& shown() const { return shown_; }

 private:
  engine::Routine Load(int generation);
  void Plain();
  std::shared_ptr<engine::TextureRequest> request_;
  int generation_ = 0;
  bool showWhenEnabled_ = false;
  std::string shown_;
  bool settled_ = false;
  bool changed_ = false;                 // a picture was put on the plates
  glm::vec4 plainColour_{1.f};           // the plates' own colour before that
};

}  // namespace game
