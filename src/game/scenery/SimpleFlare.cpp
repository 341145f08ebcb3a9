/*
 * Turns the target to the camera while in view and stretches its x scale from the size saved at
 * start.
 */
#include "game/scenery/SimpleFlare.h"

#include <glm/geometric.hpp>

#include "game/scenery/EffectCamera.h"

namespace game {

float SimpleFlare::WidthAt(FlareType type, float multiplier, float baseX, float dist) {
  // With multiplier 3, baseX 2 and dist 50, Positive gives 3 and Negative 3.5.
  if (type == FlareType::Positive) return multiplier * baseX * dist / 100.f;
  return baseX + dist / 100.f * multiplier;
}

void SimpleFlare::Start() {
  if (!target) target = gameObject();
  // Saved once, since Update overwrites the scale and growth based on that would compound.
  temp = target->transform()->localScale();
  EnsureCamera(world(), cam);
  positive = flareType == FlareType::Positive;
}

void SimpleFlare::Update() {
  engine::GameObject* t = target.get();
  if (!t || !EnsureCamera(world(), cam)) return;
  const glm::vec3 eye = cam->transform()->position();
  Dist = glm::distance(transform()->position(), eye);
  canFade = Dist <= FadeDist;
  if (canCompute) t->transform()->LookAt(eye);
  if (!canFade) return;
  const FlareType type = positive ? FlareType::Positive : FlareType::Negative;
  t->transform()->setLocalScale({WidthAt(type, multiplier, temp.x, Dist), temp.y, temp.z});
}

}  // namespace game
