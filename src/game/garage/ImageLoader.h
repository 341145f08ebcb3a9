#pragma once
// The garage's plate preview: shows a picture of the plate folder (the first one unless told
// another), making the folder when it is missing. With no picture it shows where to put them,
// in `FolderText`; otherwise the picture's file name, or that it cannot be read.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
  engine::Ref<engine::Text> FolderText;  // optional: the picture's name, or where pictures go
  int index = 0;  // which picture of the listing

  void Start() override;
  // Lists the folder again and shows its picture at `i`, brought within the listing.
  void Show(int i);

  // Whether the last read has finished (with a picture or without).
  bool settled() const { return settled_; }
  // The folder and its pictures as last listed.
  const std::filesystem::path& folder() const { return folder_; }
  const std::vector<std::filesystem::path>& pictures() const { return pictures_; }
  // Whether the picture shown could be read (false while reading and with none).
  bool showing() const { return showing_; }

 private:
  engine::Routine Load(int generation);
  std::shared_ptr<engine::TextureRequest> request_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> pictures_;
  int generation_ = 0;  // a newer Show ends an older read's routine
  bool settled_ = false;
  bool showing_ = false;
};

}  // namespace game
