#pragma once
// The garage's plate preview: shows the first picture of the plate folder, making the folder
// when it is missing. With no picture it shows where to put them, in `FolderText`.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ImageLoader : public engine::Component {
 public:
  engine::Ref<engine::Image> Plate;
  std::string path;  // the plate folder; the stored one when left empty
  engine::Ref<engine::Text> FolderText;  // optional: says where pictures go when there are none

  void Start() override;
  // Whether the read has finished (with a picture or without).
  bool settled() const { return settled_; }

 private:
  engine::Routine Load();
  std::shared_ptr<engine::TextureRequest> request_;
  bool settled_ = false;
};

}  // namespace game
