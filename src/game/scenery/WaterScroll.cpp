/*
 * Slides two texture offsets along x, each worked out afresh from the clock, so no rounding error
 * builds up.
 */
#include "game/scenery/WaterScroll.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

float WaterScroll::OffsetAt(double seconds, float speed) {
  // Wrapped in double before narrowing; fmod keeps the sign, so 20 s at -0.07 gives -0.4.
  return static_cast<float>(std::fmod(seconds * static_cast<double>(speed), 1.0));
}

void WaterScroll::Start() {
  if (!rend) rend = GetComponent<engine::Renderer>();
}

void WaterScroll::Update() {
  engine::Renderer* r = rend.get();
  if (!r) return;
  const double t = world().time().time;
  auto m = r->material();
  m->SetTextureOffset(name1, {OffsetAt(t, scrollSpeed1), 0.f});
  m->SetTextureOffset(name2, {OffsetAt(t, scrollSpeed2), 0.f});
}

}  // namespace game
