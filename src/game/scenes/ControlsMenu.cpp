/*
 * Shows the bindings and device settings held by Bindings and lets the player change them.
 * Callbacks registered in Start and the keys read in Update store a change there, and Refresh then
 * redraws the boxes, sliders and labels from the stored values. BeginCapture arms a wait for one
 * box; from the next frame on, Update hands input to ReadCapture, which cancels, clears or passes
 * a press to TakeInput. With no capture running, Update drives a row and column highlight through
 * Navigate instead.
 */
#include "game/scenes/ControlsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

// Indexed by BindSlot. These names follow the dot in a box argument such as "Accelerate.key",
// while kCellSuffix builds the page element's name, "AccelerateKey".
constexpr std::array<const char*, kSlotCount> kSlotNames = {"key", "key2", "pad", "pad2"};
constexpr std::array<const char*, kSlotCount> kCellSuffix = {"Key", "Key2", "Pad", "Pad2"};
// Must stay in the order of Bindings::Settings(), because one index is used for both.
constexpr std::array<const char*, 4> kSettingNames = {"KeyboardSteer", "PadSteer", "PadDeadZone", "TiltSteer"};
// Rows of the highlight: the actions, then each slider, then the two buttons.
constexpr int kSliderRow = kActionCount;
// The 4 is the length of kSettingNames. Both buttons share this single row.
constexpr int kButtonRow = kActionCount + 4;
// A stick or trigger counts as moved for a new binding past this much travel.
constexpr float kCaptureTravel = 0.6f;

// Two decimals, so 0.5 gives "0.50"; snprintf cuts anything too long for the buffer.
std::string Number(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

}  // namespace

UiPage* ControlsMenu::Page() const { return page_.get(); }

void ControlsMenu::Start() {
  UiPage* page = UiPage::Of(world(), kPageName);
  if (!page) return;  // the loader logged why
  page_ = page;
  page->OnArg("Rebind", [this](const std::string& box) { BeginCapture(box); });
  page->On("ResetControls", [this] {
    Bindings::ResetAll();
    capturing_ = false;
    Refresh();
    Say("Every control is back to its default");
  });
  page->On("CloseControls", [this] { Close(); });
  page->OnEvent("Setting", [this](const UiEvent& e) {
    for (size_t i = 0; i < kSettingNames.size(); ++i) {
      // The stored value is what counts: the Refresh below sets the slider from it, not from the
      // value sent.
      if (e.arg == kSettingNames[i]) Bindings::Set(*Bindings::Settings()[i], e.value);
    }
    Refresh();
  });
  Refresh();
}

bool ControlsMenu::isOpen() const {
  UiPage* page = Page();
  return page && page->gameObject()->activeInHierarchy();
}

bool ControlsMenu::ownsFrame() const { return isOpen() || closedFrame_ == world().time().frameCount; }

void ControlsMenu::Open() {
  UiPage* page = Page();
  if (!page) return;
  if (auto* back = returnTo.get()) back->SetActive(false);
  page->gameObject()->SetActive(true);
  capturing_ = false;
  // No highlight yet, so the first arrow press lands on the first box instead of moving away from
  // it.
  row_ = -1;
  Refresh();
  Say("Click a box, then press the new key or pad button");
}

void ControlsMenu::Close() {
  UiPage* page = Page();
  // A second call stops here, so it neither shows returnTo again nor stamps a new closedFrame_.
  if (!page || !isOpen()) return;
  capturing_ = false;
  page->gameObject()->SetActive(false);
  closedFrame_ = world().time().frameCount;
  if (auto* ui = world().GetSystem<engine::UISystem>()) ui->SetFocus(nullptr);
  if (auto* back = returnTo.get()) back->SetActive(true);
}

void ControlsMenu::Say(const std::string& text) {
  if (UiPage* page = Page()) {
    if (auto* t = page->Find<engine::Text>("ControlsMessage")) t->setText(text);
  }
}

// The help text lives outside the page, so it is updated before the page is looked up.
void ControlsMenu::Refresh() {
  if (auto* h = help.get()) h->setText(Bindings::KeyHelp());
  UiPage* page = Page();
  if (!page) return;
  for (const auto& info : Bindings::Actions()) {
    for (int s = 0; s < kSlotCount; ++s) {
      auto slot = static_cast<BindSlot>(s);
      engine::GameObject* cell = page->Element(std::string(info.name) + kCellSuffix[static_cast<size_t>(s)]);
      if (!cell) continue;
      auto* label = cell->GetComponentInChildren<engine::Text>(true);
      if (!label) continue;
      const bool waiting = capturing_ && captureAction_ == info.action && captureSlot_ == slot;
      // The box being captured shows dots until TakeInput, a cancel or a clear ends the wait and
      // refreshes.
      label->setText(waiting ? "..." : Bindings::Display(Bindings::Get(info.action, slot), Bindings::IsPadSlot(slot)));
    }
  }
  for (size_t i = 0; i < kSettingNames.size(); ++i) {
    const Bindings::Setting& setting = *Bindings::Settings()[i];
    const float v = Bindings::Get(setting);
    if (auto* slider = page->Find<engine::Slider>(std::string(kSettingNames[i]) + "Slider")) {
      // The limits go in before the value, so the value is not measured against an old range. It
      // is set without notifying because the "Setting" handler calls Refresh itself.
      slider->setMinValue(setting.min);
      slider->setMaxValue(setting.max);
      slider->SetValueWithoutNotify(v);
    }
    if (auto* label = page->Find<engine::Text>(std::string(kSettingNames[i]) + "Label")) {
      label->setText(std::string(setting.label) + "  " + Number(v));
    }
  }
}

// Splits at the first dot. Without a dot, or when the action or slot is unknown, nothing changes
// and a capture already running goes on.
void ControlsMenu::BeginCapture(const std::string& box) {
  const auto dot = box.find('.');
  if (dot == std::string::npos) return;
  const std::string action = box.substr(0, dot);
  const std::string slot = box.substr(dot + 1);
  for (const auto& info : Bindings::Actions()) {
    if (action != info.name) continue;
    for (int s = 0; s < kSlotCount; ++s) {
      if (slot != kSlotNames[static_cast<size_t>(s)]) continue;
      capturing_ = true;
      captureAction_ = info.action;
      captureSlot_ = static_cast<BindSlot>(s);
      captureFrame_ = world().time().frameCount;
      if (auto* input = engine::Input::Of(world())) {
        const auto& axes = engine::KeyNames::controllerAxes();
        for (size_t a = 0; a < axes.size() && a < axesAtStart_.size(); ++a) {
          // Notes where each axis stands now, so ReadCapture can tell a stick moved for this
          // binding from one already held over.
          axesAtStart_[a] = input->GetControllerAxis(axes[a], 0);
        }
      }
      Refresh();
      Say(std::string(Bindings::IsPadSlot(captureSlot_) ? "Press the pad button or move the stick" : "Press the new key") +
          " for " + info.label + "   (Esc cancels, Delete clears)");
      return;
    }
  }
}

void ControlsMenu::TakeInput(const std::string& input) {
  if (!capturing_) return;
  // Cleared before Refresh, or the box would still show dots. A refused input ends the capture
  // too, and the box must be chosen again.
  capturing_ = false;
  auto r = Bindings::Set(captureAction_, captureSlot_, input);
  Refresh();
  Say(r.ok ? r.message : "Refused: " + r.message);
}

void ControlsMenu::ReadCapture() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  // The press that chose the box (Enter, a pad's A) is not its new binding.
  if (world().time().frameCount == captureFrame_) return;
  // Escape, Delete and Backspace are tested for pad boxes as well, so a keyboard can cancel or
  // clear them. For key boxes this means those three cannot be bound by pressing them here. Other
  // keys are ignored while a pad box waits.
  for (const std::string& key : input->keysDown()) {
    if (key == "escape") {
      capturing_ = false;
      Refresh();
      Say("Nothing changed");
      return;
    }
    if (key == "delete" || key == "backspace") {
      capturing_ = false;
      Bindings::Clear(captureAction_, captureSlot_);
      Refresh();
      Say(std::string("Cleared a box of ") + Bindings::Info(captureAction_).label);
      return;
    }
    if (!Bindings::IsPadSlot(captureSlot_)) {
      TakeInput(key);
      return;
    }
  }
  if (!Bindings::IsPadSlot(captureSlot_)) return;
  for (const std::string& button : input->controllerButtonsDown(0)) {
    TakeInput(button);
    return;
  }
  const auto& axes = engine::KeyNames::controllerAxes();
  for (size_t a = 0; a < axes.size() && a < axesAtStart_.size(); ++a) {
    const float v = input->GetControllerAxis(axes[a], 0);
    // An axis going from 0.1 to 0.7 is taken; one that began at 0.8 is skipped for the whole
    // capture.
    if (std::abs(v) < kCaptureTravel || std::abs(axesAtStart_[a]) >= kCaptureTravel) continue;
    // Triggers are stored by bare name, while a stick axis needs its direction: a reading of -0.7
    // adds "-".
    const bool trigger = axes[a] == "lefttrigger" || axes[a] == "righttrigger";
    TakeInput(trigger ? axes[a] : axes[a] + (v < 0.f ? "-" : "+"));
    return;
  }
}

// Columns matter only for actions and buttons: on the button row, 0 and 1 give reset, 2 and 3 give
// close. Slider rows ignore the column.
std::string ControlsMenu::CellName(int row, int col) const {
  if (row < kSliderRow) {
    return std::string(Bindings::Actions()[static_cast<size_t>(row)].name) + kCellSuffix[static_cast<size_t>(col)];
  }
  if (row < kButtonRow) return std::string(kSettingNames[static_cast<size_t>(row - kSliderRow)]) + "Slider";
  return col < 2 ? "ControlsResetButton" : "ControlsCloseButton";
}

void ControlsMenu::Navigate(int dx, int dy) {
  UiPage* page = Page();
  auto* ui = world().GetSystem<engine::UISystem>();
  if (!page || !ui) return;
  if (row_ < 0) {
    row_ = 0;
    col_ = 0;
  } else if (row_ >= kSliderRow && row_ < kButtonRow && dx != 0) {
    // Left and right change the highlighted setting by its step.
    const Bindings::Setting& s = *Bindings::Settings()[static_cast<size_t>(row_ - kSliderRow)];
    Bindings::Set(s, Bindings::Get(s) + static_cast<float>(dx) * s.step);
    Refresh();
    return;
  } else {
    // Clamped rather than wrapped, so up on the first row stays there. The column is kept across
    // slider rows and applies again on the rows beyond.
    row_ = std::clamp(row_ + dy, 0, kButtonRow);
    col_ = std::clamp(col_ + dx, 0, kSlotCount - 1);
  }
  if (auto* o = page->Element(CellName(row_, col_))) {
    ui->SetFocus(o->GetComponent<engine::Selectable>());
    if (row_ >= kSliderRow && row_ < kButtonRow) {
      Say(std::string(Bindings::Settings()[static_cast<size_t>(row_ - kSliderRow)]->label) + ": left and right change it");
    }
  }
}

void ControlsMenu::Update() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  // Read before the open test, so the reader follows input in frames when the page is hidden too.
  reader_.Read(*input);
  if (!isOpen()) return;
  if (capturing_) {
    ReadCapture();
    // Returning here keeps the Escape that cancels a capture from also closing the page.
    return;
  }
  // Reached only if the page was closed and opened again within one frame; the press that closed
  // it must not act twice.
  if (world().time().frameCount == closedFrame_) return;
  const bool pad = input->controllerConnected(0);
  auto padDown = [&](const char* b) { return pad && input->GetControllerButtonDown(b, 0); };
  if (reader_.pressed(Action::Pause) || padDown("b")) {
    Close();
    return;
  }
  if (input->GetKeyDown("up") || padDown("dpup")) Navigate(0, -1);
  if (input->GetKeyDown("down") || padDown("dpdown")) Navigate(0, 1);
  if (input->GetKeyDown("left") || padDown("dpleft")) Navigate(-1, 0);
  if (input->GetKeyDown("right") || padDown("dpright")) Navigate(1, 0);
  if (padDown("a")) {
    if (auto* ui = world().GetSystem<engine::UISystem>()) {
      if (auto* f = ui->focused(); f && f->IsInteractable()) f->Submit();
    }
  }
}

}  // namespace game
