#pragma once
// An element with a layout of its own for screens taller than wide: it moves between its two
// rectangles when the screen turns, and stays put otherwise (what a component does to it
// meanwhile, such as sliding a gear marker, is left alone).
#include <optional>

#include "engine/core/Component.h"
#include "game/ui/PageDesc.h"

namespace engine {
class RectTransform;
}

namespace game {

class PortraitLayout : public engine::Component {
 public:
  RectDesc landscape;
  RectDesc portrait;

  // Places the element as the rectangle says (the one way pages put an element in place).
  static void Apply(engine::RectTransform& rect, const RectDesc& r);
  // Whether the canvas over the element is taller than wide.
  bool CanvasIsPortrait();

  void Start() override;
  void LateUpdate() override;

 private:
  void Follow();
  std::optional<bool> shownPortrait_;
};

}  // namespace game
