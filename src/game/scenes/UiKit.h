#pragma once
// Small builders for the level's UI: placed rectangles, panels, labels and buttons. Every
// element gets the name it is found by (automation scripts press them by name).
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class UiKit {
 public:
  // A rectangle at `anchor` of the parent (0..1 each way), `pos` from it in canvas units.
  static engine::GameObject* Element(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                     glm::vec2 size, glm::vec2 pos = {0.f, 0.f});
  // A rectangle covering the whole parent.
  static engine::GameObject* Stretched(engine::GameObject& parent, const std::string& name);
  static engine::Image* Panel(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                              glm::vec2 pos, glm::vec4 colour);
  static engine::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                             glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, int fontSize = 28);
  static engine::Button* Button(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void()> onClick,
                                glm::vec4 colour = kButton);
  static engine::Toggle* Toggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, std::function<void(bool)> onChange);

  static constexpr glm::vec4 kButton{0.16f, 0.45f, 0.85f, 0.92f};
  static constexpr glm::vec4 kPedal{0.2f, 0.2f, 0.22f, 0.85f};
  static constexpr glm::vec4 kPage{0.08f, 0.1f, 0.14f, 0.94f};
  static constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.55f};
};

}  // namespace game
