/*
 * Carries each choice between the save, the page's controls and the parts of the engine it
 * affects. Start goes from the save to the controls, and the setters go the other way: they write
 * the key first, then apply it, then refresh the label. The order matters for the grading and the
 * resolution, whose apply steps take no value and read the stored key instead. The id lookups
 * serve both as label source and as the test of what is offered.
 */
#include "game/menu/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/ResolutionChoice.h"
#include "game/state/Keys.h"

namespace game {

namespace {

struct QualityEntry {
  int id;
  const char* label;
};
constexpr QualityEntry kQualities[] = {{0, "Fastest"}, {3, "Good"}, {5, "Fantastic"}};

bool StoredOn(const char* key) { return engine::Prefs::GetInt(key) == Keys::kYes; }

// Reads the toggle's present state, so it must run after the toggle has flipped. An unset toggle
// leaves the stored value alone.
void StoreSwitch(const engine::Ref<engine::Toggle>& toggle, const char* key) {
  auto* t = toggle.get();
  if (!t) return;
  engine::Prefs::SetInt(key, t->isOn() ? Keys::kYes : 0);
}

// A null label keeps the text already there: ShowResolution(0) changes nothing on the page.
void SetLabel(const engine::Ref<engine::Text>& text, const char* label) {
  if (auto* t = text.get(); t && label) t->setText(label);
}

}  // namespace

const char* Settings::QualityLabel(int id) {
  for (const auto& q : kQualities) {
    if (q.id == id) return q.label;
  }
  return nullptr;
}

const char* Settings::ResolutionLabel(int id) {
  const auto* e = ResolutionChoice::Find(id);
  return e ? e->label : nullptr;
}

void Settings::Start() {
  // Set without notifying, so that showing the saved state does not count as the player changing
  // it.
  if (auto* t = AmbientSound.get()) t->SetIsOnWithoutNotify(StoredOn(Keys::kAmbientSound));
  if (auto* t = Sea.get()) t->SetIsOnWithoutNotify(StoredOn(Keys::kSea));
  if (auto* t = amplifyColor.get()) t->SetIsOnWithoutNotify(StoredOn(Keys::kAmplifyColor));

  // Without a stored choice the label tells the preset the renderer really draws with.
  ShowQuality(engine::Prefs::GetInt(Keys::kQuality, engine::QualitySettings::GetQualityLevel()));

  ShowResolution(ShownResolution());
}

int Settings::ShownResolution() {
  const int stored = engine::Prefs::GetInt(Keys::kResolution);
  if (stored != 0) return stored;
  // Nothing picked (a fresh save, or a window resized by hand since): the offered size the
  // window has, if it has one. Nothing is stored: only a pick is.
  const int w = engine::Screen::fullScreen() ? 0 : engine::Screen::width(), h = engine::Screen::height();
  // In full screen w is 0, which fits no entry, so a display 1080 high is not mistaken for the
  // 1080 window.
  for (const ResolutionChoice::Entry& e : ResolutionChoice::Entries()) {
    if (e.width == w && e.height == h) return e.id;
  }
  return 0;
}

void Settings::Set_AmbientSound() { StoreSwitch(AmbientSound, Keys::kAmbientSound); }

void Settings::Set_Sea() { StoreSwitch(Sea, Keys::kSea); }

void Settings::amplifyColor_Sea() {
  StoreSwitch(amplifyColor, Keys::kAmplifyColor);
  // Must follow the store, since the grading is set from the saved key and not from the toggle.
  ApplyColourGrading(world());
}

void Settings::ApplyColourGrading(engine::World& world) {
  if (auto* render = world.GetSystem<engine::RenderSystem>()) render->setColourGrading(StoredOn(Keys::kAmplifyColor));
}

bool Settings::SetQualityLevel(int id) {
  if (!QualityLabel(id)) {
    engine::Log::Error("Settings: quality " + std::to_string(id) + " is not offered (0, 3 or 5); nothing changed");
    return false;
  }
  engine::Prefs::SetInt(Keys::kQuality, id);
  // The whole preset at once, anti-aliasing included: a desktop renderer rebuilds its
  // buffers within the frame.
  engine::QualitySettings::SetQualityLevel(id, true);
  ShowQuality(id);
  return true;
}

bool Settings::SetResolution(int id) {
  if (!ResolutionLabel(id)) {
    engine::Log::Error("Settings: resolution " + std::to_string(id) + " is not offered (506, 720 or 1080); nothing changed");
    return false;
  }
  // Stored before ApplyStored, which finds the size through this key.
  engine::Prefs::SetInt(Keys::kResolution, id);
  ResolutionChoice::ApplyStored();
  ShowResolution(id);
  return true;
}

void Settings::ShowQuality(int id) { SetLabel(qualityState, QualityLabel(id)); }

void Settings::ShowResolution(int id) { SetLabel(resolutionState, ResolutionLabel(id)); }

}  // namespace game
