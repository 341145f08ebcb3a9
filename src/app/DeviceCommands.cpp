/*
 * Registers the script commands that drive or read input, audio, on-screen text, the renderer and
 * the window. The input and render pointers may be null: commands that need them check at run time
 * and answer with an error, so registering works in a run without them. The window and the screen
 * are reached through static calls when a command runs. The text and playing commands find their
 * object through Named, which either returns it or fills in the error to hand back.
 */
#include "app/DeviceCommands.h"

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

// A finite number a float holds.
bool ParseFloat(const std::string& s, float& out) {
  double v = 0;
  // The range is symmetric about zero, so the cast to float below cannot overflow.
  const double most = std::numeric_limits<float>::max();
  // The parser's reason is dropped and out is left untouched on failure; the caller answers with
  // its own usage text.
  if (!ScriptRunner::ParseNumber(s, -most, most, v).empty()) return false;
  out = static_cast<float>(v);
  return true;
}

// The object a command names; inactive ones too, so that "why not" can be told.
engine::GameObject* Named(engine::World& world, const ScriptLine& l, CommandResult& err) {
  if (l.args.empty()) {
    err = ScriptRunner::Error("usage: " + l.command + " NAME");
    return nullptr;
  }
  // The plain search goes first, so when an active and an inactive object share a name the active
  // one is taken.
  auto* go = world.Find(l.args[0]);
  if (!go) go = world.FindIncludingInactive(l.args[0]);
  // err is written only when the result is null, so callers test the pointer and return err just
  // in that case.
  if (!go) err = ScriptRunner::Error("no object named '" + l.args[0] + "'");
  return go;
}

}  // namespace

// The world is held by reference and the two systems by plain pointer, without ownership, so they
// must outlive every later run of these commands.
void RegisterDeviceCommands(ScriptRunner& runner, engine::World& world, engine::InputSystem* input,
                            engine::RenderSystem* render) {
  // Builds the handler for key-down or key-up: the outer lambda fixes the direction, and the inner
  // one is what gets registered. Both commands thus share the same checks, and l.command puts the
  // right name into the usage.
  auto key = [input](bool down) {
    return [input, down](const ScriptLine& l) {
      if (!input) return ScriptRunner::Error("this run has no input");
      if (l.args.size() != 1) return ScriptRunner::Error("usage: " + l.command + " KEY");
      // The normalized name is both checked and passed on, so a spelling that passes the check is
      // the one SetKey receives. The error quotes the word as it was typed.
      auto name = engine::KeyNames::Normalize(l.args[0]);
      if (!engine::KeyNames::IsKnownKey(name)) return ScriptRunner::Error("unknown key '" + l.args[0] + "'");
      input->SetKey(name, down);
      return CommandResult{};
    };
  };
  runner.Register("key-down", key(true));
  runner.Register("key-up", key(false));
  runner.Register("tilt", [input](const ScriptLine& l) {
    if (!input) return ScriptRunner::Error("this run has no input");
    float v[3];
    // The count is tested first, and the short-circuit keeps the indexing below from running past
    // the arguments. Once the whole test passes, all three values of v have been set.
    if (l.args.size() != 3 || !ParseFloat(l.args[0], v[0]) || !ParseFloat(l.args[1], v[1]) ||
        !ParseFloat(l.args[2], v[2])) {
      return ScriptRunner::Error("usage: tilt X Y Z (in g)");
    }
    input->SetTilt(v[0], v[1], v[2]);
    return CommandResult{};
  });

  runner.Register("text", [&world](const ScriptLine& l) {
    CommandResult err;
    auto* go = Named(world, l, err);
    if (!go) return err;
    auto* text = go->GetComponent<engine::Text>();
    if (!text) return ScriptRunner::Error("object '" + l.args[0] + "' has no text");
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", text->text()}});
  });
  runner.Register("playing", [&world](const ScriptLine& l) {
    CommandResult err;
    auto* go = Named(world, l, err);
    if (!go) return err;
    auto sources = go->GetComponents<engine::AudioSource>();
    if (sources.empty()) return ScriptRunner::Error("object '" + l.args[0] + "' has no audio source");
    bool playing = false;
    // An object may carry several sources; the answer is true as soon as one of them plays.
    for (auto* s : sources) playing = playing || s->isPlaying();
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", playing}});
  });
  runner.Register("screenshot", [render](const ScriptLine& l) {
    if (l.args.size() != 1) return ScriptRunner::Error("usage: screenshot FILE");
    // The null test has to stand before the backend is asked for. A renderer with another backend
    // gets the same error as no renderer.
    if (!render || render->backend() != engine::RenderBackend::OpenGL) {
      return ScriptRunner::Error("screenshots need the OpenGL renderer (run without --headless)");
    }
    if (!render->Screenshot(l.args[0])) return ScriptRunner::Error("could not write " + l.args[0]);
    return ScriptRunner::Value({{"file", l.args[0]}});
  });
  // The window as it will be remembered.
  runner.Register("window", [](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: window");
    // The window is looked up on each run and may be null, as in a headless run.
    const engine::Window* w = engine::Window::current();
    if (!w) return ScriptRunner::Error("there is no window (run without --headless)");
    const engine::WindowPlacement p = w->placement();
    return ScriptRunner::Value({{"width", p.width},
                                {"height", p.height},
                                {"x", p.x.value_or(0)},
                                {"y", p.y.value_or(0)},
                                {"display", p.display},
                                {"value", p.fullscreen},
                                {"scale", w->contentScale()}});
  });
  // The window's border dragged to a new size, as a player resizes it by hand.
  runner.Register("resize-window", [](const ScriptLine& l) {
    constexpr const char* usage = "usage: resize-window WIDTH HEIGHT, whole pixels from 1 to 16384";
    if (l.args.size() != 2) return ScriptRunner::Error(usage);
    long long width = 0, height = 0;
    // Pairs each word with the variable it fills, so width and height share one check. Both are
    // parsed before the window is touched: 800 0 fails on the height and leaves the window's width
    // as it was.
    for (auto [text, out] : {std::pair{&l.args[0], &width}, std::pair{&l.args[1], &height}}) {
      if (auto why = ScriptRunner::ParseWhole(*text, 1, 16384, *out); !why.empty()) {
        return ScriptRunner::Error(why + "; " + usage);
      }
    }
    engine::Window* w = engine::Window::current();
    if (!w) return ScriptRunner::Error("there is no window (run without --headless)");
    // The size is set only on a windowed window; in full screen the command fails and changes
    // nothing.
    if (w->fullscreen()) return ScriptRunner::Error("a full-screen window has no border to drag");
    w->SetSize(static_cast<int>(width), static_cast<int>(height));
    return CommandResult{};
  });
  // What the game draws with now: the screen's size and mode (headless runs record them too),
  // the renderer's quality preset and whether the colour grading is on.
  runner.Register("screen", [](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: screen");
    return ScriptRunner::Value(
        {{"width", engine::Screen::width()}, {"height", engine::Screen::height()}, {"value", engine::Screen::fullScreen()}});
  });
  runner.Register("render", [render](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: render");
    if (!render) return ScriptRunner::Error("this run has no renderer");
    return ScriptRunner::Value({{"quality", render->quality()},
                                {"preset", render->qualityPreset().name},
                                {"grading", render->colourGrading()}});
  });
  // The settings page's switch, as a player would use it.
  runner.Register("fullscreen", [](const ScriptLine& l) {
    // Only the two exact words pass, so the comparison below can take whatever is not on as off.
    if (l.args.size() != 1 || (l.args[0] != "on" && l.args[0] != "off")) {
      return ScriptRunner::Error("usage: fullscreen on|off");
    }
    engine::Screen::setFullScreen(l.args[0] == "on");
    return CommandResult{};
  });
}

}  // namespace app
