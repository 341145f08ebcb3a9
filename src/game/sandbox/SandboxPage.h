#pragma once
// The sandbox's UI: a page (PageTween on "SandboxPage") holding a panel, a title, an image, a
// text, a button, two toggles and a slider, each element tweening in and out on its own; and
// "Show" / "Hide" buttons outside the page. Elements start at their hidden place or scale.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/PageTween.h"

namespace engine {
class World;
}

namespace game {

struct SandboxPage {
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

  static SandboxPage Build(engine::World& world);
};

}  // namespace game
