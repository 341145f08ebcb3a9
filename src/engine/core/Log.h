#pragma once
// Developer log: one line per message, to the console, to a file under the state directory,
// and to an in-memory sink that tests and automation scripts read back.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  // Plain and error lines. The text is written as given, one line each.
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  // Adds the file sink "<dir>/baymark.log". Without it only console and memory sinks run.
  static void OpenFile(const std::filesystem::path& dir);
  // The default folder for the log file: $XDG_STATE_HOME/baymark or ~/.local/state/baymark.
  static std::filesystem::path DefaultDirectory();
  static void SetConsole(bool on);

  // Memory sink: every line since start (or since ClearCaptured), without level prefix.
  static std::vector<std::string> Captured();
  static std::vector<std::string> CapturedErrors();
  static bool Contains(std::string_view fragment);
  static void ClearCaptured();
};

}  // namespace engine
