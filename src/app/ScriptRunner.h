#pragma once
// Runs an automation script against the live game: one command per line, results as JSON lines.
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
  std::string rest;  // everything after the command, for free text (log-contains)
};

// What a command wants from the loop after it ran.
struct CommandResult {
  std::optional<nlohmann::json> output;  // printed as one JSON line, with "line" and "cmd" added
  std::string error;                     // non-empty: the script fails here
  int waitFrames = 0;                    // frames to step before the next command
  double waitSeconds = 0.0;              // game time to let pass before the next command
  double waitRealSeconds = 0.0;          // unscaled time to let pass before the next command
  bool quit = false;
  // The rest of a command that spans frames (a tap is a touch down, a frame, a touch up):
  // run once the wait above is over, as part of the same line.
  std::function<CommandResult()> then;
};

class ScriptRunner {
 public:
  using Handler = std::function<CommandResult(const ScriptLine&)>;

  explicit ScriptRunner(engine::World& world, std::ostream& out);

  // Adds or replaces a command. Handlers validate their own arguments.
  void Register(const std::string& command, Handler handler);
  bool Has(const std::string& command) const;

  // Parses the file; false with `error` naming the line for a malformed or unknown command,
  // binary data, an overlong line or an unterminated quote. A file larger than kMaxBytes is
  // refused whole; a leading UTF-8 byte-order mark is skipped.
  static constexpr size_t kMaxBytes = 1u << 20;
  static constexpr size_t kMaxLine = 4096;
  bool Load(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, std::string& error);

  // Called once before every frame: runs commands until one waits or the script ends.
  void BeforeFrame();
  bool finished() const { return next_ >= lines_.size() && !waiting(); }
  bool failed() const { return failed_; }
  bool quitRequested() const { return quit_; }

  static std::vector<std::string> Split(const std::string& text);
  // Words split on blanks; a double-quoted word may hold blanks. False with `error` for a
  // quote that is never closed.
  static bool Tokenize(const std::string& text, std::vector<std::string>& words, std::string& error);
  // A finite number from lo to hi (whole for ParseWhole). Empty when it is one, else what is
  // wrong with the text, e.g. "inf is not a finite number".
  static std::string ParseNumber(const std::string& text, double lo, double hi, double& out);
  static std::string ParseWhole(const std::string& text, long long lo, long long hi, long long& out);
  // What made the script fail: "script line N: ...", empty while it has not.
  const std::string& failure() const { return failure_; }
  static CommandResult Error(const std::string& message);
  static CommandResult Value(nlohmann::json value);

 private:
  bool waiting() const;
  // Prints and applies one result; false when the script must not go on this frame.
  bool Apply(const ScriptLine& line, CommandResult r);
  engine::World& world_;
  std::ostream& out_;
  std::map<std::string, Handler> handlers_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  int framesLeft_ = 0;
  double untilTime_ = -1.0;
  double untilRealTime_ = -1.0;
  const ScriptLine* pendingLine_ = nullptr;  // the line whose `then` runs after the wait
  std::function<CommandResult()> pending_;
  bool failed_ = false;
  bool quit_ = false;
  std::string failure_;
};

}  // namespace app
