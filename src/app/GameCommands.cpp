/*
 * Registers the script commands that steer or report on the game's own components. Apart from
 * state-hash, which takes the world as a whole, each looks up its component afresh on every run
 * and answers with an error naming what is missing. Only autopilot sets anything; the others
 * answer with values.
 */
#include "app/GameCommands.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/autopilot/Autopilot.h"
#include "game/garage/CarRings.h"
#include "game/garage/ColorLoader.h"
#include "game/garage/PlateLoader.h"
#include "game/replay/StateHash.h"

namespace app {

// The lambdas keep a reference to the world, so it must outlive every later run of these commands.
void RegisterGameCommands(ScriptRunner& runner, engine::World& world) {
  runner.Register("autopilot", [&world](const ScriptLine& l) {
    if (l.args.size() != 1 || (l.args[0] != "on" && l.args[0] != "off")) {
      return ScriptRunner::Error("usage: autopilot on|off");
    }
    // Searched for by type and not by name, so the script needs no object name; a scene without an
    // autopilot gives an error that names the scene.
    auto* pilot = world.FindObjectOfType<game::Autopilot>();
    if (!pilot) return ScriptRunner::Error("no autopilot in scene '" + world.activeSceneName() + "'");
    pilot->SetOn(l.args[0] == "on");
    return CommandResult{};
  });
  // What a vehicle wears: its paint (the colour index painted and the paint's colour) and the
  // rim style its wheels show (-1 when they show none or several).
  runner.Register("paint", [&world](const ScriptLine& l) {
    if (l.args.size() != 1) return ScriptRunner::Error("usage: paint OBJECT-NAME");
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto* paint = go->GetComponent<game::ColorLoader>();
    // A loader without a material counts as having no paint, which also guards the dereference of
    // mat below.
    if (!paint || !paint->mat) return ScriptRunner::Error("'" + l.args[0] + "' has no paint");
    const glm::vec4 c = paint->mat->color();
    // Only red, green and blue are reported; the colour's fourth component is left out.
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", paint->painted()}, {"colour", {c.r, c.g, c.b}}});
  });
  runner.Register("rims", [&world](const ScriptLine& l) {
    if (l.args.size() != 1) return ScriptRunner::Error("usage: rims OBJECT-NAME");
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto* rims = go->GetComponent<game::CarRings>();
    if (!rims) return ScriptRunner::Error("'" + l.args[0] + "' has no rims to change");
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", rims->shown()}});
  });
  // The picture a vehicle's plates wear ("" while plain) and the listing's index it was asked for.
  runner.Register("plate", [&world](const ScriptLine& l) {
    if (l.args.size() != 1) return ScriptRunner::Error("usage: plate OBJECT-NAME");
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto* plates = go->GetComponent<game::PlateLoader>();
    if (!plates) return ScriptRunner::Error("'" + l.args[0] + "' has no plates that take a picture");
    // The value is what the plates show and the index is what was asked for, so a script can tell
    // the two apart when they do not match.
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", plates->shown()}, {"index", plates->FileIndex}});
  });
  runner.Register("state-hash", [&world](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: state-hash");
    // The hash is passed through StateHash::Text, so the answer carries its text form and not the
    // raw result of Of.
    return ScriptRunner::Value({{"value", game::StateHash::Text(game::StateHash::Of(world))}});
  });
}

}  // namespace app
