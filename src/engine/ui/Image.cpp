#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::setFillAmount(float f) {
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
  auto uvAt = [&](glm::vec2 f) { return glm::vec2(uvRect.x, uvRect.y) + glm::vec2(uvRect.z, uvRect.w) * f; };

  if (type == ImageType::Simple || fillMethod != FillMethod::Radial360) {
    glm::vec2 lo{0.f}, hi{1.f};
    if (type == ImageType::Filled) {
      if (fillAmount_ <= 0.f) return;
      int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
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
    float s = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * s;  // fraction of the rectangle
  };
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

}  // namespace engine
