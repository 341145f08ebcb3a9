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
  // The glyph's coverage with a border of empty texels round it (rows from the top), so the
  // copies below read it without bounds checks.
  const int pad = m + 2, pw = w + 2 * pad;
  std::vector<float> ink01(static_cast<size_t>(pw) * static_cast<size_t>(h + 2 * pad), 0.f);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) ink01[static_cast<size_t>((j + pad) * pw + i + pad)] = static_cast<float>(ink[static_cast<size_t>(j * w + i)]) / 255.f;
  }
  // The eight copies, each the glyph moved by (sx, sy) times the reach and filtered as the card
  // filters it: at a texel of the image, the glyph read at a fixed fraction between four of its
  // texels. A copy is drawn as the glyph's box, so it covers nothing outside that box moved.
  struct Copy {
    int di, dj;      // the first of the four texels, from the image texel's own
    float tx, ty;    // the fraction between them
    float lo[2], hi[2];  // the box moved, in the image's texel centres
  };
  std::vector<Copy> copies;
  for (int sy = -1; sy <= 1 && alpha255 > 0; ++sy) {
    for (int sx = -1; sx <= 1; ++sx) {
      if (sx == 0 && sy == 0) continue;
      const glm::vec2 off(static_cast<float>(sx) * reach.x, static_cast<float>(sy) * reach.y);
      // Texel centre x + 0.5 reads the glyph at x + 0.5 - off, between texels floor(x - off) and the next.
      const glm::vec2 f = glm::floor(-off);
      const glm::vec2 t = -off - f;
      Copy c;
      c.di = static_cast<int>(f.x);
      c.dj = static_cast<int>(f.y);
      c.tx = t.x;
      c.ty = t.y;
      c.lo[0] = off.x;
      c.hi[0] = static_cast<float>(w) + off.x;
      c.lo[1] = off.y;
      c.hi[1] = static_cast<float>(h) + off.y;
      copies.push_back(c);
    }
  }
  std::vector<Texture::Pixel> px(static_cast<size_t>(iw) * static_cast<size_t>(ih), Texture::Pixel(0));
  for (int j = 0; j < ih; ++j) {
    const int jj = j - m;
    const float cy = static_cast<float>(jj) + 0.5f;
    for (int i = 0; i < iw; ++i) {
      const int ii = i - m;
      const float cx = static_cast<float>(ii) + 0.5f;
      const float fill = ink01[static_cast<size_t>((jj + pad) * pw + ii + pad)];
      float clear = 1.f;  // what the eight copies leave of what lies under them
      for (const Copy& c : copies) {
        if (cx < c.lo[0] || cx > c.hi[0] || cy < c.lo[1] || cy > c.hi[1]) continue;
        const float* row = &ink01[static_cast<size_t>((jj + c.dj + pad) * pw + ii + c.di + pad)];
        const float top = row[0] + (row[1] - row[0]) * c.tx;
        const float bottom = row[pw] + (row[pw + 1] - row[pw]) * c.tx;
        clear *= 1.f - alpha * (top + (bottom - top) * c.ty);
      }
      const auto r = static_cast<uint8_t>(std::lround(fill * 255.f));
      const auto gr = static_cast<uint8_t>(std::lround((1.f - clear) * 255.f));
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
