#include "app/GameCommands.h"

#include "engine/core/World.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/StateHash.h"

namespace app {

void RegisterGameCommands(ScriptRunner& runner, engine::World& world) {
  runner.Register("autopilot", [&world](const ScriptLine& l) {
    if (l.args.size() != 1 || (l.args[0] != "on" && l.args[0] != "off")) {
      return ScriptRunner::Error("usage: autopilot on|off");
    }
    auto* pilot = world.FindObjectOfType<game::Autopilot>();
    if (!pilot) return ScriptRunner::Error("no autopilot in scene '" + world.activeSceneName() + "'");
    pilot->SetOn(l.args[0] == "on");
    return CommandResult{};
  });
  runner.Register("state-hash", [&world](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: state-hash");
    return ScriptRunner::Value({{"value", game::StateHash::Text(game::StateHash::Of(world))}});
  });
}

}  // namespace app
