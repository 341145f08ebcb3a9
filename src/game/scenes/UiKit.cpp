/*
 * Builds UI objects in code, each helper resting on a simpler one. Element makes a named, placed
 * rectangle; Panel and Label add an image or a text to it; Button and Toggle add a control to a
 * Panel and a Label under it. The helpers return pointers into the parent's world and keep no
 * state.
 */
#include "game/scenes/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

// The object is created already under its parent, in the parent's own world, so the anchor is
// measured against that parent.
engine::GameObject* UiKit::Element(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                   glm::vec2 size, glm::vec2 pos) {
  engine::GameObject* o = parent.world().CreateGameObject(name, parent.transform());
  o->AddComponent<engine::RectTransform>()->Place(anchor, size, pos);
  return o;
}

// Takes no size or position, as the rectangle follows its parent.
engine::GameObject* UiKit::Stretched(engine::GameObject& parent, const std::string& name) {
  engine::GameObject* o = parent.world().CreateGameObject(name, parent.transform());
  o->AddComponent<engine::RectTransform>()->Stretch();
  return o;
}

engine::Image* UiKit::Panel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                            glm::vec2 pos, glm::vec4 colour) {
  auto* image = Element(parent, name, anchor, size, pos)->AddComponent<engine::Image>();
  image->setColor(colour);
  return image;
}

engine::Text* UiKit::Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                           glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, int fontSize) {
  auto* label = Element(parent, name, anchor, size, pos)->AddComponent<engine::Text>();
  label->setText(text);
  label->setFontSize(fontSize);
  label->setAlignment(engine::TextAnchor::MiddleCenter);
  label->raycastTarget = false;  // labels never take a press meant for their button
  return label;
}

// The control sits on the same object as its background image, so a search by name finds both at
// once.
engine::Button* UiKit::Button(engine::GameObject& parent, const std::string& name, const std::string& caption,
                              glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void()> onClick,
                              glm::vec4 colour) {
  engine::Image* image = Panel(parent, name, anchor, size, pos, colour);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  // An empty function is not added, because calling one would throw.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  // The caption is a child centred on the button at the button's full size. For a button named
  // "Play" it is "PlayLabel"; an empty caption makes no child.
  if (!caption.empty()) Label(*image->gameObject(), name + "Label", caption, {0.5f, 0.5f}, size, {0.f, 0.f}, 24);
  return button;
}

engine::Toggle* UiKit::Toggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                              glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void(bool)> onChange) {
  engine::Image* image = Panel(parent, name, anchor, size, pos, kButton);
  auto* toggle = image->gameObject()->AddComponent<engine::Toggle>();
  // Starts off, set silently and before the listener is added, so building a toggle never runs
  // onChange. A caller with a stored value must set it afterwards.
  toggle->SetIsOnWithoutNotify(false);
  if (onChange) toggle->onValueChanged.AddListener(std::move(onChange));
  if (!caption.empty()) Label(*image->gameObject(), name + "Label", caption, {0.5f, 0.5f}, size, {0.f, 0.f}, 22);
  return toggle;
}

}  // namespace game
