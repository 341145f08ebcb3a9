#pragma once
// Puts a picture of the plate folder on a vehicle's plates: the file at `FileIndex` of the
// folder's listing (by name), on the own material of each target's renderer, so no other
// vehicle sharing the material changes. Leaves the plates as they are when the folder is
// missing, the index is outside the listing or the picture cannot be read.
#include <memory>
#include <string>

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

  void Start() override;
  bool settled() const { return settled_; }

 private:
  engine::Routine Load();
  std::shared_ptr<engine::TextureRequest> request_;
  bool settled_ = false;
};

}  // namespace game
