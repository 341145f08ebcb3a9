#pragma once
// A coloured, optionally textured rectangle; "Filled" images show only fillAmount of
// themselves (progress bars, timers, radial gauges); "Sliced" images are drawn in nine parts
// so the sprite's corners keep their size and only the edges and centre stretch (panels and
// buttons with rounded corners at any size).
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Material;

class Image : public Graphic {
 public:
  // A sprite is a texture and the part of it to show (x, y, width, height in texture
  // coordinates, v = 0 at the bottom).
  std::shared_ptr<Texture> sprite;
  glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};
  // Optional: the main texture offset of this material shifts the sprite's coordinates, so a
  // repeating sprite scrolls (a moving backdrop). Shared with nothing unless the scene says so.
  std::shared_ptr<Material> material;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Sliced: the sprite's fixed corners, left, bottom, right, top, in texture pixels, drawn at
  // pixelsPerUnit texture pixels per canvas unit (shrunk evenly when the rectangle is smaller).
  glm::vec4 spriteBorder{0.f};
  float pixelsPerUnit = 1.f;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);  // clamped into 0..1

  void Draw(UIDrawContext& ctx) override;

 private:
  void DrawSliced(UIDrawContext& ctx, glm::vec4 colour);
  float fillAmount_ = 1.f;
};

}  // namespace engine
