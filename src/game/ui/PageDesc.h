#pragma once
// A page as its file describes it, checked and ready to build: a tree of named elements with
// their rectangles, graphics and controls, the actions the controls name, and the records of
// the page's show and hide animation.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/TweenDirection.h"
#include "game/menu/TweenType.h"

namespace game {

// What a control asks for by name, with an optional word for the handler ("SkipLevel").
struct ActionRef {
  std::string name;
  std::string arg;
  bool set() const { return !name.empty(); }
};

struct RectDesc {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 size{100.f, 100.f};
  glm::vec2 position{0.f};
  std::optional<glm::vec4> stretch;  // margins left, bottom, right, top over the whole parent
};

struct ImageDesc {
  std::string panel;  // panel style
  std::string icon;   // icon by name
  std::optional<glm::vec4> colour;
  glm::vec2 tiles{1.f};  // an icon repeated this many times across and up the element
  float scroll = 0.f;    // the repeats slide along x at this many per second (a moving backdrop)
};

struct TextDesc {
  std::string value;
  std::string style;
  engine::TextAnchor align = engine::TextAnchor::MiddleCenter;
  std::optional<glm::vec4> colour;
  bool wrap = true;
};

struct ButtonDesc {
  std::string style;
  std::string caption;
  ActionRef onClick;
  bool interactable = true;
};

struct ToggleDesc {
  std::string style;    // a button style for the toggle's own panel; empty: no panel
  std::string caption;
  bool on = false;
  std::string graphic;  // element shown while on
  ActionRef onValueChanged;
};

struct SliderDesc {
  float min = 0.f, max = 1.f, value = 0.f;
  bool whole = false;
  bool interactable = true;
  engine::SliderDirection direction = engine::SliderDirection::LeftToRight;
  std::string fill;    // panel style of the filled part
  std::string handle;  // panel style of the handle; empty: no handle
  glm::vec2 handleSize{24.f, 36.f};
  ActionRef onValueChanged;
};

struct ElementDesc {
  std::string name;
  RectDesc rect;
  std::optional<RectDesc> portrait;  // where it goes on a screen taller than wide
  bool active = true;
  bool raycast = true;
  std::optional<ImageDesc> image;
  std::optional<TextDesc> text;
  std::optional<ButtonDesc> button;
  std::optional<ToggleDesc> toggle;
  std::optional<SliderDesc> slider;
  std::vector<std::pair<engine::EventTriggerType, ActionRef>> events;
  std::vector<ElementDesc> children;
};

struct TweenDesc {
  std::string target;
  TweenType type = TweenType::moveTo;
  TweenDirection direction = TweenDirection::left;
  float time = 0.f, inDelay = 0.f, outDelay = 0.f;
  bool enableOnTween = false;
  std::optional<float> distance;
};

struct PageDesc {
  std::string file;     // as the messages name it, e.g. "ui/store.json"
  std::string page;     // the page root's name
  int order = 0;        // canvas sorting order: higher pages draw later and take the pointer first
  bool active = true;   // the page root's state when the scene starts
  std::string shade;    // colour of a full-screen shade behind the page; empty: none
  ActionRef cancel;     // Escape (or the back button) while the page is the top dialog
  bool startHidden = true;  // tweened elements start where the hide animation leaves them
  std::vector<TweenDesc> tween;
  std::vector<ElementDesc> elements;
};

}  // namespace game
