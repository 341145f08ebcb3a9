#pragma once
#include <cstdint>

namespace game {

// How a page element enters and leaves.
enum class TweenType : int32_t { moveTo = 0, scaleTo = 1, animator = 2 };

}  // namespace game
