#include "app/CoreCommands.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"

namespace app {
namespace {

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

CommandResult Need(const ScriptLine& l, size_t n, const char* usage) {
  if (l.args.size() != n) return ScriptRunner::Error(std::string("usage: ") + usage);
  return {};
}

}  // namespace

void RegisterCoreCommands(ScriptRunner& runner, engine::World& world) {
  runner.Register("scene", [&world](const ScriptLine& l) {
    if (auto e = Need(l, 1, "scene NAME"); !e.error.empty()) return e;
    if (!world.LoadScene(l.args[0])) return ScriptRunner::Error("unknown scene '" + l.args[0] + "'");
    CommandResult r;
    r.waitFrames = 1;  // the load takes effect at the end of the next frame
    return r;
  });
  runner.Register("wait-frames", [](const ScriptLine& l) {
    int n = 0;
    if (l.args.size() != 1 || !ParseInt(l.args[0], n) || n < 0) return ScriptRunner::Error("usage: wait-frames N");
    CommandResult r;
    r.waitFrames = n;
    return r;
  });
  runner.Register("wait-seconds", [&world](const ScriptLine& l) {
    double s = 0;
    if (l.args.size() != 1 || !ParseDouble(l.args[0], s) || s < 0) return ScriptRunner::Error("usage: wait-seconds S");
    if (s > 0 && world.time().timeScale <= 0.f) {
      return ScriptRunner::Error("the game clock is stopped (time scale 0, a paused game): game time cannot pass; "
                                 "wait-real-seconds or wait-frames let time pass while paused");
    }
    CommandResult r;
    r.waitSeconds = s;
    return r;
  });
  runner.Register("wait-real-seconds", [](const ScriptLine& l) {
    double s = 0;
    if (l.args.size() != 1 || !ParseDouble(l.args[0], s) || s < 0) {
      return ScriptRunner::Error("usage: wait-real-seconds S");
    }
    CommandResult r;
    r.waitRealSeconds = s;
    return r;
  });
  runner.Register("set-int", [](const ScriptLine& l) {
    int v = 0;
    if (l.args.size() != 2 || !ParseInt(l.args[1], v)) return ScriptRunner::Error("usage: set-int KEY INT");
    engine::Prefs::SetInt(l.args[0], v);
    return CommandResult{};
  });
  runner.Register("set-float", [](const ScriptLine& l) {
    double v = 0;
    if (l.args.size() != 2 || !ParseDouble(l.args[1], v)) return ScriptRunner::Error("usage: set-float KEY FLOAT");
    engine::Prefs::SetFloat(l.args[0], static_cast<float>(v));
    return CommandResult{};
  });
  runner.Register("set-string", [](const ScriptLine& l) {
    if (l.args.empty()) return ScriptRunner::Error("usage: set-string KEY VALUE");
    std::string value = l.args.size() > 1 ? l.args[1] : "";
    if (l.args.size() > 2) return ScriptRunner::Error("usage: set-string KEY VALUE (quote a value with blanks)");
    engine::Prefs::SetString(l.args[0], value);
    return CommandResult{};
  });
  runner.Register("get-int", [](const ScriptLine& l) {
    if (auto e = Need(l, 1, "get-int KEY"); !e.error.empty()) return e;
    return ScriptRunner::Value({{"key", l.args[0]}, {"value", engine::Prefs::GetInt(l.args[0])}});
  });
  runner.Register("get-float", [](const ScriptLine& l) {
    if (auto e = Need(l, 1, "get-float KEY"); !e.error.empty()) return e;
    return ScriptRunner::Value({{"key", l.args[0]}, {"value", engine::Prefs::GetFloat(l.args[0])}});
  });
  runner.Register("get-string", [](const ScriptLine& l) {
    if (auto e = Need(l, 1, "get-string KEY"); !e.error.empty()) return e;
    return ScriptRunner::Value({{"key", l.args[0]}, {"value", engine::Prefs::GetString(l.args[0])}});
  });
  runner.Register("active", [&world](const ScriptLine& l) {
    if (auto e = Need(l, 1, "active OBJECT-NAME"); !e.error.empty()) return e;
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", go->activeInHierarchy()}});
  });
  runner.Register("position", [&world](const ScriptLine& l) {
    if (auto e = Need(l, 1, "position OBJECT-NAME"); !e.error.empty()) return e;
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto p = go->transform()->position();
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", {p.x, p.y, p.z}}});
  });
  runner.Register("rotation", [&world](const ScriptLine& l) {
    if (auto e = Need(l, 1, "rotation OBJECT-NAME"); !e.error.empty()) return e;
    auto* go = world.FindIncludingInactive(l.args[0]);
    if (!go) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto r = go->transform()->eulerAngles();
    return ScriptRunner::Value({{"name", l.args[0]}, {"value", {r.x, r.y, r.z}}});
  });
  runner.Register("focus", [&world](const ScriptLine& l) {
    if (l.args.size() != 1 || (l.args[0] != "on" && l.args[0] != "off")) return ScriptRunner::Error("usage: focus on|off");
    world.SendApplicationFocus(l.args[0] == "on");
    return CommandResult{};
  });
  runner.Register("durable-points", [](const ScriptLine& l) {
    if (auto e = Need(l, 0, "durable-points"); !e.error.empty()) return e;
    return ScriptRunner::Value({{"value", engine::Prefs::Current().stats().checkpoints}});
  });
  runner.Register("log-contains", [](const ScriptLine& l) {
    if (l.rest.empty()) return ScriptRunner::Error("usage: log-contains TEXT");
    std::string text = l.rest;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return ScriptRunner::Value({{"text", text}, {"value", engine::Log::Contains(text)}});
  });
  runner.Register("quit", [](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: quit");
    CommandResult r;
    r.quit = true;
    return r;
  });
}

}  // namespace app
