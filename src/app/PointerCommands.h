#pragma once
#include "app/ScriptRunner.h"

namespace engine {
class InputSystem;
class UISystem;
}  // namespace engine

namespace app {
// click, press, release, drag (by element name) and tap, touch-down, touch-move, touch-up (by
// screen position): fingers put on the screen through the input system, so that they reach the
// game through the same hit test as a player's. A missing system makes them fail clearly.
void RegisterPointerCommands(ScriptRunner& runner, engine::World& world, engine::InputSystem* input,
                             engine::UISystem* ui);
}  // namespace app
