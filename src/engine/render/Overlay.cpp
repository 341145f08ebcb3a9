/*
 * Gathers 2D triangles in one vertex list, split into runs of one texture that a back-end can draw
 * in order.
 */
#include "engine/render/Overlay.h"

namespace engine {

void Overlay::AddTriangles(const Texture* texture, const OverlayVertex* vertices, size_t count) {
  count -= count % 3;
  if (!vertices || count == 0) return;
  const size_t first = vertices_.size();
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  // Only the last batch may grow: textures A, B, A stay three batches, which keeps the draw order.
  if (!batches_.empty() && batches_.back().texture == texture &&
      batches_.back().first + batches_.back().count == first) {
    batches_.back().count += count;
    return;
  }
  batches_.push_back({texture, first, count});
}

void Overlay::Clear() {
  vertices_.clear();
  batches_.clear();
}

}  // namespace engine
