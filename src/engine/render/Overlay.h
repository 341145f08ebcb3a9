#pragma once
// 2D triangles the UI submits each frame; drawn after the 3D scene in submission order, then
// cleared by the renderer.
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Texture;

struct OverlayVertex {
  glm::vec2 position;  // pixels, origin top-left, y down
  glm::vec2 uv;        // 0..1; uv.y = 0 samples row 0 of the texture's pixels
  glm::vec4 color;
  // For a glyph's image (Texture::glyphCoverage): the colour of its outline, under the glyph.
  glm::vec4 outline{0.f};
};

class Overlay {
 public:
  // Triangles (3 vertices each) drawn with `texture` (nullptr = plain white) in submission
  // order, after the 3D scene. A count that is not a multiple of 3 drops the incomplete rest.
  void AddTriangles(const Texture* texture, const OverlayVertex* vertices, size_t count);
  void Clear();

  // Read side for back-ends and tests. Consecutive submissions with the same texture share
  // one batch.
  struct Batch {
    const Texture* texture;
    size_t first, count;
  };
  const std::vector<OverlayVertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  std::vector<OverlayVertex> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace engine
