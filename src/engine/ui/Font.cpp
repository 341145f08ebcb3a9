#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

// A private copy: static so it never clashes with another library that also uses stb.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

struct Font::Info {
  stbtt_fontinfo font;
};

namespace {

constexpr int kAtlasSizes[] = {16, 32, 64};

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::Default(bool bold) {
  static std::shared_ptr<Font> cache[2];
  static bool tried[2] = {false, false};
  int i = bold ? 1 : 0;
  if (!tried[i]) {
    tried[i] = true;
    cache[i] = Load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  }
  return cache[i];
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Font not found: " + path.string());
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  // Read at its size: grown a byte at a time the copy would hold up to twice the file.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) f->data_.reserve(static_cast<size_t>(size));
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f->info_ = std::make_unique<Info>();
  if (f->data_.empty() || !stbtt_InitFont(&f->info_->font, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) {
    Log::Error("Font unreadable: " + path.string());
    return nullptr;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info_->font, &asc, &desc, &gap);
  float s = f->Scale(1.f);
  f->ascent_ = static_cast<float>(asc) * s;
  f->descent_ = static_cast<float>(desc) * s;
  f->lineHeight_ = static_cast<float>(asc - desc + gap) * s;
  return f;
}

float Font::Scale(float size) const { return stbtt_ScaleForPixelHeight(&info_->font, size); }

float Font::Advance(char32_t c, float size) const {
  auto it = advances_.find(c);
  if (it == advances_.end()) {
    int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c));
    if (glyph == 0) glyph = stbtt_FindGlyphIndex(&info_->font, '?');
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &adv, &lsb);
    it = const_cast<Font*>(this)->advances_.emplace(c, static_cast<float>(adv) * Scale(1.f)).first;
  }
  return it->second * size;
}

float Font::MeasureWidth(std::u32string_view text, float size) const {
  float w = 0.f;
  for (char32_t c : text) w += Advance(c, size);
  return w;
}

int Font::AtlasSize(float screenPixels) {
  for (int s : kAtlasSizes) {
    if (static_cast<float>(s) >= screenPixels) return s;
  }
  return kAtlasSizes[std::size(kAtlasSizes) - 1];
}

const Font::Glyph& Font::GlyphAt(int atlasSize, char32_t c, Outline outline) {
  int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c));
  if (index == 0 && c != U' ') index = stbtt_FindGlyphIndex(&info_->font, '?');
  glm::ivec2 reach(0);
  int alpha = 0;
  if (outline.alpha > 0.f && (outline.texels.x > 0.f || outline.texels.y > 0.f)) {
    // Reaches of a few texels at most; beyond that an outline would swallow the glyph.
    reach = glm::ivec2(glm::round(glm::clamp(outline.texels, 0.f, 16.f) * 16.f));
    alpha = static_cast<int>(std::lround(std::clamp(outline.alpha, 0.f, 1.f) * 255.f));
    if (alpha == 0 || reach == glm::ivec2(0)) reach = glm::ivec2(alpha = 0);
  }
  const auto key = std::make_tuple(atlasSize, index, reach.x, reach.y, alpha);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) it = glyphs_.emplace(key, Make(atlasSize, index, reach, alpha)).first;
  return it->second;
}

Font::Glyph Font::Make(int atlasSize, int index, glm::ivec2 reach16, int alpha255) const {
  Glyph g;
  const float scale = Scale(static_cast<float>(atlasSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_->font, index, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return g;
  std::vector<unsigned char> ink(static_cast<size_t>(w) * static_cast<size_t>(h));
  stbtt_MakeGlyphBitmap(&info_->font, ink.data(), w, h, w, scale, scale, index);

  const glm::vec2 reach = glm::vec2(reach16) / 16.f;
  const float alpha = static_cast<float>(alpha255) / 255.f;
  // A texel of empty margin beyond the outline's reach, so filtering at the image's border
  // reads nothing.
  const int m = alpha255 > 0 ? static_cast<int>(std::ceil(std::max(reach.x, reach.y))) + 1 : 1;
  const int iw = w + 2 * m, ih = h + 2 * m;
  // The glyph's coverage at (x, y) in texels of its box (rows from the top), filtered as the
  // card filters it, and nothing outside the box (a copy is drawn as the box's quad).
  auto texel = [&](int i, int j) {
    return i < 0 || j < 0 || i >= w || j >= h ? 0.f : static_cast<float>(ink[static_cast<size_t>(j * w + i)]) / 255.f;
  };
  auto coverage = [&](float x, float y) {
    if (x < 0.f || y < 0.f || x > static_cast<float>(w) || y > static_cast<float>(h)) return 0.f;
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(i), ty = fy - static_cast<float>(j);
    const float top = texel(i, j) + (texel(i + 1, j) - texel(i, j)) * tx;
    const float bottom = texel(i, j + 1) + (texel(i + 1, j + 1) - texel(i, j + 1)) * tx;
    return top + (bottom - top) * ty;
  };
  std::vector<Texture::Pixel> px(static_cast<size_t>(iw) * static_cast<size_t>(ih), Texture::Pixel(0));
  for (int j = 0; j < ih; ++j) {
    for (int i = 0; i < iw; ++i) {
      const int ii = i - m, jj = j - m;
      const float fill = texel(ii, jj);
      float outline = 0.f;
      if (alpha255 > 0) {
        const float x = static_cast<float>(ii) + 0.5f, y = static_cast<float>(jj) + 0.5f;
        float clear = 1.f;  // what the eight copies leave of what lies under them
        for (int sy = -1; sy <= 1; ++sy) {
          for (int sx = -1; sx <= 1; ++sx) {
            if (sx != 0 || sy != 0) clear *= 1.f - alpha * coverage(x - static_cast<float>(sx) * reach.x, y - static_cast<float>(sy) * reach.y);
          }
        }
        outline = 1.f - clear;
      }
      const auto r = static_cast<uint8_t>(std::lround(fill * 255.f));
      const auto gr = static_cast<uint8_t>(std::lround(outline * 255.f));
      // Rows of a texture count from the bottom.
      px[static_cast<size_t>((ih - 1 - j) * iw + i)] = Texture::Pixel(r, gr, 0, std::max(r, gr));
    }
  }
  g.image = std::make_shared<Texture>(iw, ih, std::move(px));
  g.image->setFilterMode(FilterMode::Bilinear);
  g.image->setWrapMode(TextureWrapMode::Clamp);
  g.image->setGlyphCoverage(true);
  g.image->setName("glyph " + std::to_string(index) + " at " + std::to_string(atlasSize));
  const float per = 1.f / static_cast<float>(atlasSize);
  g.inkMin = glm::vec2(x0, y0) * per;
  g.inkMax = glm::vec2(x1, y1) * per;
  g.imageMin = glm::vec2(x0 - m, y0 - m) * per;
  g.imageMax = glm::vec2(x1 + m, y1 + m) * per;
  g.inkUvMin = glm::vec2(m) / glm::vec2(iw, ih);
  g.inkUvMax = glm::vec2(m + w, m + h) / glm::vec2(iw, ih);
  return g;
}

std::u32string Font::DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(U'?');  // a stray byte shows as one replacement, never reads past the end
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : (b & (0xFF >> (len + 1)));
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    if (bad) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace engine
