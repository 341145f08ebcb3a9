/*
 * Copies one camera's active state onto the renderer beside it; without a camera the renderer is
 * off.
 */
#include "game/camera/ShownWithCamera.h"

#include "engine/render/Renderer.h"

namespace game {

void ShownWithCamera::LateUpdate() {
  engine::Renderer* r = GetComponent<engine::Renderer>();
  if (!r) return;
  const engine::Camera* c = camera.get();
  r->setEnabled(c && c->isActiveAndEnabled());
}

}  // namespace game
