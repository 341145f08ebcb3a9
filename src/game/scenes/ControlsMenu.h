#pragma once
// Drives the controls page (data/ui/controls.json): every action with the keys and pad inputs
// bound to it, a box per binding that waits for the new key or pad input when clicked (Escape
// cancels, Delete clears the box), refusals shown in the page's message line, reset to the
// defaults, and the four device settings as sliders. Mouse and touch click the boxes; the
// keyboard and a pad move a highlight over them (arrows or the d-pad, Enter or A to choose, the
// pause binding or B to go back). Every change goes to the save at once.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/state/Bindings.h"

namespace engine {
class Text;
}

namespace game {

class UiPage;

class ControlsMenu : public engine::Component {
 public:
  static constexpr const char* kPageName = "ControlsPage";
  // The page shown again when this one closes (the settings page in a level); may be empty.
  engine::Ref<engine::GameObject> returnTo;
  // A help line elsewhere that lists the keys in force (the settings page's); may be empty.
  engine::Ref<engine::Text> help;

  void Start() override;
  void Update() override;

  void Open();
  void Close();
  bool isOpen() const;
  bool capturing() const { return capturing_; }
  // True while the page is open and in the frame it closed: the level's own keys leave the
  // frame to it, so one Escape does not close two pages.
  bool ownsFrame() const;
  // Starts waiting for the input of one box ("Accelerate.key").
  void BeginCapture(const std::string& box);
  // Puts an input into the box being captured, as a press would; the message says what came of it.
  void TakeInput(const std::string& input);

 private:
  UiPage* Page() const;
  void Refresh();
  void Say(const std::string& text);
  void Navigate(int dx, int dy);
  std::string CellName(int row, int col) const;
  void ReadCapture();

  engine::Ref<UiPage> page_;
  ActionReader reader_;
  bool capturing_ = false;
  Action captureAction_ = Action::Accelerate;
  BindSlot captureSlot_ = BindSlot::Key;
  int64_t captureFrame_ = -1;
  int64_t closedFrame_ = -1;
  std::array<float, 6> axesAtStart_{};
  int row_ = -1;
  int col_ = 0;
};

}  // namespace game
