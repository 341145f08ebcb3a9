#pragma once
// What a drawing back-end does with a decided frame. Internal to the renderer.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/FrameData.h"

namespace engine {

class RenderBackendImpl {
 public:
  virtual ~RenderBackendImpl() = default;
  // Draws the frame into a frame of (width x height) x resolution scale, composes the overlay
  // at full size and presents it.
  virtual void Draw(FrameData& frame, int width, int height) = 0;
  // Top row first.
  virtual bool ReadPixels(std::vector<glm::u8vec4>& out, int& width, int& height) = 0;
};

}  // namespace engine
