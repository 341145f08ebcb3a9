#pragma once
// One number for the state of a running game, to tell two runs apart: the pose and velocity
// of every rigid body, the parking referee's flags, count and clock, and every stored key but
// the ghost's switch, which changes only what is drawn.
// Two runs from the same save with the same inputs give the same hash.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace game {

class StateHash {
 public:
  static uint64_t Of(const engine::World& world);
  // 16 hexadecimal digits.
  static std::string Text(uint64_t hash);
};

}  // namespace game
