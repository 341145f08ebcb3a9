/*
 * Connects the settings page to the Settings component on the same object. Awake does all the work
 * once: it hands Settings the page's controls, then registers one handler for each page action.
 * From then on a press runs a small lambda, which plays the click and calls a Settings method. The
 * page and Settings must both exist before Awake runs, as nothing here looks for them again.
 */
#include "game/scenes/SettingsHud.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/camera/FullScreenKey.h"
#include "game/menu/Settings.h"
#include "game/menu/SoundManager.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

// Silent when no SoundManager is alive, so the page works without one.
void Click() {
  if (auto* s = SoundManager::instance.get()) s->OnClick();
}

// A whole decimal number and nothing else.
bool ParseId(const std::string& word, int& id) {
  // from_chars skips no spaces and takes no plus sign. "12" ends at end and passes; "12a" stops at
  // the a and is refused; "-1" passes, so the range is left to the setter.
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, id);
  return !word.empty() && ec == std::errc() && p == end;
}

}  // namespace

void SettingsHud::Awake() {
  auto* settings = GetComponent<Settings>();
  UiPage* page = UiPage::Of(world(), Settings::kPage);
  // Leaves before any handler is registered; the log names Settings first when both are missing.
  if (!settings || !page) {
    engine::Log::Error(std::string("SettingsHud: ") + (settings ? "no page " : "no Settings beside the page's driver ") + Settings::kPage);
    return;
  }
  settings->AmbientSound = page->Find<engine::Toggle>("AmbientSoundToggle");
  settings->Sea = page->Find<engine::Toggle>("SeaToggle");
  settings->amplifyColor = page->Find<engine::Toggle>("ColourGradingToggle");
  settings->resolutionState = page->Find<engine::Text>("ResolutionState");
  settings->qualityState = page->Find<engine::Text>("QualityState");
  // The scene's full-screen keys show the tick, whichever way the game went full screen.
  if (auto* keys = world().FindObjectOfType<FullScreenKey>()) keys->tick = page->Find<engine::Image>("FullScreenTick");

  // Handlers hold a live reference: a control that outlives the component does nothing.
  engine::Ref<Settings> ref(settings);
  // Turns a Settings method into a toggle handler. The switch's new value is dropped, since these
  // methods take no argument.
  auto onSwitch = [ref](void (Settings::*save)()) {
    return [ref, save](bool) {
      if (!ref) return;
      Click();
      (ref.get()->*save)();
    };
  };
  page->OnToggle("Set_AmbientSound", onSwitch(&Settings::Set_AmbientSound));
  page->OnToggle("Set_Sea", onSwitch(&Settings::Set_Sea));
  page->OnToggle("amplifyColor_Sea", onSwitch(&Settings::amplifyColor_Sea));
  // The label is kept as a bare pointer, so pass string literals only.
  auto byId = [ref](bool (Settings::*set)(int), const char* what) {
    return [ref, set, what](const std::string& word) {
      if (!ref) return;
      int id = 0;
      // Parsed before the click, so a refused word makes no sound.
      if (!ParseId(word, id)) {
        engine::Log::Error(std::string("Settings: ") + what + " \"" + word + "\" is not a number; nothing changed");
        return;
      }
      Click();
      (ref.get()->*set)(id);
    };
  };
  page->OnArg("SetQualityLevel", byId(&Settings::SetQualityLevel, "quality"));
  page->OnArg("SetResolution", byId(&Settings::SetResolution, "resolution"));
  page->On("FullScreen", [] {
    Click();
    FullScreenKey::Toggle();
  });
  engine::Ref<SettingsHud> self(this);
  page->On("SettingsBack", [self] {
    if (!self) return;
    Click();
    // Read at press time, so onBack may be set or replaced after Awake.
    if (self->onBack) self->onBack();
  });
}

}  // namespace game
