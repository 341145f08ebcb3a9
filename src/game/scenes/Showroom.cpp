/*
 * Builds the garage's showroom object and ties it to its pages. Build puts CarSelect, the shops
 * and the plate picker on one object and adds ShowroomHud last. The HUD's Awake then finds those
 * neighbours with GetComponent, fills their page fields and registers the page actions. Presses
 * travel from the page through a lambda to CarSelect or a shop, with a control's word turned into
 * a number on the way.
 */
#include "game/scenes/Showroom.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/garage/CarLoader.h"
#include "game/garage/PlateLoader.h"
#include "game/garage/PlatePicker.h"
#include "game/garage/CarSelect.h"
#include "game/garage/ColorLoader.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/RingSport.h"
#include "game/ui/UiPage.h"
#include "game/vehicle/VehicleCatalogue.h"

namespace game {

namespace {

// A control's word as a number; -1 (refused by every shop) for anything else.
int Number(const std::string& word) {
  // stoi throws when the word has no leading number or one too big for int. It also stops quietly
  // at the first odd character, so "3x" gives 3 with used at 1, and the size check turns that into
  // -1.
  try {
    size_t used = 0;
    const int n = std::stoi(word, &used);
    return used == word.size() ? n : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

std::string Showroom::LevelOf(VehicleType type) {
  switch (type) {
    case VehicleType::Bus:
      return "BusLevel";
    case VehicleType::Truck:
      return "TruckLevel";
    // Cars land here, as does a type with no level of its own.
    default:
      return "MainLevel";
  }
}

CarSelect* Showroom::Build(engine::World& world, const ShowroomSetup& setup) {
  engine::World::BuildScope scope(world);
  engine::GameObject* root = world.CreateGameObject("CarSelect");
  auto* select = root->AddComponent<CarSelect>();
  select->vType = setup.type;
  const VehicleCatalogue& catalogue = VehicleCatalogue::Get();
  // Each template is passed to the callback, which fits its plate.
  select->cars = CarLoader::Templates(
      catalogue, [](engine::GameObject& car, const CatalogueEntry&) { PlateLoader::FitOn(car); }, setup.type);
  // Prices are stored by position, in the catalogue's order for this class, with no name beside
  // them.
  for (const CatalogueEntry& e : catalogue.Entries(setup.type)) select->Values.push_back(e.price);
  select->point = setup.point;
  // Day and night fall back separately: a Bus setup with only levelDay set still gets "BusLevel"
  // at night.
  select->LevelNameDay = setup.levelDay.empty() ? LevelOf(setup.type) : setup.levelDay;
  select->LevelNameNight = setup.levelNight.empty() ? LevelOf(setup.type) : setup.levelNight;
  // For buses and trucks no RingSport is added, and its absence is what tells the HUD to hide the
  // rim panel.
  if (setup.type == VehicleType::Car) {
    auto* rims = root->AddComponent<RingSport>();
    rims->ringPrice.assign(std::begin(kRimPrices), std::end(kRimPrices));
    select->ringSport = rims;
  }
  auto* paint = root->AddComponent<ColorPicker>();
  paint->vehicleType = setup.type;
  select->colorPicker = paint;
  root->AddComponent<PlatePicker>();
  root->AddComponent<ShowroomHud>();
  return select;
}

// Each page is looked up on its own and skipped if absent, so a scene without one of them still
// gets the other wired.
void ShowroomHud::Awake() {
  auto* select = GetComponent<CarSelect>();
  if (!select) return;
  engine::Ref<CarSelect> ref(select);
  // Wraps a CarSelect method as a handler that does nothing once the showroom is gone.
  auto on = [ref](void (CarSelect::*fn)()) {
    return [ref, fn] {
      if (auto* s = ref.get()) (s->*fn)();
    };
  };
  auto* rims = GetComponent<RingSport>();
  auto* paint = GetComponent<ColorPicker>();
  if (UiPage* page = UiPage::Of(world(), "ShowroomPage")) {
    select->TotalScore = page->Find<engine::Text>("ShowroomCoinsText");
    select->CarValue = page->Find<engine::Text>("ShowroomPriceText");
    select->CarName = page->Find<engine::Text>("ShowroomNameText");
    select->Lock = page->Element("ShowroomLockIcon");
    select->PriceIcon = page->Element("ShowroomPriceIcon");
    select->Buy = page->Element("ShowroomBuyButton");
    select->Select = page->Element("ShowroomDriveButton");
    select->Loading = page->Element("ShowroomLoading");
    page->On("NextCar", on(&CarSelect::NextCar));
    page->On("PrevCar", on(&CarSelect::PrevCar));
    page->On("BuyCar", on(&CarSelect::BuyCar));
    page->On("SelectCar", on(&CarSelect::SelectCar));
    page->On("OpenPlates", [this] {
      if (auto* p = GetComponent<PlatePicker>()) p->Open();
    });
    if (rims) {
      engine::Ref<RingSport> shop(rims);
      // Copies the label found above, so it has to come after TotalScore is set.
      rims->ScoreText = select->TotalScore;
      // Lets the rim shop have CarSelect redraw the coins.
      rims->onCoinsChanged = on(&CarSelect::ShowCoins);
      // Runs over styles 0 to 3, so style 2 pairs "ShowroomRimLock2" with "ShowroomRimPrice2". An
      // entry is added at every step, which keeps the list index equal to the style.
      for (int i = 0; i < static_cast<int>(std::size(Showroom::kRimPrices)); ++i) {
        const std::string n = std::to_string(i);
        rims->ringLocks.emplace_back(page->Element("ShowroomRimLock" + n));
        rims->ringPriceTexts.emplace_back(page->Find<engine::Text>("ShowroomRimPrice" + n));
      }
      page->OnArg("SelectRing", [shop](const std::string& word) {
        if (auto* s = shop.get()) s->SelectRing(Number(word));
      });
    } else {
      // Only cars change rims.
      if (auto* panel = page->Element("ShowroomRimPanel")) panel->SetActive(false);
      // The action keeps a handler for the other classes too; it ignores the word.
      page->OnArg("SelectRing", [](const std::string&) {});
    }
    if (paint) {
      engine::Ref<ColorPicker> shop(paint);
      // The swatch's index is the colour number, and SetColor takes the same kind of number from
      // the page.
      for (int i = 0; i < ColorLoader::kColours; ++i) {
        paint->swatches.emplace_back(page->Find<engine::Graphic>("ShowroomSwatch" + std::to_string(i)));
      }
      page->OnArg("SetColor", [shop](const std::string& word) {
        if (auto* s = shop.get()) s->SetColor(Number(word));
      });
    }
  }
  if (UiPage* page = UiPage::Of(world(), "ShowroomShortPage")) {
    engine::Ref<engine::GameObject> pageObject(page->gameObject());
    // CarSelect and the rim shop share this one page object, and CloseShort hides it without
    // destroying it, so both can show it again.
    select->Shop = page->gameObject();
    if (rims) rims->Shop = page->gameObject();
    page->On("CloseShort", [pageObject] {
      if (auto* p = pageObject.get()) p->SetActive(false);
    });
  }
}

}  // namespace game
