/*
 * Gathers the handles of two UI pages into one plain struct by name lookups, so the names here
 * must match those the pages were built with.
 */
#include "game/sandbox/SandboxPage.h"

#include "engine/core/World.h"

namespace game {

SandboxPage SandboxPage::Find(engine::World& world) {
  SandboxPage p;
  if (UiPage* page = UiPage::Of(world, "SandboxPage")) {
    p.pageUi = page;
    p.page = page->tween();
    p.image = page->Element("SandboxImage");
    p.text = page->Find<engine::Text>("SandboxText");
    p.button = page->Find<engine::Button>("SandboxButton");
    p.soundToggle = page->Find<engine::Toggle>("SandboxToggle");
    p.nightToggle = page->Find<engine::Toggle>("NightToggle");
    p.slider = page->Find<engine::Slider>("SandboxSlider");
    p.sliderLabel = page->Find<engine::Text>("SandboxSliderLabel");
  }
  // Looked up apart from the page, so either one can be absent and the other's refs are still
  // filled.
  if (UiPage* bar = UiPage::Of(world, "SandboxBar")) {
    p.barUi = bar;
    p.showButton = bar->Find<engine::Button>("ShowButton");
    p.hideButton = bar->Find<engine::Button>("HideButton");
    p.hint = bar->Find<engine::Text>("SandboxHint");
  }
  return p;
}

}  // namespace game
