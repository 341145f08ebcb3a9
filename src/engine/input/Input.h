#pragma once
// The way game code reaches the input of its world.
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

class Input {
 public:
  // The world's input system, or nullptr when the program registered none.
  static InputSystem* Of(World& world) { return world.GetSystem<InputSystem>(); }
};

}  // namespace engine
