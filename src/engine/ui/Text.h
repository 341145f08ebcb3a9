#pragma once
// A text label in DejaVu Sans, laid out inside its element's rectangle: wrapped at word
// boundaries (or left to overflow), lines split at '\n', aligned by `alignment`.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
// Shadow draws one copy of the glyphs at effectDistance (x right, y up) under the text;
// Outline draws eight round it, so light text stays readable on a bright scene.
enum class TextEffect { None, Shadow, Outline };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s > 0 ? s : 1; }
  bool bold() const { return bold_; }
  void setBold(bool b) { bold_ = b; }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; }
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 1.f;
  TextEffect effect = TextEffect::None;
  glm::vec4 effectColor{0.f, 0.f, 0.f, 0.5f};
  glm::vec2 effectDistance{1.5f, -1.5f};

  // The lines as they are drawn in the current rectangle.
  std::vector<std::u32string> Lines() const;
  // Width of the longest line without wrapping, in canvas units.
  float preferredWidth() const;

  void Draw(UIDrawContext& ctx) override;

 private:
  std::shared_ptr<Font> font() const;
  // The glyph quads of the text in rectangle r (element space) and where they read the atlas.
  void LayOut(const Font& f, const Font::Atlas& atlas, const UIRect& r, std::vector<glm::vec2>& pts,
              std::vector<glm::vec2>& uvs) const;

  // What the last layout was made from, and its glyph quads.
  struct LayoutKey {
    const Font* font = nullptr;
    const Font::Atlas* atlas = nullptr;
    const Texture* texture = nullptr;
    std::string text;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    float lineSpacing = 0.f;
    UIRect rect;
    bool operator==(const LayoutKey&) const = default;
  };
  bool laidOut_ = false;
  LayoutKey layoutKey_;
  std::vector<glm::vec2> pts_, uvs_;

  std::string text_;
  int fontSize_ = 14;
  bool bold_ = false;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
