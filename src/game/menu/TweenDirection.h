#pragma once
#include <cstdint>

namespace game {

// The side a sliding page element leaves to when its page is hidden.
enum class TweenDirection : int32_t { left = 0, right = 1, up = 2, down = 3 };

}  // namespace game
