#pragma once
// The game's icons, drawn by code into small textures: each shape is a set of filled
// outlines on a square of -1..1, painted in one colour with smooth edges, optionally on a
// rounded tile of a second colour.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Texture;
}

namespace game {

class Icons {
 public:
  static const std::vector<std::string>& Shapes();
  static bool Has(const std::string& shape);
  // `size` pixels square; nullptr for an unknown shape. With a tile colour of alpha 0 the
  // shape stands alone on transparency.
  static std::shared_ptr<engine::Texture> Make(const std::string& shape, glm::vec4 colour,
                                               glm::vec4 tile = glm::vec4(0.f), int size = 64);
};

}  // namespace game
