#pragma once
// The look of every page in one place (data/ui/theme.json): named colours, font sizes, text
// styles (size, colour, weight, shadow or outline), panel styles (rounded nine-slice
// rectangles with a border and a lip, drawn by our own code), button styles (a panel per
// state: normal, pressed, focused, disabled) and icons by name. Pages name styles; they never
// carry colours or sizes of their own beyond a named colour.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/ui/Text.h"

namespace engine {
class Texture;
}

namespace game {

struct TextStyle {
  int size = 24;
  glm::vec4 colour{1.f};
  bool bold = false;
  engine::TextEffect effect = engine::TextEffect::None;
  glm::vec4 effectColour{0.f, 0.f, 0.f, 0.5f};
  glm::vec2 effectDistance{1.5f, -1.5f};
};

struct PanelStyle {
  glm::vec4 fill{1.f};
  glm::vec4 border{1.f};
  int borderWidth = 0;
  int radius = 0;  // 0 with no border and no lip: a plain rectangle
  int lip = 0;
  glm::vec4 lipColour{0.f, 0.f, 0.f, 1.f};
  bool Plain() const { return radius == 0 && borderWidth == 0 && lip == 0; }
};

struct ButtonStyle {
  std::string normal, pressed, focused, disabled;  // panel style names; empty: the normal one
  std::string text;                                 // text style of the caption
};

struct IconStyle {
  std::string shape;  // one of Icons::Shapes()
  glm::vec4 colour{1.f};
  glm::vec4 tile{0.f};  // a rounded tile behind the shape; none with alpha 0
};

class Theme {
 public:
  // Reads and checks the theme; throws UiDataError naming the file, the entry and the field.
  static Theme LoadFile(const std::filesystem::path& path, const std::string& label);
  static Theme Parse(const nlohmann::json& j, const std::string& label);
  // A plain theme that every page still draws with when the theme file is bad.
  static Theme Fallback();

  const std::string& label() const { return label_; }
  // A colour by name, or a literal "#rrggbb" / "#rrggbbaa"; nullopt when neither.
  std::optional<glm::vec4> Colour(const std::string& nameOrHex) const;
  const TextStyle* Text(const std::string& name) const;
  const PanelStyle* Panel(const std::string& name) const;
  const ButtonStyle* Button(const std::string& name) const;
  const IconStyle* Icon(const std::string& name) const;

  // The sliced texture of a panel style (nullptr for a plain one) and its slice border in
  // texture pixels; made once and shared.
  std::shared_ptr<engine::Texture> PanelTexture(const std::string& name) const;
  float PanelBorder(const std::string& name) const;
  std::shared_ptr<engine::Texture> IconTexture(const std::string& name) const;
  // The same icon painted to repeat (wrapping at its edges), for patterns.
  std::shared_ptr<engine::Texture> IconPattern(const std::string& name) const;

 private:
  std::string label_;
  std::map<std::string, glm::vec4> colours_;
  std::map<std::string, int> fontSizes_;
  std::map<std::string, TextStyle> texts_;
  std::map<std::string, PanelStyle> panels_;
  std::map<std::string, ButtonStyle> buttons_;
  std::map<std::string, IconStyle> icons_;
  mutable std::map<std::string, std::shared_ptr<engine::Texture>> panelTextures_;
  mutable std::map<std::string, std::shared_ptr<engine::Texture>> iconTextures_;
  mutable std::map<std::string, std::shared_ptr<engine::Texture>> iconPatterns_;
};

// "#rrggbb" or "#rrggbbaa" to a colour; nullopt for anything else.
std::optional<glm::vec4> ParseHexColour(const std::string& s);

}  // namespace game
