#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::shared_ptr<Font> Text::font() const { return Font::Default(bold_); }

std::vector<std::u32string> Text::Lines() const {
  std::vector<std::u32string> lines;
  auto f = font();
  std::u32string all = Font::DecodeUtf8(text_);
  auto* rt = rectTransform();
  float width = rt ? rt->rect().size.x : 0.f;
  bool wrap = f && horizontalOverflow == HorizontalWrapMode::Wrap && width > 0.f;
  const float size = static_cast<float>(fontSize_);
  size_t start = 0;
  while (start <= all.size()) {
    size_t nl = all.find(U'\n', start);
    std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (!wrap) {
      lines.push_back(para);
    } else {
      // Greedy word wrap; a word longer than the line is broken where it no longer fits.
      std::u32string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = i;
        while (j < para.size() && para[j] != U' ') ++j;
        std::u32string word = para.substr(i, j - i);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (f->MeasureWidth(candidate, size) <= width || line.empty()) {
          line = candidate;
          while (f->MeasureWidth(line, size) > width && line.size() > 1) {
            size_t cut = line.size() - 1;
            while (cut > 1 && f->MeasureWidth(line.substr(0, cut), size) > width) --cut;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
          }
        } else {
          lines.push_back(line);
          line = word;
        }
        i = j < para.size() ? j + 1 : j;
      }
      lines.push_back(line);
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

float Text::preferredWidth() const {
  auto f = font();
  if (!f) return 0.f;
  float w = 0.f;
  std::u32string all = Font::DecodeUtf8(text_);
  size_t start = 0;
  while (true) {
    size_t nl = all.find(U'\n', start);
    w = std::max(w, f->MeasureWidth(std::u32string_view(all).substr(start, nl - start), static_cast<float>(fontSize_)));
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return w;
}

void Text::LayOut(const Font& f, const Font::Atlas& atlas, const UIRect& r, std::vector<glm::vec2>& pts,
                  std::vector<glm::vec2>& uvs) const {
  const float size = static_cast<float>(fontSize_);
  auto lines = Lines();
  float lineH = f.lineHeight(size) * lineSpacing;
  float blockH = f.ascent(size) - f.descent(size) + lineH * static_cast<float>(lines.size() - 1);
  int a = static_cast<int>(alignment_);
  int col = a % 3;
  int row = a / 3;
  float top = row == 0 ? r.max().y : row == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float w = f.MeasureWidth(line, size);
    float x = col == 0 ? r.min.x : col == 1 ? r.center().x - w * 0.5f : r.max().x - w;
    float baseline = top - f.ascent(size) - lineH * static_cast<float>(li);
    for (char32_t ch : line) {
      const Font::Glyph& g = f.GlyphIn(atlas, ch);
      // Glyph offsets count y down from the baseline; canvas space counts y up.
      glm::vec2 p0{x + g.offsetMin.x * size, baseline - g.offsetMax.y * size};
      glm::vec2 p1{x + g.offsetMax.x * size, baseline - g.offsetMin.y * size};
      if (p1.x > p0.x && p1.y > p0.y) {
        const glm::vec2 q[6] = {{p0.x, p0.y}, {p0.x, p1.y}, {p1.x, p1.y}, {p0.x, p0.y}, {p1.x, p1.y}, {p1.x, p0.y}};
        const glm::vec2 t[6] = {{g.uvMin.x, g.uvMin.y}, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y},
                                {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}};
        pts.insert(pts.end(), q, q + 6);
        uvs.insert(uvs.end(), t, t + 6);
      }
      x += f.Advance(ch, size);
    }
  }
}

void Text::Draw(UIDrawContext& ctx) {
  auto* rt = rectTransform();
  auto f = font();
  if (!rt || !f || text_.empty()) return;
  glm::vec4 c = drawColor(ctx.alpha);
  if (c.a <= 0.f) return;
  const float size = static_cast<float>(fontSize_);
  // Rasterised in drawable pixels: on a dense display a glyph covers more than its layout size.
  float screenScale = std::abs(transform()->lossyScale().y) * Screen::pixelRatio();
  const Font::Atlas& atlas = f->AtlasFor(size * screenScale);
  if (!atlas.texture) return;

  // The glyph quads are laid out again only when what they depend on changed, so a label that
  // stays the same costs its copy into the overlay, not a wrap and measure of every glyph.
  const UIRect r = rt->rect();
  LayoutKey key{f.get(), &atlas, atlas.texture.get(), text_, fontSize_, alignment_, horizontalOverflow, lineSpacing, r};
  if (!laidOut_ || !(key == layoutKey_)) {
    laidOut_ = true;
    layoutKey_ = std::move(key);
    pts_.clear();
    uvs_.clear();
    LayOut(*f, atlas, r, pts_, uvs_);
  }
  const std::vector<glm::vec2>& pts = pts_;
  const std::vector<glm::vec2>& uvs = uvs_;
  if (effect != TextEffect::None && !pts.empty()) {
    glm::vec4 ec = effectColor * glm::vec4(1.f, 1.f, 1.f, c.a);
    std::vector<glm::vec2> offsets;
    if (effect == TextEffect::Shadow) {
      offsets.push_back(effectDistance);
    } else {
      const glm::vec2 d = glm::abs(effectDistance);
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
          if (i != 0 || j != 0) offsets.emplace_back(d.x * static_cast<float>(i), d.y * static_cast<float>(j));
        }
      }
    }
    std::vector<glm::vec2> moved(pts.size());
    for (glm::vec2 off : offsets) {
      for (size_t i = 0; i < pts.size(); ++i) moved[i] = pts[i] + off;
      AddTriangles(ctx, atlas.texture.get(), moved.data(), uvs.data(), moved.size(), ec);
    }
  }
  AddTriangles(ctx, atlas.texture.get(), pts.data(), uvs.data(), pts.size(), c);
}

}  // namespace engine
