/*
 * Slides the image's texture by game time, giving it an Unlit material first if it has none.
 */
#include "game/scenery/Parallax.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace game {

void Parallax::Update() {
  const double x = static_cast<double>(start) + world().time().time * static_cast<double>(speed);
  // fmod keeps the sign, so a negative speed gives offsets between -1 and 0.
  offset.x = static_cast<float>(std::fmod(x, 1.0));
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  if (!image->material) image->material = engine::Material::Create("Unlit");
  image->material->setMainTextureOffset(offset);
}

}  // namespace game
