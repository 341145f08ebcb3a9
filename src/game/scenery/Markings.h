#pragma once
// Road paint on a transparent background (alpha 0 outside the paint, a little wear): a bay
// outline (U open toward +v, the bay's entrance), a straight line along v, and a dashed line
// along v. Deterministic: the same arguments give the same pixels.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Texture.h"

namespace game {

class Markings {
 public:
  static std::shared_ptr<engine::Texture> Bay(int size = 128, const glm::vec4& paint = glm::vec4(1.f));
  static std::shared_ptr<engine::Texture> Line(int size = 64, const glm::vec4& paint = glm::vec4(1.f));
  static std::shared_ptr<engine::Texture> Dashed(int size = 64, const glm::vec4& paint = glm::vec4(1.f));
};

}  // namespace game
