/*
 * Sets a material's tint alpha from the camera's distance on each frame in view.
 */
#include "game/scenery/ShaftVolume.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenery/EffectCamera.h"

namespace game {

float ShaftVolume::AlphaAt(float dist, float multiplier) {
  // Written as a negated test so that a NaN multiplier also ends here.
  if (!(multiplier > 0.f)) return 1.f;  // no fade distance: always fully drawn
  return std::clamp(dist / multiplier, 0.f, 1.f);
}

void ShaftVolume::Start() {
  target = MainCameraObject(world());
  if (auto* r = GetComponent<engine::MeshRenderer>()) {
    mat = r->material();
    mainColor = mat->GetColor("_TintColor");
  }
}

void ShaftVolume::Update() {
  if (!mat || !canCompute || !EnsureCamera(world(), target)) return;
  distance = glm::distance(transform()->position(), target->transform()->position());
  // Only the alpha is replaced: with a multiplier of 100, a distance of 25 gives 0.25.
  mat->SetColor("_TintColor", glm::vec4(glm::vec3(mainColor), AlphaAt(distance, multiplier)));
}

}  // namespace game
