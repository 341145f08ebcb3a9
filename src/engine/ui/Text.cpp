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

void Text::LayOut(Font& f, int atlasSize, Font::Outline outline, const UIRect& r, std::vector<Placed>& out) const {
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
      const Font::Glyph& g = f.GlyphAt(atlasSize, ch, outline);
      if (g.image) out.push_back({&g, {x, baseline}});
      x += f.Advance(ch, size);
    }
  }
}

void Text::Draw(UIDrawContext& ctx) {
  auto* rt = rectTransform();
  auto f = font();
  if (!rt || !f || text_.empty() || !ctx.overlay) return;
  glm::vec4 c = drawColor(ctx.alpha);
  if (c.a <= 0.f) return;
  const float size = static_cast<float>(fontSize_);
  // Rasterised in drawable pixels: on a dense display a glyph covers more than its layout size.
  float screenScale = std::abs(transform()->lossyScale().y) * Screen::pixelRatio();
  const int atlasSize = Font::AtlasSize(size * screenScale);
  // The outline is baked into the glyphs' images: its reach in their texels.
  Font::Outline outline;
  if (effect == TextEffect::Outline) outline = {glm::abs(effectDistance) * (static_cast<float>(atlasSize) / size), effectColor.a};

  // The glyphs are laid out again only when what they depend on changed, so a label that stays
  // the same costs its copy into the overlay, not a wrap and measure of every glyph.
  const UIRect r = rt->rect();
  LayoutKey key{f.get(), atlasSize, outline.texels, outline.alpha, text_, fontSize_, alignment_, horizontalOverflow, lineSpacing, r};
  if (!laidOut_ || !(key == layoutKey_)) {
    laidOut_ = true;
    layoutKey_ = std::move(key);
    placed_.clear();
    LayOut(*f, atlasSize, outline, r, placed_);
  }
  if (placed_.empty()) return;

  const glm::mat4 m = transform()->localToWorldMatrix();
  const float screenHeight = ctx.screenHeight;
  // One quad: the box lo..hi (relative to the pen, y down, per pixel of size) moved by `shift`,
  // reading the image from uvLo to uvHi.
  auto quad = [&](const Placed& p, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec2 shift,
                  glm::vec4 colour, glm::vec4 outlineColour) {
    // Glyph offsets count y down from the baseline; canvas space counts y up.
    const glm::vec2 p0{p.pen.x + lo.x * size + shift.x, p.pen.y - hi.y * size + shift.y};
    const glm::vec2 p1{p.pen.x + hi.x * size + shift.x, p.pen.y - lo.y * size + shift.y};
    const glm::vec2 corner[4] = {{p0.x, p0.y}, {p0.x, p1.y}, {p1.x, p1.y}, {p1.x, p0.y}};
    const glm::vec2 uv[4] = {{uvLo.x, uvLo.y}, {uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}};
    OverlayVertex v[4];
    for (int i = 0; i < 4; ++i) {
      const glm::vec4 w = m * glm::vec4(corner[i], 0.f, 1.f);
      v[i] = {{w.x, screenHeight - w.y}, uv[i], colour, outlineColour};  // the overlay counts y down
    }
    const OverlayVertex tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    ctx.overlay->AddTriangles(p.glyph->image.get(), tri, 6);
  };
  auto fill = [&](glm::vec2 shift, glm::vec4 colour) {
    for (const Placed& p : placed_) quad(p, p.glyph->inkMin, p.glyph->inkMax, p.glyph->inkUvMin, p.glyph->inkUvMax, shift, colour, glm::vec4(0.f));
  };
  if (effect == TextEffect::Outline && outline.alpha > 0.f) {
    // Every glyph's outline first, then the glyphs over them, so no outline lies over a
    // neighbouring glyph. The outline's own alpha is in the image; the text's fades it.
    const glm::vec4 under(glm::vec3(effectColor), c.a);
    for (const Placed& p : placed_) {
      quad(p, p.glyph->imageMin, p.glyph->imageMax, glm::vec2(0.f), glm::vec2(1.f), glm::vec2(0.f), glm::vec4(glm::vec3(c), 0.f), under);
    }
  } else if (effect == TextEffect::Shadow) {
    fill(effectDistance, effectColor * glm::vec4(1.f, 1.f, 1.f, c.a));
  }
  fill(glm::vec2(0.f), c);
}

}  // namespace engine
