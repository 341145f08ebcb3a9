#pragma once
// A text label in DejaVu Sans, laid out inside its element's rectangle: wrapped at word
// boundaries (or left to overflow), lines split at '\n', aligned by `alignment`.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Overlay.h"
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
// Outline draws what eight copies round it would (moved by up to effectDistance each way), so
// light text stays readable on a bright scene.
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
  // A glyph where the layout puts it: its pen position on the baseline (element space).
  struct Placed {
    const Font::Glyph* glyph;
    glm::vec2 pen;
  };
  // The glyphs of the text in rectangle r (element space), drawn from images of `atlasSize`.
  void LayOut(Font& f, int atlasSize, Font::Outline outline, const UIRect& r, std::vector<Placed>& out) const;

  // What the last layout was made from, and its glyphs.
  struct LayoutKey {
    const Font* font = nullptr;
    int atlasSize = 0;
    glm::vec2 outlineTexels{0.f};
    float outlineAlpha = 0.f;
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
  std::vector<Placed> placed_;
  std::vector<OverlayVertex> vertices_;  // this frame's quads, kept to spare an allocation a frame

  std::string text_;
  int fontSize_ = 14;
  bool bold_ = false;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
