#pragma once
// The sandbox's UI as its controller sees it: the page "SandboxPage" (data/ui/sandbox.json: a
// panel, a title, an image, a text, a button, two toggles and a slider, each element tweening
// in and out on its own) and the bar "SandboxBar" (data/ui/sandbox-bar.json: "Show" and
// "Hide" outside the page, and the hint). Found by name when the controller wakes.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/PageTween.h"
#include "game/ui/UiPage.h"

namespace engine {
class World;
}

namespace game {

struct SandboxPage {
  static constexpr const char* kPageFiles[] = {"sandbox.json", "sandbox-bar.json"};

  engine::Ref<UiPage> pageUi;               // "SandboxPage"
  engine::Ref<UiPage> barUi;                // "SandboxBar"
  engine::Ref<PageTween> page;
  engine::Ref<engine::GameObject> image;    // "SandboxImage", activated by the show tween
  engine::Ref<engine::Text> text;           // "SandboxText": the click count
  engine::Ref<engine::Button> button;       // "SandboxButton"
  engine::Ref<engine::Toggle> soundToggle;  // "SandboxToggle": the stored sound switch
  engine::Ref<engine::Toggle> nightToggle;  // "NightToggle"
  engine::Ref<engine::Slider> slider;       // "SandboxSlider": music volume in percent
  engine::Ref<engine::Text> sliderLabel;    // "SandboxSliderLabel"
  engine::Ref<engine::Button> showButton;   // "ShowButton"
  engine::Ref<engine::Button> hideButton;   // "HideButton"
  engine::Ref<engine::Text> hint;           // "SandboxHint": the keys and the quality level

  // Looks the pages and their elements up by name; what a refused page held stays empty.
  static SandboxPage Find(engine::World& world);
};

}  // namespace game
