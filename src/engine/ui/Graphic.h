#pragma once
// Something the UI draws in its element's rectangle: the base of Image and Text.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Overlay;
class RectTransform;
class Texture;

// Where graphics put their triangles: the overlay, in its top-left, y-down pixels.
struct UIDrawContext {
  Overlay* overlay = nullptr;
  float screenHeight = 0.f;
  float alpha = 1.f;  // page alpha from the canvas groups above
};

class Graphic : public Component {
 public:
  glm::vec4 color() const { return color_; }
  void setColor(glm::vec4 c) { color_ = c; }
  bool raycastTarget = true;

  // The colour multiplier a control puts on its target graphic (pressed, disabled).
  glm::vec4 tint() const { return tint_; }
  void setTint(glm::vec4 t) { tint_ = t; }

  RectTransform* rectTransform() const;
  glm::vec4 drawColor(float alpha) const { return color_ * tint_ * glm::vec4(1.f, 1.f, 1.f, alpha); }

  void Awake() override;
  virtual void Draw(UIDrawContext& ctx) = 0;

 protected:
  // A quad given by its corners in the element's own space (bottom-left, top-left,
  // top-right, bottom-right) with matching texture coordinates.
  void AddQuad(UIDrawContext& ctx, const Texture* texture, const glm::vec2 corners[4],
               const glm::vec2 uvs[4], glm::vec4 color) const;
  // Triangles in the element's own space.
  void AddTriangles(UIDrawContext& ctx, const Texture* texture, const glm::vec2* points,
                    const glm::vec2* uvs, size_t count, glm::vec4 color) const;

 private:
  glm::vec4 color_{1.f};
  glm::vec4 tint_{1.f};
};

}  // namespace engine
