#pragma once
// What a drawing back-end does with a decided frame. Internal to the renderer.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/FirstDraws.h"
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
  // The distinct draws the first frame made, in the order first made (empty before it).
  virtual std::vector<FirstDraw> FirstFrameDraws() const { return {}; }
  // Makes the targets a frame for a window of width x height at that preset draws into, as the
  // next Draw would; then (WarmUp) draws `draw` there once, hidden, so that a driver that makes
  // code for a program and its state at their first draw makes it now. Nothing is shown and
  // nothing a frame reads is left changed.
  virtual void MakeTargets(const QualityPreset& preset, int width, int height) {
    (void)preset;
    (void)width;
    (void)height;
  }
  // Draws to ready as WarmUp does within the next frame, where it would otherwise wait on the
  // rasteriser's threads (those it can ready there; the others are left to their first draw).
  virtual void WarmInNextFrame(std::vector<FirstDraw> draws) { (void)draws; }
  virtual void WarmUp(const FirstDraw& draw, const QualityPreset& preset, int width, int height) {
    (void)draw;
    (void)preset;
    (void)width;
    (void)height;
  }
};

}  // namespace engine
