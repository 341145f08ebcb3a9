#pragma once
// A TrueType font baked into glyph atlases (one per size bucket) on first use. Metrics are
// given for any pixel size; the atlas nearest above the size on screen is drawn, scaled.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

class Font {
 public:
  struct Glyph {
    glm::vec2 uvMin{0.f}, uvMax{0.f};   // in the atlas texture (v = 0 at the bottom)
    glm::vec2 offsetMin{0.f}, offsetMax{0.f};  // quad relative to the pen, y down, per pixel of size
    float advance = 0.f;                // per pixel of size
    bool present = false;
  };
  struct Atlas {
    int pixelSize = 0;
    std::shared_ptr<Texture> texture;
    std::map<char32_t, Glyph> glyphs;
  };

  // DejaVu Sans (or Bold) from the system's fonts; nullptr with one log line when missing.
  static std::shared_ptr<Font> Default(bool bold = false);
  static std::shared_ptr<Font> Load(const std::filesystem::path& path);
  ~Font();

  // Metrics for text of the given pixel size.
  float ascent(float size) const { return ascent_ * size; }
  float descent(float size) const { return descent_ * size; }  // negative: below the baseline
  float lineHeight(float size) const { return lineHeight_ * size; }
  float Advance(char32_t c, float size) const;
  float MeasureWidth(std::u32string_view text, float size) const;

  // The atlas to draw text that is `screenPixels` high on screen.
  const Atlas& AtlasFor(float screenPixels);
  // The glyph to draw for c ('?' when the font has none).
  const Glyph& GlyphIn(const Atlas& atlas, char32_t c) const;

  static std::u32string DecodeUtf8(std::string_view text);

 private:
  Font() = default;
  bool Bake(int pixelSize, Atlas& out) const;
  float Scale(float size) const;

  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float ascent_ = 0.f, descent_ = 0.f, lineHeight_ = 0.f;  // per pixel of size
  std::map<int, Atlas> atlases_;
  std::map<char32_t, float> advances_;  // per pixel of size
};

}  // namespace engine
