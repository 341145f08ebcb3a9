#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

// Private copies: static so they never clash with another library that also uses stb.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

struct Font::Info {
  stbtt_fontinfo font;
};

namespace {

// Latin-1 and the punctuation texts commonly use (dashes, quotes, bullet, ellipsis, euro).
struct Range {
  char32_t first;
  int count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 24}, {0x20AC, 1}};
constexpr int kBuckets[] = {16, 32, 64};

// Whether every glyph of the ranges finds a place on a square sheet of this side, packed as
// the bake packs them (range by range), without drawing one: a sheet too small is skipped
// before any glyph is drawn on it.
bool FitsOnSheet(const stbtt_fontinfo& font, int side, int pixelSize) {
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, nullptr, side, side, 0, 1, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, 1, 1);
  bool fits = true;
  for (const auto& r : kRanges) {
    std::vector<stbtt_packedchar> chars(static_cast<size_t>(r.count));
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize);
    range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    range.num_chars = r.count;
    range.chardata_for_range = chars.data();
    std::vector<stbrp_rect> rects(static_cast<size_t>(r.count));
    const int n = stbtt_PackFontRangesGatherRects(&pc, &font, &range, 1, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    for (int i = 0; i < n; ++i) fits = fits && rects[static_cast<size_t>(i)].was_packed;
  }
  stbtt_PackEnd(&pc);
  return fits;
}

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

bool Font::Bake(int pixelSize, Atlas& out) const {
  for (int side = 256; side <= 4096; side *= 2) {
    if (side < 4096 && !FitsOnSheet(info_->font, side, pixelSize)) continue;
    std::vector<unsigned char> alpha(static_cast<size_t>(side) * static_cast<size_t>(side));
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    std::vector<std::vector<stbtt_packedchar>> chars;
    bool ok = true;
    for (const auto& r : kRanges) {
      chars.emplace_back(static_cast<size_t>(r.count));
      if (!stbtt_PackFontRange(&pc, data_.data(), 0, static_cast<float>(pixelSize), static_cast<int>(r.first),
                               r.count, chars.back().data())) {
        ok = false;
      }
    }
    stbtt_PackEnd(&pc);
    if (!ok) continue;  // did not fit: a bigger sheet
    // The atlas has its first row at the top; textures count rows from the bottom.
    std::vector<Texture::Pixel> px(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        px[static_cast<size_t>((side - 1 - y) * side + x)] =
            Texture::Pixel(255, 255, 255, alpha[static_cast<size_t>(y * side + x)]);
      }
    }
    auto tex = std::make_shared<Texture>(side, side, std::move(px));
    tex->setFilterMode(FilterMode::Bilinear);
    tex->setWrapMode(TextureWrapMode::Clamp);
    tex->setName("font atlas " + std::to_string(pixelSize));
    // Never read or changed once baked: the card keeps its coverage, memory keeps nothing.
    tex->setCoverageOnly(true);
    tex->setGpuOnly(true);
    out.pixelSize = pixelSize;
    out.texture = tex;
    const float inv = 1.f / static_cast<float>(side);
    const float per = 1.f / static_cast<float>(pixelSize);
    for (size_t ri = 0; ri < std::size(kRanges); ++ri) {
      for (int i = 0; i < kRanges[ri].count; ++i) {
        const auto& pcg = chars[ri][static_cast<size_t>(i)];
        Glyph g;
        g.uvMin = {static_cast<float>(pcg.x0) * inv, 1.f - static_cast<float>(pcg.y1) * inv};
        g.uvMax = {static_cast<float>(pcg.x1) * inv, 1.f - static_cast<float>(pcg.y0) * inv};
        g.offsetMin = glm::vec2(pcg.xoff, pcg.yoff) * per;
        g.offsetMax = glm::vec2(pcg.xoff2, pcg.yoff2) * per;
        g.advance = pcg.xadvance * per;
        char32_t c = kRanges[ri].first + static_cast<char32_t>(i);
        g.present = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c)) != 0;
        out.glyphs[c] = g;
      }
    }
    return true;
  }
  return false;
}

const Font::Atlas& Font::AtlasFor(float screenPixels) {
  int bucket = kBuckets[std::size(kBuckets) - 1];
  for (int b : kBuckets) {
    if (static_cast<float>(b) >= screenPixels) {
      bucket = b;
      break;
    }
  }
  auto it = atlases_.find(bucket);
  if (it == atlases_.end()) {
    Atlas a;
    if (!Bake(bucket, a)) Log::Error("Font atlas could not be made at size " + std::to_string(bucket));
    it = atlases_.emplace(bucket, std::move(a)).first;
  }
  return it->second;
}

const Font::Glyph& Font::GlyphIn(const Atlas& atlas, char32_t c) const {
  static const Glyph none{};
  auto it = atlas.glyphs.find(c);
  if (it != atlas.glyphs.end() && (it->second.present || c == U' ')) return it->second;
  it = atlas.glyphs.find(U'?');
  return it == atlas.glyphs.end() ? none : it->second;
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
