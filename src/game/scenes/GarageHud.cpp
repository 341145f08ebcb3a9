/*
 * Binds the garage's pages to the components beside it and moves between a home view and one open
 * station page at a time. Awake looks the pages up by name, sorts them into home pages and
 * closable stations, and registers the actions that lead to Open and Close. Those two keep page
 * visibility, the open page's name and the camera's station in step. Update turns Escape and pad
 * presses into Back, which closes the open page or, at home, loads the main menu.
 */
#include "game/scenes/GarageHud.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/garage/PlatePicker.h"
#include "game/level/LevelSelect.h"
#include "game/menu/GarageCamera.h"
#include "game/menu/MainMenu.h"
#include "game/scenes/GarageSceneBuilder.h"
#include "game/scenes/MenuSceneBuilder.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {
// Home: the garage's own controls over the showroom's.
constexpr const char* kHomePages[] = {"GaragePage", "ShowroomPage"};
constexpr const char* kLevelPage = "LevelSelectPage";
}  // namespace

void GarageHud::Awake() {
  engine::World& w = world();
  engine::Ref<GarageHud> self(this);
  auto* menu = GetComponent<MainMenu>();
  if (UiPage* loading = UiPage::Of(w, "LoadingPage"); loading && menu) menu->Loading = loading->gameObject();

  // Every page a garage holds answers the garage's own actions.
  std::vector<std::pair<std::string, int>> pages;
  for (const GaragePage& p : GarageSceneBuilder::kPages) pages.emplace_back(p.page, p.station);
  for (const GaragePage& p : GarageSceneBuilder::kStationPages) pages.emplace_back(p.page, p.station);
  pages.emplace_back(kLevelPage, GarageSceneBuilder::kLevelStation);
  for (const auto& [name, station] : pages) {
    UiPage* page = UiPage::Of(w, name);
    if (!page) continue;
    const bool home = std::find(std::begin(kHomePages), std::end(kHomePages), name) != std::end(kHomePages);
    if (home) {
      home_.emplace_back(page->gameObject());
    } else if (station >= 0) {
      // Only pages with a station from 0 up are kept here, so Open cannot find a page that has a
      // negative one.
      stations_.push_back({name, station, engine::Ref<engine::GameObject>(page->gameObject())});
      page->gameObject()->SetActive(false);  // closed until opened from home
    }
    // The handlers hold a Ref and test it on each call, because a page may still fire after this
    // component is gone.
    page->OnArg("OpenPage", [self](const std::string& target) {
      if (auto* h = self.get()) h->Open(target);
    });
    page->On("ClosePage", [self] {
      if (auto* h = self.get()) h->Close();
    });
    page->On("NextView", [self] {
      auto* h = self.get();
      if (auto* cam = h ? h->camera.get() : nullptr) cam->NextTarget();
    });
    page->On("LeaveGarage", [self] {
      auto* h = self.get();
      if (auto* m = h ? h->GetComponent<MainMenu>() : nullptr) m->LoadLevel(MenuSceneBuilder::kSceneName);
    });
  }

  if (UiPage* page = UiPage::Of(w, "ShowroomPage")) {
    home_.emplace_back(page->gameObject());
    if (auto* title = page->Find<engine::Text>("ShowroomTitle"); title && kind) title->setText(kind->title);
  }

  if (auto* levels = GetComponent<LevelSelect>()) {
    if (UiPage* page = UiPage::Of(w, kLevelPage)) {
      levels->LevelSelectMenu = page->gameObject();
      // Relies on menu->Loading having been set at the top of Awake, so both components show the
      // same loading page.
      levels->Loading = menu ? menu->Loading : engine::Ref<engine::GameObject>();
      levels->nightMode = page->Find<engine::Toggle>("NightModeToggle");
      levels->Locks.clear();
      levels->bestTime.clear();
      // The elements are numbered from 1 while the lists count from 0: "GarageLevel1Lock" lands in
      // Locks[0].
      for (int i = 1; i <= levels->levelCount; ++i) {
        levels->Locks.emplace_back(page->Element("GarageLevel" + std::to_string(i) + "Lock"));
        levels->bestTime.emplace_back(page->Find<engine::Text>("GarageLevel" + std::to_string(i) + "Time"));
      }
      engine::Ref<LevelSelect> ref(levels);
      page->OnArg("PickLevel", [ref](const std::string& level) {
        auto* l = ref.get();
        if (!l) return;
        // std::stoi throws on text with no leading number or one too large for an int; the press
        // is then logged and dropped.
        try {
          l->LoadLevel(std::stoi(level));
        } catch (const std::exception&) {
          engine::Log::Error("LevelSelect: \"" + level + "\" is not a level number");
        }
      });
      page->OnToggle("NightMode", [ref](bool on) {
        if (auto* l = ref.get()) l->SetNightMode(on);
      });
    }
  }
}

// Looks the page up before changing anything, so an unknown name leaves the present view as it
// was.
void GarageHud::Open(const std::string& page) {
  Station* wanted = nullptr;
  for (Station& s : stations_) {
    if (s.page == page && s.root.get()) wanted = &s;
  }
  if (!wanted) {
    engine::Log::Error("Garage: no page \"" + page + "\" to open");
    return;
  }
  // One pass shows the wanted page and hides the others, so going straight from one station to
  // another needs no Close between.
  for (Station& s : stations_) {
    if (auto* root = s.root.get()) root->SetActive(&s == wanted);
  }
  for (auto& home : home_) {
    if (auto* o = home.get()) o->SetActive(false);
  }
  open_ = page;
  if (auto* cam = camera.get(); cam && wanted->station >= 0) cam->GoTarget(wanted->station);
}

// The return value tells Back whether the press was used up: false means nothing was open and
// nothing changed.
bool GarageHud::Close() {
  if (open_.empty()) return false;
  for (Station& s : stations_) {
    if (auto* root = s.root.get()) root->SetActive(false);
  }
  for (auto& home : home_) {
    if (auto* o = home.get()) o->SetActive(true);
  }
  open_.clear();
  // Update compares this with the current frame, so a press that closed a page here does not also
  // leave the garage.
  closedOnFrame_ = world().time().frameCount;
  if (auto* cam = camera.get()) cam->GoTarget(GarageSceneBuilder::kVehicleStation);
  return true;
}

void GarageHud::Back() {
  if (Close()) return;
  if (auto* m = GetComponent<MainMenu>()) m->LoadLevel(MenuSceneBuilder::kSceneName);
}

void GarageHud::Update() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  // The plate choice takes its own Escape and B.
  if (auto* plates = world().FindObjectOfType<PlatePicker>(); plates && plates->ownsFrame()) return;
  // Pad buttons are read only while controller 0 is connected; Escape works either way.
  const bool pad = input->controllerConnected(0);
  const bool back = input->GetKeyDown("escape") ||
                    (pad && (input->GetControllerButtonDown("b", 0) || input->GetControllerButtonDown("back", 0)));
  // A page's own Escape (a dialog's cancel) may have closed it this frame already: one press
  // goes back one step.
  if (back && closedOnFrame_ != world().time().frameCount) Back();
}

}  // namespace game
