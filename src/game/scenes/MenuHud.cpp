/*
 * Connects the menu's pages to the components that share its object. Awake finds each page by
 * name, hands its texts, icons and tweens to MenuControl, and binds its named actions to
 * MenuControl, MainMenu, ControlsMenu or PlatePicker; a page that is not found is skipped and the
 * others are still wired. Update then turns Escape, or B or Back on the first controller, into a
 * Cancel unless another page owns the frame. Both need a MenuControl on the same object and do
 * nothing without it.
 */
#include "game/scenes/MenuHud.h"

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "game/ads/ShowConsentForm.h"
#include "game/menu/MainMenu.h"
#include "game/garage/PlatePicker.h"
#include "game/menu/MenuControl.h"
#include "game/scenes/ControlsMenu.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

// Gives an empty ref both for a null page and for a page without a tween.
engine::Ref<PageTween> TweenOf(UiPage* page) { return engine::Ref<PageTween>(page ? page->tween() : nullptr); }

}  // namespace

void MenuHud::Awake() {
  engine::World& w = world();
  auto* menu = GetComponent<MenuControl>();
  if (!menu) return;
  engine::Ref<MenuControl> ref(menu);
  // Makes a click handler from a MenuControl method. It holds a ref and not the raw pointer, so a
  // click that comes after the menu has gone does nothing.
  auto on = [ref](void (MenuControl::*fn)()) {
    return [ref, fn] {
      if (auto* m = ref.get()) (m->*fn)();
    };
  };

  if (UiPage* page = UiPage::Of(w, "MenuPage")) {
    menu->menuPage = TweenOf(page);
    menu->SoundOn = page->Element("SoundOnIcon");
    menu->SoundOff = page->Element("SoundOffIcon");
    page->On("Play", on(&MenuControl::OnPlayBtn));
    page->On("Exit", on(&MenuControl::TweenExit));
    // SetSound takes an argument, which on() cannot pass, so this handler is written out.
    page->On("Sound", [ref] {
      if (auto* m = ref.get()) m->SetSound(1);
    });
    page->On("Rate", on(&MenuControl::ButtonRate));
    page->On("MoreGames", on(&MenuControl::ButtonMoreGames));
    page->On("UnlockCars", on(&MenuControl::TweenUnlockCars));
    page->OnArg("WatchVideo", [ref](const std::string& reward) {
      if (auto* m = ref.get()) m->WatchVideoFor(reward);
    });
    // The privacy button reaches the consent form again (ShowConsentForm wires its click).
    if (auto* privacy = page->Find<engine::Button>("PrivacyButton")) {
      gameObject()->AddComponent<ShowConsentForm>()->_privacyButton = privacy;
    }
    // The garages, one per class, behind the loading page.
    page->OnArg("OpenGarage", [this](const std::string& scene) {
      // The component is looked up at the click, so one added after this Awake is found too.
      if (auto* m = GetComponent<MainMenu>()) m->LoadLevel(scene);
    });
    page->On("OpenControls", [this] {
      if (auto* c = GetComponent<ControlsMenu>()) c->Open();
    });
  }
  if (UiPage* page = UiPage::Of(w, "CarSelectionPage")) {
    menu->carSelectionPage = TweenOf(page);
    menu->coinsToBuyText = page->Find<engine::Text>("CarPriceText");
    menu->coinsToBuyIcon = page->Element("CarPriceIcon");
    menu->CarBuyBtn = page->Element("BuyButton");
    menu->selectButton = page->Element("SelectButton");
    menu->CarUnlockButton = page->Element("CarUnlockNotice");
    menu->CarUnlockText = page->Find<engine::Text>("CarUnlockText");
    menu->carNameText = page->Find<engine::Text>("CarNameText");
    page->On("NextCar", on(&MenuControl::NextCar));
    page->On("PrevCar", on(&MenuControl::PrevCar));
    page->On("Buy", on(&MenuControl::BuyCar));
    page->On("Select", on(&MenuControl::OnCarSelect));
    page->On("Back", on(&MenuControl::BackBtn));
    page->On("OpenPlates", [this] {
      if (auto* p = GetComponent<PlatePicker>()) p->Open();
    });
  }
  if (UiPage* page = UiPage::Of(w, "CoinsPage")) {
    menu->TotalCoinsBtn = page->Element("TotalCoinsBtn");
    menu->currentCoins = page->Find<engine::Text>("TotalCoinsText");
    page->On("OpenStore", on(&MenuControl::TweenStorePage));
  }
  if (UiPage* page = UiPage::Of(w, "LevelSelectionPage")) {
    menu->levelSelectionPage = TweenOf(page);
    // One slot more than there are levels: the loop starts at 1, so a level number is the index
    // and slot 0 stays empty.
    menu->lockImage.assign(MenuControl::kLevelCount + 1, {});
    menu->unlockimage.assign(MenuControl::kLevelCount + 1, {});
    for (int i = 1; i <= MenuControl::kLevelCount; ++i) {
      menu->lockImage[static_cast<size_t>(i)] = page->Element("level" + std::to_string(i));
      menu->unlockimage[static_cast<size_t>(i)] = page->Element("LevelShade" + std::to_string(i));
    }
    page->OnArg("Load", [ref](const std::string& level) {
      auto* m = ref.get();
      if (!m) return;
      try {
        // std::stoi throws on text with no leading number or one too large for int, but reads
        // "12abc" as 12.
        m->Load(std::stoi(level));
      } catch (const std::exception&) {
        m->Load(0);  // not a level number: refused as a locked level is
      }
    });
    page->On("Back", on(&MenuControl::BackBtn));
  }
  if (UiPage* page = UiPage::Of(w, "MenuStorePage")) {
    menu->storePage = TweenOf(page);
    page->On("Coins1", on(&MenuControl::BtnCoins1));
    page->On("Coins2", on(&MenuControl::BtnCoins2));
    page->On("Coins3", on(&MenuControl::BtnCoins3));
    page->OnArg("WatchVideo", [ref](const std::string& reward) {
      if (auto* m = ref.get()) m->WatchVideoFor(reward);
    });
    page->On("Back", on(&MenuControl::BackBtn));
  }
  if (UiPage* page = UiPage::Of(w, "InsufficientPage")) {
    menu->InsufPage = TweenOf(page);
    page->On("OpenStore", on(&MenuControl::TweenStorePage));
    page->On("Back", on(&MenuControl::BackBtn));
  }
  if (UiPage* page = UiPage::Of(w, "ExitPage")) {
    menu->exitPage = TweenOf(page);
    page->On("ExitYes", on(&MenuControl::ButtonYes));
    page->On("ExitNo", on(&MenuControl::ButtonNo));
  }
  if (UiPage* page = UiPage::Of(w, "UnlockCarsPage")) {
    menu->unlockCars = TweenOf(page);
    page->On("UnlockAll", on(&MenuControl::UnlockAll));
    page->On("CloseUnlock", on(&MenuControl::Cancel));
  }
  if (UiPage* page = UiPage::Of(w, "LoadingPage")) {
    menu->loadingPage = TweenOf(page);
    // MainMenu gets the page's object while MenuControl gets its tween and slider, so both work on
    // the same loading page.
    if (auto* leave = GetComponent<MainMenu>()) leave->Loading = page->gameObject();
    menu->slider = page->Find<engine::Slider>("LoadingSlider");
  }
  if (auto* nav = GetComponent<FocusNavigator>()) {
    engine::Ref<ControlsMenu> controls(GetComponent<ControlsMenu>());
    // Worked out anew at each call, so it turns false once the controls page gives up the frame;
    // without a ControlsMenu it is false throughout.
    nav->suspended = [controls] {
      auto* c = controls.get();
      return c && c->ownsFrame();
    };
  }
}

void MenuHud::Update() {
  auto* input = engine::Input::Of(world());
  auto* menu = GetComponent<MenuControl>();
  if (!input || !menu) return;
  // The controls page and the plate choice take their own Escape and B.
  if (auto* c = GetComponent<ControlsMenu>(); c && c->ownsFrame()) return;
  // Returning before the keys are read keeps one press from acting on both that page and the menu
  // behind it.
  if (auto* p = GetComponent<PlatePicker>(); p && p->ownsFrame()) return;
  // The pad's buttons are read only while the first controller is connected; Escape works either
  // way.
  const bool pad = input->controllerConnected(0);
  const bool back = input->GetKeyDown("escape") ||
                    (pad && (input->GetControllerButtonDown("b", 0) || input->GetControllerButtonDown("back", 0)));
  // Several of these pressed in one frame still make a single Cancel.
  if (back) menu->Cancel();
}

}  // namespace game
