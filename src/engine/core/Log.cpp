/*
 * Sends each message to memory, to the console and to a file, the last two only when they are on.
 * All calls share one state behind one mutex, so lines have the same order in every sink.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct Line {
  bool error;
  std::string text;
};

struct LogState {
  std::mutex mutex;
  std::deque<Line> lines;  // bounded so an hour of play cannot grow it without limit
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  // Read once, when the state is first used. The variable only has to exist, even empty, to
  // silence the console; SetConsole can change that later.
  bool consoleOn = std::getenv("BAYMARK_QUIET_LOG") == nullptr;
  static constexpr size_t kMaxLines = 200000;
};

LogState& State() {
  static LogState s;
  return s;
}

void Write(bool error, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.push_back({error, std::string(text)});
  // One line comes in per call, so dropping one from the front is enough to hold the limit.
  if (s.lines.size() > LogState::kMaxLines) {
    s.lines.pop_front();
  }
  if (s.consoleOn) {
    // Made at the first line that needs it, so a quiet run creates no console logger.
    if (!s.console) {
      s.console = spdlog::stderr_color_mt("baymark-console");
      s.console->set_pattern("%^[%l]%$ %v");
    }
    // The text goes in as an argument, so braces inside it are not read as format fields.
    s.console->log(error ? spdlog::level::err : spdlog::level::info, "{}", text);
  }
  if (s.file) {
    s.file->log(error ? spdlog::level::err : spdlog::level::info, "{}", text);
  }
}

}  // namespace

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Error(std::string_view text) { Write(true, text); }

std::filesystem::path Log::DefaultDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) {
    return std::filesystem::path(x) / "baymark";
  }
  const char* home = std::getenv("HOME");
  // Without HOME the path starts at the current directory.
  return std::filesystem::path(home ? home : ".") / ".local" / "state" / "baymark";
}

void Log::OpenFile(const std::filesystem::path& dir) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::error_code ec;
  // The error code is not looked at here: if the folder cannot be used, opening the file below
  // throws.
  std::filesystem::create_directories(dir, ec);
  try {
    // The library refuses a second logger of the same name, so the old one is removed first. The
    // final `true` starts the file empty.
    spdlog::drop("baymark-file");
    s.file = spdlog::basic_logger_mt("baymark-file", (dir / "baymark.log").string(), true);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    // Write uses only info and err, so each line is flushed as it is logged.
    s.file->flush_on(spdlog::level::info);
  } catch (const spdlog::spdlog_ex& e) {
    s.file.reset();
    // Added directly, because Write would lock the mutex this function already holds.
    s.lines.push_back({true, std::string("Log file could not be opened: ") + e.what()});
  }
}

void Log::SetConsole(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleOn = on;
}

std::vector<std::string> Log::Captured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  out.reserve(s.lines.size());
  for (auto& l : s.lines) out.push_back(l.text);
  return out;
}

std::vector<std::string> Log::CapturedErrors() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  for (auto& l : s.lines) {
    if (l.error) out.push_back(l.text);
  }
  return out;
}

bool Log::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& l : s.lines) {
    // A fragment must lie within a single line, and an empty one matches any line.
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::ClearCaptured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

}  // namespace engine
