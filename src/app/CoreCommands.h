#pragma once
#include "app/ScriptRunner.h"

namespace app {
// scene, wait-frames, wait-seconds, wait-real-seconds, set-/get-int|float|string, active, position, log-contains,
// stats, quit.
void RegisterCoreCommands(ScriptRunner& runner, engine::World& world);
}  // namespace app
