#pragma once
#include "app/ScriptRunner.h"

namespace app {
// autopilot on|off (the level's autopilot), state-hash (the game's state as one number).
void RegisterGameCommands(ScriptRunner& runner, engine::World& world);
}  // namespace app
