/*
 * Turns points in an element's own space into coloured, textured overlay vertices. AddQuad splits
 * its four corners into two triangles and hands them to AddTriangles, which moves each point
 * through the element's world matrix and passes the batch to the overlay. With no overlay or no
 * points, nothing is drawn.
 */
#include "engine/ui/Graphic.h"

#include <vector>

#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::AddQuad(UIDrawContext& ctx, const Texture* texture, const glm::vec2 corners[4],
                      const glm::vec2 uvs[4], glm::vec4 color) const {
  // Both triangles share the diagonal from corner 0 to corner 2, so the corners must go round the
  // quad in order.
  const glm::vec2 p[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
  const glm::vec2 t[6] = {uvs[0], uvs[1], uvs[2], uvs[0], uvs[2], uvs[3]};
  AddTriangles(ctx, texture, p, t, 6, color);
}

void Graphic::AddTriangles(UIDrawContext& ctx, const Texture* texture, const glm::vec2* points,
                           const glm::vec2* uvs, size_t count, glm::vec4 color) const {
  if (!ctx.overlay || count == 0) return;
  std::vector<OverlayVertex> v(count);
  glm::mat4 m = transform()->localToWorldMatrix();
  for (size_t i = 0; i < count; ++i) {
    glm::vec4 w = m * glm::vec4(points[i], 0.f, 1.f);
    v[i].position = {w.x, ctx.screenHeight - w.y};  // canvas is y up, the overlay y down
    v[i].uv = uvs[i];
    v[i].color = color;
  }
  ctx.overlay->AddTriangles(texture, v.data(), v.size());
}

}  // namespace engine
