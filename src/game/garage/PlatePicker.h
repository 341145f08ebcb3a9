#pragma once
// The garage's plate choice, on the page "PlatePickerPage" (data/ui/plate-picker.json): it
// previews a picture of the plate folder (the one on the plates now, else the first) or, with
// none, says which folder to fill; the arrows step through the pictures and "USE PLATE"
// stores the one shown as "PlateIndex" and puts it on every plate loader of the scene. The
// page's buttons work by pointer, and by keys and pad through the focus; Escape, B or Back
// closes it.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/garage/ImageLoader.h"
#include "game/menu/PageTween.h"

namespace game {

class PlatePicker : public engine::Component {
 public:
  std::string path;  // the plate folder; the stored one when left empty

  void Start() override;
  void Update() override;

  // Shows the page with the folder listed afresh; hides it.
  void Open();
  void Close();
  bool isOpen() const { return open_; }
  // True while the page is open and in the frame it closed: the scene's own Escape and B
  // leave the frame to it, so one press does not close two pages.
  bool ownsFrame() const;
  // The picture `delta` steps on, round the listing.
  void Step(int delta);
  // Stores the picture shown as the plate and puts it on the plates.
  void Use();

  // The listing's index of the picture shown (0 with none).
  int shown() const { return preview_ ? preview_->index : 0; }
  ImageLoader* preview() const { return preview_.get(); }

 private:
  void Refresh();

  engine::Ref<PageTween> page_;
  engine::Ref<ImageLoader> preview_;
  engine::Ref<engine::GameObject> picture_;
  engine::Ref<engine::Text> count_;
  engine::Ref<engine::Button> use_, prev_, next_, back_;
  bool open_ = false;
  bool focusPending_ = false;  // the page's control takes the focus once it can be reached
  int64_t closedFrame_ = -1;
};

}  // namespace game
