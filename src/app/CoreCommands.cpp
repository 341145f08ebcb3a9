/*
 * Registers the script commands that need only the world, the preferences, the log and the process
 * itself. Each command is a lambda that checks its words first, then acts or reads, and answers
 * with a CommandResult carrying an error, a value, or a request to wait or quit. No lambda waits
 * by itself: it returns at once and leaves the waiting to whoever reads waitFrames, waitSeconds or
 * waitRealSeconds. Numbers go through ScriptRunner's parsers, whose empty answer means the number
 * was accepted; other answers become an error that includes the usage.
 */
#include "app/CoreCommands.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"

namespace app {
namespace {

// Numbers of the commands: finite, within what the command can use; the error says which
// number is wrong and what the command takes.
constexpr double kMaxWaitSeconds = 86400.;    // a day of game time
// 10,000,000 / 60 is about 166,667 seconds, or 46 hours. The limit also lies well below the
// largest int, which the narrowing cast in wait-frames relies on.
constexpr long long kMaxWaitFrames = 10000000;  // two days at 60 frames a second

// Joins the command's name, the parser's reason and the usage into one error, in the form
// wait-frames: REASON (usage: wait-frames N, 0 to 10000000).
CommandResult Refuse(const ScriptLine& l, const std::string& why, const char* usage) {
  return ScriptRunner::Error(l.command + ": " + why + " (usage: " + usage + ")");
}

// Compares the word count with n and returns a default result, whose error is empty, when they
// agree. Callers therefore test e.error and return e only when it holds text.
CommandResult Need(const ScriptLine& l, size_t n, const char* usage) {
  if (l.args.size() != n) return ScriptRunner::Error(std::string("usage: ") + usage);
  return {};
}

}  // namespace

// The lambdas that use the world capture it by reference, so it must outlive every later run of
// these commands. The preference and log commands capture nothing and go through static calls at
// the time they run.
void RegisterCoreCommands(ScriptRunner& runner, engine::World& world) {
  runner.Register("scene", [&world](const ScriptLine& l) {
    if (auto e = Need(l, 1, "scene NAME"); !e.error.empty()) return e;
    if (!world.HasScene(l.args[0])) {
      std::string names;
      // The separator is left out only while the list is still empty, so scenes A and B are listed
      // as A, B.
      for (const auto& n : world.sceneNames()) names += (names.empty() ? "" : ", ") + n;
      return ScriptRunner::Error("unknown scene '" + l.args[0] + "'; the scenes are " + names);
    }
    world.LoadScene(l.args[0]);
    CommandResult r;
    r.waitFrames = 1;  // the load takes effect at the end of the next frame
    return r;
  });
  runner.Register("wait-frames", [](const ScriptLine& l) {
    constexpr const char* usage = "wait-frames N, 0 to 10000000";
    if (l.args.size() != 1) return ScriptRunner::Error(std::string("usage: ") + usage);
    long long n = 0;
    // The range check comes before the cast, so the int below holds exactly the count that was
    // typed. Zero is accepted.
    if (auto why = ScriptRunner::ParseWhole(l.args[0], 0, kMaxWaitFrames, n); !why.empty()) return Refuse(l, why, usage);
    CommandResult r;
    r.waitFrames = static_cast<int>(n);
    return r;
  });
  runner.Register("wait-seconds", [&world](const ScriptLine& l) {
    constexpr const char* usage = "wait-seconds S, 0 to 86400 seconds of game time";
    if (l.args.size() != 1) return ScriptRunner::Error(std::string("usage: ") + usage);
    double s = 0;
    if (auto why = ScriptRunner::ParseNumber(l.args[0], 0., kMaxWaitSeconds, s); !why.empty()) return Refuse(l, why, usage);
    // A positive wait in game time would never end while the clock stands still, so it is refused
    // at once. Zero passes even when paused, because it needs no time to go by.
    if (s > 0 && world.time().timeScale <= 0.f) {
      return ScriptRunner::Error("the game clock is stopped (time scale 0, a paused game): game time cannot pass; "
                                 "wait-real-seconds or wait-frames let time pass while paused");
    }
    CommandResult r;
    r.waitSeconds = s;
    return r;
  });
  runner.Register("wait-real-seconds", [](const ScriptLine& l) {
    constexpr const char* usage = "wait-real-seconds S, 0 to 86400 seconds";
    if (l.args.size() != 1) return ScriptRunner::Error(std::string("usage: ") + usage);
    double s = 0;
    if (auto why = ScriptRunner::ParseNumber(l.args[0], 0., kMaxWaitSeconds, s); !why.empty()) return Refuse(l, why, usage);
    CommandResult r;
    r.waitRealSeconds = s;
    return r;
  });
  runner.Register("set-int", [](const ScriptLine& l) {
    constexpr const char* usage = "set-int KEY INT, a 32-bit whole number";
    if (l.args.size() != 2) return ScriptRunner::Error(std::string("usage: ") + usage);
    long long v = 0;
    // The bounds are those of int, so the cast below loses nothing: 2147483647 is taken and
    // 2147483648 is refused.
    if (auto why = ScriptRunner::ParseWhole(l.args[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v);
        !why.empty()) {
      return Refuse(l, why, usage);
    }
    engine::Prefs::SetInt(l.args[0], static_cast<int>(v));
    return CommandResult{};
  });
  runner.Register("set-float", [](const ScriptLine& l) {
    constexpr const char* usage = "set-float KEY FLOAT, a finite 32-bit number";
    if (l.args.size() != 2) return ScriptRunner::Error(std::string("usage: ") + usage);
    double v = 0;
    // The lower bound has to be -most, because numeric_limits<float>::min() is the smallest
    // positive normal float and not the most negative one. Within these bounds the cast to float
    // cannot overflow, though it may round, as it does for 0.1.
    const double most = std::numeric_limits<float>::max();
    if (auto why = ScriptRunner::ParseNumber(l.args[1], -most, most, v); !why.empty()) return Refuse(l, why, usage);
    engine::Prefs::SetFloat(l.args[0], static_cast<float>(v));
    return CommandResult{};
  });
  runner.Register("set-string", [](const ScriptLine& l) {
    if (l.args.empty()) return ScriptRunner::Error("usage: set-string KEY VALUE");
    // A key alone stores an empty string. Three or more words are refused before anything is
    // stored, since an unquoted value with blanks would otherwise lose all but its first word.
    std::string value = l.args.size() > 1 ? l.args[1] : "";
    if (l.args.size() > 2) return ScriptRunner::Error("usage: set-string KEY VALUE (quote a value with blanks)");
    engine::Prefs::SetString(l.args[0], value);
    return CommandResult{};
  });
  runner.Register("get-int", [](const ScriptLine& l) {
    if (auto e = Need(l, 1, "get-int KEY"); !e.error.empty()) return e;
    // An unset key is not treated as an error here: the answer is whatever Prefs gives for it. The
    // same holds for get-float and get-string.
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
    // The search covers inactive objects, since an object that is switched off should be answered
    // with false and not reported as missing.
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
    // The rotation goes out as Euler angles, one per axis in the order x, y, z, and not as a
    // quaternion.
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
    // Takes off one surrounding pair of quotes and leaves those further in. The length test keeps
    // a lone quote from counting as both the opening and the closing mark, which would wrap size()
    // - 2 round and leave an empty text to search for.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return ScriptRunner::Value({{"text", text}, {"value", engine::Log::Contains(text)}});
  });
  // What the run holds now: memory (resident, after free heap pages go back to the system,
  // and its peak, from the kernel) and the world's objects, components and routines; the
  // soak run prints it every simulated minute.
  runner.Register("stats", [&world](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: stats");
    // The trim has to come before the status file is read, or rss would still count heap pages
    // that are already free.
    malloc_trim(0);
    long rss = 0, peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      // Both labels are six characters long, so the number is read from offset 6. atol skips the
      // blanks and stops at the unit, which turns VmRSS: 51200 kB into 51200. If the file cannot
      // be opened, both figures stay 0.
      if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
      if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    }
    size_t components = 0;
    for (const auto& go : world.objects()) components += go->components().size();
    return ScriptRunner::Value({{"rss_kb", rss},
                                {"peak_kb", peak},
                                {"objects", world.objects().size()},
                                {"components", components},
                                {"routines", world.pendingRoutineCount()},
                                {"store_keys", engine::Prefs::Current().size()}});
  });
  runner.Register("quit", [](const ScriptLine& l) {
    if (!l.args.empty()) return ScriptRunner::Error("usage: quit");
    CommandResult r;
    // Only sets a flag in the result; nothing is shut down inside the command.
    r.quit = true;
    return r;
  });
}

}  // namespace app
