/*
 * Draws a rectangle whole, cut to a fraction, swept as a fan, or in nine parts. Draw works in
 * fractions of the rectangle and maps each fraction to both a point and a texture coordinate, so a
 * partial fill crops the sprite instead of squeezing it. Sliced images with a sprite branch off to
 * DrawSliced, which lays out its own grid. Every path ends in the triangle helpers of the base
 * class.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::setFillAmount(float f) {
  // NaN would pass straight through the clamp, so a value that is not finite leaves the old amount
  // in place.
  if (!std::isfinite(f)) return;
  fillAmount_ = std::clamp(f, 0.f, 1.f);
}

void Image::Draw(UIDrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt) return;
  UIRect r = rt->rect();
  glm::vec4 c = drawColor(ctx.alpha);
  if (c.a <= 0.f) return;
  const Texture* tex = sprite.get();
  // Element point at fraction f of the rectangle, and the texture coordinate there.
  auto at = [&](glm::vec2 f) { return r.min + r.size * f; };
  const glm::vec2 shift = material ? material->mainTextureOffset() : glm::vec2(0.f);
  auto uvAt = [&](glm::vec2 f) { return glm::vec2(uvRect.x, uvRect.y) + shift + glm::vec2(uvRect.z, uvRect.w) * f; };

  // DrawSliced reads the texture's size without a null check, so a sliced image without a sprite
  // falls through to the plain quad below.
  if (type == ImageType::Sliced && tex) {
    DrawSliced(ctx, c);
    return;
  }
  if (type != ImageType::Filled || fillMethod != FillMethod::Radial360) {
    glm::vec2 lo{0.f}, hi{1.f};
    if (type == ImageType::Filled) {
      if (fillAmount_ <= 0.f) return;
      int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
      // Origin 1 moves the low edge and keeps the high one: a horizontal fill of 0.25 gives lo.x =
      // 0.75, the right quarter.
      if (fillOrigin == 1) {
        lo[axis] = 1.f - fillAmount_;
      } else {
        hi[axis] = fillAmount_;
      }
    }
    glm::vec2 f[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    glm::vec2 p[4], uv[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = at(f[i]);
      uv[i] = uvAt(f[i]);
    }
    AddQuad(ctx, tex, p, uv, c);
    return;
  }

  // Radial: a fan from the centre out to the rectangle's edge, swept from the origin side.
  if (fillAmount_ <= 0.f) return;
  const float startAngles[4] = {-90.f, 0.f, 90.f, 180.f};  // degrees, counter-clockwise from +x
  float start = glm::radians(startAngles[std::clamp(fillOrigin, 0, 3)]);
  float sweep = glm::two_pi<float>() * fillAmount_ * (fillClockwise ? -1.f : 1.f);
  auto edge = [&](float a) {
    glm::vec2 d{std::cos(a), std::sin(a)};
    // Stretches the direction until its longer component is 0.5, which puts the point on the
    // border of the unit square. At 0 degrees that gives (1, 0.5); at 45 degrees d is about
    // (0.707, 0.707), s is about 0.707 and the point is the corner (1, 1).
    float s = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * s;  // fraction of the rectangle
  };
  // A full turn takes 64 steps of 5.625 degrees, so every eighth step meets a 45 degree line and
  // the corners stay sharp. A quarter fill takes 16 steps; the smallest still gets one.
  const int segments = std::max(1, static_cast<int>(std::ceil(fillAmount_ * 64.f)));
  std::vector<glm::vec2> pts, uvs;
  for (int i = 0; i < segments; ++i) {
    float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(segments);
    for (glm::vec2 f : {glm::vec2(0.5f), edge(a0), edge(a1)}) {
      pts.push_back(at(f));
      uvs.push_back(uvAt(f));
    }
  }
  AddTriangles(ctx, tex, pts.data(), uvs.data(), pts.size(), c);
}

void Image::DrawSliced(UIDrawContext& ctx, glm::vec4 colour) {
  const Texture* tex = sprite.get();
  UIRect r = rectTransform()->rect();
  if (r.size.x <= 0.f || r.size.y <= 0.f) return;
  const glm::vec2 texSize{static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f;
  // Corner sizes on screen, shrunk evenly where the two borders of an axis do not fit.
  glm::vec4 b = glm::max(spriteBorder, glm::vec4(0.f)) / ppu;
  // Index axis is the left or bottom border, axis + 2 the one opposite. Borders of 30 and 10 in a
  // width of 20 give k = 0.5, so they become 15 and 5 and the middle column has no width.
  for (int axis = 0; axis < 2; ++axis) {
    const float sum = b[axis] + b[axis + 2];
    if (sum > r.size[axis]) {
      const float k = r.size[axis] / sum;
      b[axis] *= k;
      b[axis + 2] *= k;
    }
  }
  // Texture borders as fractions of the sprite's rectangle.
  const glm::vec4 tb = glm::max(spriteBorder, glm::vec4(0.f)) / glm::vec4(texSize, texSize);
  // Four cut lines per axis bound three columns and three rows. The texture cuts come from the
  // unshrunk borders, so a squeezed corner still shows its whole part of the sprite.
  const float xs[4] = {r.min.x, r.min.x + b.x, r.max().x - b.z, r.max().x};
  const float ys[4] = {r.min.y, r.min.y + b.y, r.max().y - b.w, r.max().y};
  const float us[4] = {0.f, tb.x, 1.f - tb.z, 1.f};
  const float vs[4] = {0.f, tb.y, 1.f - tb.w, 1.f};
  std::vector<glm::vec2> pts, uvs;
  // Nine cells of two triangles each need at most 54 points.
  pts.reserve(54);
  uvs.reserve(54);
  auto uvAt = [&](float u, float v) { return glm::vec2(uvRect.x + uvRect.z * u, uvRect.y + uvRect.w * v); };
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // A zero border or a squeezed middle leaves a cell without extent, which is skipped.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const glm::vec2 p[6] = {{xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]},
                              {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
      const glm::vec2 t[6] = {uvAt(us[i], vs[j]), uvAt(us[i], vs[j + 1]), uvAt(us[i + 1], vs[j + 1]),
                              uvAt(us[i], vs[j]), uvAt(us[i + 1], vs[j + 1]), uvAt(us[i + 1], vs[j])};
      pts.insert(pts.end(), p, p + 6);
      uvs.insert(uvs.end(), t, t + 6);
    }
  }
  AddTriangles(ctx, tex, pts.data(), uvs.data(), pts.size(), colour);
}

}  // namespace engine
