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
  // Draws `frame` as Draw would for a window of width x height, shown nowhere (and as small as
  // the back-end likes), away from the calling thread, and returns at once: a driver that
  // readies its programs for the states they are drawn in when first drawn does so meanwhile.
  // What `frame` points to must live until FinishWarmUp, which waits for it (as every other
  // call does first); the calling thread makes no other call till then.
  virtual void StartWarmUp(FrameData frame, int width, int height) {
    (void)frame;
    (void)width;
    (void)height;
  }
  virtual void FinishWarmUp() {}
};

}  // namespace engine
