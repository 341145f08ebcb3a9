#pragma once
// A TrueType font whose glyphs are drawn into small images on first use, one per glyph, atlas
// size and outline. Metrics are given for any pixel size; glyphs are drawn from the image of
// the size nearest above the size on screen, scaled.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

class Font {
 public:
  // An outline baked beside a glyph: the union of its copies moved by up to `texels` each way
  // (the eight neighbours of a 3 x 3 grid), each laid on at `alpha`, as eight copies drawn in
  // turn under the glyph would lay them.
  struct Outline {
    glm::vec2 texels{0.f};
    float alpha = 0.f;
  };
  // One glyph at one atlas size. Its image holds the glyph's coverage in red and its outline's
  // in green, in a margin of empty texels wide enough for the outline (v = 0 at the bottom).
  struct Glyph {
    std::shared_ptr<Texture> image;         // null for a glyph without ink (a space)
    glm::vec2 inkMin{0.f}, inkMax{0.f};     // the glyph's own box relative to the pen, y down, per pixel of size
    glm::vec2 inkUvMin{0.f}, inkUvMax{0.f}; // where that box lies in the image
    glm::vec2 imageMin{0.f}, imageMax{0.f}; // the whole image relative to the pen, y down, per pixel of size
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

  // The atlas size to draw text that is `screenPixels` high on screen.
  static int AtlasSize(float screenPixels);
  // The glyph to draw for c at an atlas size ('?' when the font has none), made when first asked
  // for and kept. An outline of no width or no alpha is none.
  const Glyph& GlyphAt(int atlasSize, char32_t c, Outline outline);
  const Glyph& GlyphAt(int atlasSize, char32_t c) { return GlyphAt(atlasSize, c, Outline{}); }

  static std::u32string DecodeUtf8(std::string_view text);

 private:
  Font() = default;
  float Scale(float size) const;
  Glyph Make(int atlasSize, int glyphIndex, glm::ivec2 outline16, int alpha255) const;

  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float ascent_ = 0.f, descent_ = 0.f, lineHeight_ = 0.f;  // per pixel of size
  // Keyed by atlas size, glyph index, outline reach in sixteenths of a texel and its alpha in 255ths.
  std::map<std::tuple<int, int, int, int, int>, Glyph> glyphs_;
  std::map<char32_t, float> advances_;  // per pixel of size
};

}  // namespace engine
