#pragma once
#include "app/ScriptRunner.h"

namespace engine {
class InputSystem;
class RenderSystem;
}  // namespace engine

namespace app {
// key-down, key-up, tilt (input); playing (audio); screenshot (render); text (UI). A missing
// system makes its commands fail with a clear error.
void RegisterDeviceCommands(ScriptRunner& runner, engine::World& world, engine::InputSystem* input,
                            engine::RenderSystem* render);
}  // namespace app
