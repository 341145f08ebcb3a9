#pragma once
#include <cstdint>

namespace game {

// Which end of the bay an end sensor watches.
enum class TriggerType : int32_t { Front = 0, Back = 1 };

}  // namespace game
