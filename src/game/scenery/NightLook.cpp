#include "game/scenery/NightLook.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"

namespace game {

namespace {
constexpr glm::vec4 kMoonlight{0.55f, 0.65f, 1.f, 1.f};
}

bool NightLook::NightModeOn() { return engine::Prefs::GetInt("NightMode") == 3; }

void NightLook::Start() {
  if (!sun) {
    for (auto* l : world().FindObjectsOfType<engine::Light>()) {
      if (l->type() == engine::LightType::Directional) {
        sun = l;
        break;
      }
    }
  }
  Apply(NightModeOn());
}

void NightLook::Apply(bool night) {
  night_ = night;
  if (auto* render = world().GetSystem<engine::RenderSystem>()) render->SetNight(night);
  if (engine::Light* s = sun.get()) {
    // The day values are whatever the scene gave the sun, so switching back restores them.
    if (!sunRead_) {
      dayColour_ = s->color();
      dayIntensity_ = s->intensity();
      dayShadows_ = s->shadows();
      sunRead_ = true;
    }
    s->setColor(night ? kMoonlight : dayColour_);
    s->setIntensity(night ? moonIntensity : dayIntensity_);
    // The moon throws no shadows: at its light they darken the asphalt by a few levels of 255
    // at most, and the shadow map would cost a night frame as much as the lamps do.
    s->setShadows(night ? false : dayShadows_);
  }
  for (auto& lamp : lampLights) {
    if (engine::Light* l = lamp.get()) l->setIntensity(night ? lampIntensity : 0.f);
  }
  for (auto& effect : nightEffects) {
    if (engine::GameObject* o = effect.get()) o->SetActive(night);
  }
  for (auto& part : dayOnly) {
    if (engine::GameObject* o = part.get()) o->SetActive(!night);
  }
  if (foliage) foliage->setColor(night ? kNightFoliage : glm::vec4(1.f));
  if (lampGlass) {
    lampGlass->SetColor("_EmissionColor", night ? glm::vec4(1.f, 0.85f, 0.55f, 1.f) : glm::vec4(0.f, 0.f, 0.f, 1.f));
    lampGlass->SetFloat("_Intensity", night ? 1.f : 0.f);
  }
}

}  // namespace game
