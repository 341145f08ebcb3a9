/*
 * Runs a sandbox yard and its page: day and night, sound, music volume, graphics quality and a
 * click counter. Awake connects the page's controls to handlers, Start brings the scene and the
 * labels into line with the starting values, and Update adds keyboard shortcuts. Keys and controls
 * go through the same setters, which change the world and then write the state back to the control
 * without notifying, so a handler does not set itself off again.
 */
#include "game/sandbox/SandboxController.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "game/state/GameData.h"

namespace game {

namespace {

// One light serves as both sun and moon: at night it falls to 0.08, 8% of its daytime strength,
// and turns bluish.
constexpr float kSunByDay = 1.f;
constexpr float kMoonlight = 0.08f;
constexpr glm::vec4 kSunColour{1.f, 0.96f, 0.88f, 1.f};
constexpr glm::vec4 kMoonColour{0.6f, 0.7f, 1.f, 1.f};
constexpr float kStartMusicPercent = 80.f;

}  // namespace

void SandboxController::Awake() {
  ui = SandboxPage::Find(world());
  // Handlers hold a live reference: a control that outlives this component does nothing.
  engine::Ref<SandboxController> self(this);
  if (auto* page = ui.pageUi.get()) {
    page->On("Click", [self] {
      if (self) self->Click();
    });
    page->OnToggle("SandboxToggle", [self](bool on) {
      if (self) self->SetSound(on);
    });
    page->OnToggle("NightToggle", [self](bool on) {
      if (self) self->SetNight(on);
    });
    page->OnValue("MusicVolume", [self](float v) {
      if (self) self->SetMusicVolume(v);
    });
  }
  if (auto* bar = ui.barUi.get()) {
    bar->On("Show", [self] {
      if (!self) return;
      if (self->sounds) self->sounds->OnClick();
      self->ShowPage();
    });
    bar->On("Hide", [self] {
      if (!self) return;
      if (self->sounds) self->sounds->OnClick();
      self->HidePage();
    });
  }
  // Set quietly because the MusicVolume handler is already connected; Start reads the slider back
  // and applies the volume once.
  if (auto* s = ui.slider.get()) s->SetValueWithoutNotify(kStartMusicPercent);
}

void SandboxController::Start() {
  ApplySoundState();
  SetMusicVolume(ui.slider ? ui.slider->value() : kStartMusicPercent);
  SetNight(ui.nightToggle && ui.nightToggle->isOn());
  ShowCount();
  ShowHint();
  ShowPage();
}

void SandboxController::Update() {
  auto* input = engine::Input::Of(world());
  if (!input) return;
  if (input->GetKeyDown("n")) SetNight(!night_);
  if (input->GetKeyDown("p")) {
    // The bar's buttons and this key share ShowPage and HidePage, so pageShown_ stays right
    // whichever was used last.
    if (pageShown_) {
      HidePage();
    } else {
      ShowPage();
    }
  }
  if (input->GetKeyDown("q")) NextQuality();
}

void SandboxController::NextQuality() {
  // Wraps from the last level to the first: with three levels, 2 would become (2 + 1) % 3 = 0.
  const int next = (engine::QualitySettings::GetQualityLevel() + 1) % engine::QualitySettings::kLevelCount;
  engine::QualitySettings::SetQualityLevel(next);
  engine::Log::Info("Sandbox: quality " + engine::QualitySettings::names()[static_cast<size_t>(next)]);
  ShowHint();
}

void SandboxController::SetNight(bool night) {
  night_ = night;
  if (auto* render = world().GetSystem<engine::RenderSystem>()) render->SetNight(night);
  if (auto* sun = yard.sun.get()) {
    sun->setIntensity(night ? kMoonlight : kSunByDay);
    sun->setColor(night ? kMoonColour : kSunColour);
  }
  // Lamps and vehicle lights are tested one by one, so an entry whose object is gone is passed
  // over.
  for (auto& lamp : yard.lampLights) {
    if (lamp) lamp->SetActive(night);
  }
  if (yard.lampHeadMaterial) yard.lampHeadMaterial->SetFloat("_Intensity", night ? 1.f : 0.f);
  for (auto& lights : yard.vehicleNightLights) {
    if (lights) lights->SetActive(night);
  }
  if (auto* t = ui.nightToggle.get()) t->SetIsOnWithoutNotify(night);
  engine::Log::Info(night ? "Sandbox: night" : "Sandbox: day");
}

void SandboxController::ShowPage() {
  if (auto* p = ui.page.get()) p->TweenPage();
  pageShown_ = true;
}

void SandboxController::HidePage() {
  if (auto* p = ui.page.get()) p->DeTweenPage();
  pageShown_ = false;
}

void SandboxController::Click() {
  ++clicks_;
  if (sounds) sounds->OnClick();
  ShowCount();
}

// The setting is stored first because ApplySoundState reads it back from GameData. The click comes
// last, under the new listener volume.
void SandboxController::SetSound(bool on) {
  GameData::SetSoundOnStateTo(on ? 1 : 0);
  ApplySoundState();
  if (sounds) sounds->OnClick();
}

// Takes a percentage and gives the clip a 0..1 volume: 45.6 sets 0.456 and shows "Music 46%",
// while 150 is held at 100. A NaN or infinite value leaves volume and label as they were; the
// clamp alone would turn NaN into 0.
void SandboxController::SetMusicVolume(float percent) {
  if (!std::isfinite(percent)) return;
  const float p = std::fmin(100.f, std::fmax(0.f, percent));
  if (sounds && sounds->MenuClip) sounds->MenuClip->volume = p / 100.f;
  if (auto* label = ui.sliderLabel.get()) label->setText("Music " + std::to_string(static_cast<int>(std::lround(p))) + "%");
}

// Sound on: full listener volume and the menu music (left alone when it already plays).
// Sound off: what still plays goes quiet through the listener; nothing new starts.
void SandboxController::ApplySoundState() {
  const bool on = GameData::IsSoundOn();
  engine::AudioListener::setVolume(on ? 1.f : 0.f);
  if (on && sounds) sounds->Menu();
  if (auto* t = ui.soundToggle.get()) t->SetIsOnWithoutNotify(on);
}

// The text names the current quality level, so NextQuality has to call this again after a change.
void SandboxController::ShowHint() {
  auto* t = ui.hint.get();
  if (!t) return;
  const int level = engine::QualitySettings::GetQualityLevel();
  t->setText("N: day / night    P: show / hide the page    Q: quality (" +
             engine::QualitySettings::names()[static_cast<size_t>(level)] + ")");
}

void SandboxController::ShowCount() {
  if (auto* t = ui.text.get()) t->setText("Clicks: " + std::to_string(clicks_));
}

}  // namespace game
