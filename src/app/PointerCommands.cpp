#include "app/PointerCommands.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/UISystem.h"

namespace app {
namespace {

using engine::TouchPhase;
using Aim = engine::UISystem::PointerAim;

constexpr int kRawFingers = 1000;  // touch-down takes ids 0..999; named elements get ids above

// A finite number a float holds.
bool ParseFloat(const std::string& s, float& out) {
  double v = 0;
  const double most = std::numeric_limits<float>::max();
  if (!ScriptRunner::ParseNumber(s, -most, most, v).empty()) return false;
  out = static_cast<float>(v);
  return true;
}

bool ParseId(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0 && out < kRawFingers;
}

// The fingers a script holds on the screen.
struct Fingers {
  struct Held {
    int id = 0;
    glm::vec2 at{0.f};
  };
  std::map<uint64_t, Held> onElement;  // element instance id -> its finger
  std::map<int, glm::vec2> raw;         // touch-down id -> where it is
  int next = kRawFingers;
};

CommandResult AfterFrames(int frames, std::function<CommandResult()> then = nullptr) {
  CommandResult r;
  r.waitFrames = frames;
  r.then = std::move(then);
  return r;
}

// One finger event, and a frame for the game to see it.
CommandResult Touch(engine::InputSystem* input, int id, TouchPhase phase, glm::vec2 at,
                    std::function<CommandResult()> then = nullptr) {
  input->InjectTouch(id, phase, at);
  return AfterFrames(1, std::move(then));
}

// Checks `check` now and then once a frame until it gives a result, for at most `seconds` of
// wall-clock time; past that, fails with what `check` last said was missing.
CommandResult PollWallClock(double seconds, std::function<std::optional<CommandResult>(std::string& why)> check) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto poll = std::make_shared<std::function<CommandResult()>>();
  *poll = [until, check = std::move(check), self = std::weak_ptr(poll)]() -> CommandResult {
    std::string why;
    if (auto done = check(why)) return *done;
    if (std::chrono::steady_clock::now() >= until) return ScriptRunner::Error(why);
    return AfterFrames(1, [next = self.lock()] { return (*next)(); });
  };
  return (*poll)();
}

}  // namespace

void RegisterPointerCommands(ScriptRunner& runner, engine::World& world, engine::InputSystem* input,
                             engine::UISystem* ui) {
  auto fingers = std::make_shared<Fingers>();

  // Looks up the element a command names and aims a finger at it; an error result otherwise.
  auto aimAt = [&world, input, ui](const ScriptLine& l, size_t args, const char* usage, Aim aim,
                                   engine::GameObject*& element, glm::vec2& at) -> CommandResult {
    if (!input || !ui) return ScriptRunner::Error("this run has no pointer input");
    if (l.args.size() != args) return ScriptRunner::Error(std::string("usage: ") + usage);
    element = world.Find(l.args[0]);
    if (!element) element = world.FindIncludingInactive(l.args[0]);
    if (!element) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    std::string why;
    if (!ui->Aim(element, aim, at, &why)) return ScriptRunner::Error(l.command + " " + l.args[0] + ": " + why);
    return {};
  };

  runner.Register("press", [fingers, aimAt, input](const ScriptLine& l) {
    engine::GameObject* element = nullptr;
    glm::vec2 at{0.f};
    if (auto e = aimAt(l, 1, "press NAME", Aim::Press, element, at); !e.error.empty()) return e;
    if (fingers->onElement.contains(element->instanceId())) {
      return ScriptRunner::Error("press " + l.args[0] + ": element is already pressed");
    }
    const int id = fingers->next++;
    fingers->onElement[element->instanceId()] = {id, at};
    return Touch(input, id, TouchPhase::Began, at);
  });

  runner.Register("release", [fingers, &world, input](const ScriptLine& l) {
    if (!input) return ScriptRunner::Error("this run has no pointer input");
    if (l.args.size() != 1) return ScriptRunner::Error("usage: release NAME");
    auto* element = world.FindIncludingInactive(l.args[0]);
    if (!element) return ScriptRunner::Error("no object named '" + l.args[0] + "'");
    auto it = fingers->onElement.find(element->instanceId());
    if (it == fingers->onElement.end()) return ScriptRunner::Error("release " + l.args[0] + ": element is not pressed");
    const Fingers::Held held = it->second;
    fingers->onElement.erase(it);
    // The finger lifts where it is; the element hears of it even if its page went away.
    return Touch(input, held.id, TouchPhase::Ended, held.at);
  });

  runner.Register("click", [fingers, aimAt, input](const ScriptLine& l) {
    engine::GameObject* element = nullptr;
    glm::vec2 at{0.f};
    if (auto e = aimAt(l, 1, "click NAME", Aim::Click, element, at); !e.error.empty()) return e;
    if (fingers->onElement.contains(element->instanceId())) {
      return ScriptRunner::Error("click " + l.args[0] + ": element is held (release it first)");
    }
    const int id = fingers->next++;
    return Touch(input, id, TouchPhase::Began, at, [input, id, at] { return Touch(input, id, TouchPhase::Ended, at); });
  });

  // Waits until a player could click the element (shown, enabled, on top where it is aimed),
  // checking each frame, for at most S seconds of wall-clock time: work done on other threads,
  // such as reading a picture, keeps its own pace however fast a headless run steps its frames.
  runner.Register("wait-clickable", [&world, input, ui](const ScriptLine& l) {
    constexpr const char* usage = "usage: wait-clickable NAME S (0 to 600 seconds of wall-clock time)";
    if (!input || !ui) return ScriptRunner::Error("this run has no pointer input");
    double seconds = 0;
    if (l.args.size() != 2 || !ScriptRunner::ParseNumber(l.args[1], 0.0, 600.0, seconds).empty()) {
      return ScriptRunner::Error(usage);
    }
    return PollWallClock(seconds, [&world, ui, name = l.args[0]](std::string& why) -> std::optional<CommandResult> {
      auto* element = world.Find(name);
      if (!element) element = world.FindIncludingInactive(name);
      if (!element) return ScriptRunner::Error("no object named '" + name + "'");
      glm::vec2 at{0.f};
      std::string aim;
      if (ui->Aim(element, Aim::Click, at, &aim)) return CommandResult{};
      why = "wait-clickable " + name + ": still not clickable (" + aim + ")";
      return std::nullopt;
    });
  });

  // Waits until no picture is being read and the game has had frames to put what was read
  // where it goes (a plate, a preview, the page's texts), for at most S seconds of wall-clock
  // time.
  runner.Register("wait-pictures", [](const ScriptLine& l) {
    constexpr const char* usage = "usage: wait-pictures S (0 to 600 seconds of wall-clock time)";
    double seconds = 0;
    if (l.args.size() != 1 || !ScriptRunner::ParseNumber(l.args[0], 0.0, 600.0, seconds).empty()) {
      return ScriptRunner::Error(usage);
    }
    // The frames after the last read: one for its owner to see it done, one to draw the result,
    // and one for a read that result asks for in turn to have been started.
    constexpr int kQuietFrames = 3;
    auto quiet = std::make_shared<int>(0);
    return PollWallClock(seconds, [quiet](std::string& why) -> std::optional<CommandResult> {
      const int reading = engine::TextureRequest::Reading();
      *quiet = reading > 0 ? 0 : *quiet + 1;
      if (*quiet > kQuietFrames) return CommandResult{};
      why = "wait-pictures: " + std::to_string(reading) + " picture(s) still being read";
      return std::nullopt;
    });
  });

  runner.Register("drag", [fingers, aimAt, input, &world](const ScriptLine& l) {
    const char* usage = "drag NAME DX DY (pixels, y up)";
    glm::vec2 delta{0.f};
    if (l.args.size() != 3 || !ParseFloat(l.args[1], delta.x) || !ParseFloat(l.args[2], delta.y)) {
      return ScriptRunner::Error(std::string("usage: ") + usage);
    }
    if (!input) return ScriptRunner::Error("this run has no pointer input");
    // A held element: its finger moves on from where it is.
    if (auto* element = world.FindIncludingInactive(l.args[0])) {
      auto it = fingers->onElement.find(element->instanceId());
      if (it != fingers->onElement.end()) {
        it->second.at += delta;
        return Touch(input, it->second.id, TouchPhase::Moved, it->second.at);
      }
    }
    // Otherwise a whole gesture: down on the element, a frame, the move, a frame, up.
    engine::GameObject* element = nullptr;
    glm::vec2 at{0.f};
    if (auto e = aimAt(l, 3, usage, Aim::Drag, element, at); !e.error.empty()) return e;
    const int id = fingers->next++;
    const glm::vec2 to = at + delta;
    return Touch(input, id, TouchPhase::Began, at, [input, id, to] {
      return Touch(input, id, TouchPhase::Moved, to, [input, id, to] { return Touch(input, id, TouchPhase::Ended, to); });
    });
  });

  // A screen position from X and Y, which must lie on the screen.
  auto position = [input](const ScriptLine& l, size_t first, glm::vec2& at) -> std::string {
    if (!ParseFloat(l.args[first], at.x) || !ParseFloat(l.args[first + 1], at.y)) return "not a position";
    const glm::vec2 screen = input->screenSize();
    if (at.x < 0.f || at.y < 0.f || at.x > screen.x || at.y > screen.y) {
      return "(" + l.args[first] + ", " + l.args[first + 1] + ") is off the screen (" +
             std::to_string(input->screenSize().x) + "x" + std::to_string(input->screenSize().y) + ")";
    }
    return {};
  };

  runner.Register("tap", [fingers, input, ui, &world, position](const ScriptLine& l) {
    if (!input) return ScriptRunner::Error("this run has no pointer input");
    glm::vec2 at{0.f};
    if (l.args.size() != 2) return ScriptRunner::Error("usage: tap X Y (pixels from the bottom-left)");
    if (auto e = position(l, 0, at); !e.empty()) return ScriptRunner::Error("tap: " + e);
    nlohmann::json out{{"x", at.x}, {"y", at.y}, {"hit", nullptr}};
    if (ui) {
      ui->Layout(world);
      if (auto* hit = ui->Raycast(world, at)) out["hit"] = hit->name();
    }
    const int id = fingers->next++;
    CommandResult r = Touch(input, id, TouchPhase::Began, at, [input, id, at] { return Touch(input, id, TouchPhase::Ended, at); });
    r.output = std::move(out);
    return r;
  });

  auto raw = [fingers, input, position](TouchPhase phase) {
    return [fingers, input, position, phase](const ScriptLine& l) {
      if (!input) return ScriptRunner::Error("this run has no pointer input");
      int id = 0;
      glm::vec2 at{0.f};
      if (l.args.size() != 3 || !ParseId(l.args[0], id)) {
        return ScriptRunner::Error("usage: " + l.command + " ID X Y (ID 0 to " + std::to_string(kRawFingers - 1) +
                                   ", pixels from the bottom-left)");
      }
      if (auto e = position(l, 1, at); !e.empty()) return ScriptRunner::Error(l.command + ": " + e);
      const bool down = fingers->raw.contains(id);
      if (phase == TouchPhase::Began && down) return ScriptRunner::Error(l.command + ": finger " + l.args[0] + " is already down");
      if (phase != TouchPhase::Began && !down) return ScriptRunner::Error(l.command + ": finger " + l.args[0] + " is not down");
      if (phase == TouchPhase::Ended) {
        fingers->raw.erase(id);
      } else {
        fingers->raw[id] = at;
      }
      return Touch(input, id, phase, at);
    };
  };
  runner.Register("touch-down", raw(TouchPhase::Began));
  runner.Register("touch-move", raw(TouchPhase::Moved));
  runner.Register("touch-up", raw(TouchPhase::Ended));
}

}  // namespace app
