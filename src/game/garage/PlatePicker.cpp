#include "game/garage/PlatePicker.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Image.h"
#include "game/garage/PlateLoader.h"
#include "game/menu/SoundManager.h"
#include "game/state/Keys.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

void Click() {
  if (auto* s = SoundManager::instance.get()) s->OnClick();
}

}  // namespace

void PlatePicker::Start() {
  UiPage* page = UiPage::Of(world(), "PlatePickerPage");
  if (!page) return;  // the page file was refused, and said so
  page_ = engine::Ref<PageTween>(page->tween());
  picture_ = page->Element("PlatePreview");
  count_ = page->Find<engine::Text>("PlateCountText");
  use_ = page->Find<engine::Button>("PlateUseButton");
  prev_ = page->Find<engine::Button>("PlatePrevButton");
  next_ = page->Find<engine::Button>("PlateNextButton");
  back_ = page->Find<engine::Button>("PlateBackButton");
  auto* preview = gameObject()->AddComponent<ImageLoader>();
  if (auto* o = picture_.get()) preview->Plate = o->GetComponent<engine::Image>();
  preview->FolderText = page->Find<engine::Text>("PlateFileText");
  preview->path = path;
  preview->index = engine::Prefs::GetInt(Keys::kPlateIndex, 0);
  preview_ = preview;
  engine::Ref<PlatePicker> self(this);
  page->On("PrevPlate", [self] {
    if (auto* p = self.get()) p->Step(-1);
  });
  page->On("NextPlate", [self] {
    if (auto* p = self.get()) p->Step(1);
  });
  page->On("UsePlate", [self] {
    if (auto* p = self.get()) p->Use();
  });
  page->On("ClosePlates", [self] {
    if (auto* p = self.get()) p->Close();
  });
}

void PlatePicker::Open() {
  auto* preview = preview_.get();
  if (!preview) return;
  Click();
  open_ = true;
  if (auto* p = page_.get()) p->TweenPage();
  // Pictures the player added since are listed; the stored plate shows first.
  preview->Show(engine::Prefs::GetInt(Keys::kPlateIndex, 0));
  Refresh();
  focusPending_ = true;
}

bool PlatePicker::ownsFrame() const { return open_ || closedFrame_ == world().time().frameCount; }

void PlatePicker::Close() {
  if (!open_) return;
  Click();
  open_ = false;
  closedFrame_ = world().time().frameCount;
  if (auto* p = page_.get()) p->DeTweenPage();
}

void PlatePicker::Step(int delta) {
  auto* preview = preview_.get();
  if (!preview || !open_) return;
  const int n = static_cast<int>(preview->pictures().size());
  if (n == 0) return;
  Click();
  preview->Show(((preview->index + delta) % n + n) % n);
  Refresh();
}

void PlatePicker::Use() {
  auto* preview = preview_.get();
  if (!preview || !open_ || preview->pictures().empty()) return;
  const int chosen = preview->index;
  engine::Prefs::SetInt(Keys::kPlateIndex, chosen);
  for (PlateLoader* plates : world().FindObjectsOfType<PlateLoader>(true)) plates->Show(chosen);
  Close();
}

void PlatePicker::Update() {
  if (!open_) return;
  if (auto* input = engine::Input::Of(world())) {
    const bool pad = input->controllerConnected(0);
    if (input->GetKeyDown("escape") ||
        (pad && (input->GetControllerButtonDown("b", 0) || input->GetControllerButtonDown("back", 0)))) {
      Close();
      return;
    }
  }
  Refresh();
  // The keys and pad start on the page's arrow (or, with nothing to step through, its back
  // button), not on the control that opened it, once the page has come in far enough to be
  // reached.
  auto* ui = world().GetSystem<engine::UISystem>();
  auto* preview = preview_.get();
  if (!focusPending_ || !ui || !preview || !preview->settled()) return;
  for (engine::Button* b : {next_.get(), back_.get()}) {
    glm::vec2 at;
    if (b && b->interactable() && ui->Aim(b->gameObject(), engine::UISystem::PointerAim::Click, at)) {
      ui->SetFocus(b);
      focusPending_ = false;
      return;
    }
  }
}

// What the page says follows the preview's read: the count, the picture shown only once it
// has been read, the choice offered only with pictures to choose from.
void PlatePicker::Refresh() {
  auto* preview = preview_.get();
  if (!preview) return;
  const int n = static_cast<int>(preview->pictures().size());
  const bool any = preview->settled() ? n > 0 : true;
  if (auto* t = count_.get()) {
    t->setText(!preview->settled() ? "" : n == 0 ? "NO PICTURES YET"
                                        : "PLATE " + std::to_string(preview->index + 1) + " OF " + std::to_string(n));
  }
  if (auto* o = picture_.get()) o->SetActive(preview->settled() && preview->showing());
  if (auto* b = use_.get()) b->setInteractable(preview->settled() && preview->showing());
  for (auto* b : {prev_.get(), next_.get()}) {
    if (b) b->setInteractable(any && n > 1);
  }
}

}  // namespace game
