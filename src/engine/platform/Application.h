#pragma once
// The running program as the game sees it: web addresses, quitting, the platform it runs on.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
 public:
  // Logs "OpenURL: <url>". Only http and https addresses are handed on (to xdg-open, as one
  // argument, never through a shell); anything else is refused with a log line. Returns
  // whether the address was handed on.
  static bool OpenURL(const std::string& url);
  // Asks the attached world to quit at the end of its frame.
  static void Quit();

  static RuntimePlatform platform();

  // The folder the player's own files live in (the save, replays, plate pictures), set by the
  // program from --data-dir or the default; empty until set.
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path folder);
  static bool isMobile() { return false; }

  // The world Quit() talks to (set by the program).
  static void AttachWorld(World* world);
  // Headless runs set this so no browser is started; OpenURL still logs and validates.
  static void SetOpenUrlEnabled(bool on);
  // Replaces the launcher (tests). Receives the argument vector that would be spawned.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
  static void ResetLauncher();

  // True for an http:// or https:// address with a host and no spaces or control characters.
  static bool IsOpenableUrl(const std::string& url);
};

}  // namespace engine
