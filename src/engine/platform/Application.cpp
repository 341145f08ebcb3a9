/*
 * Keeps one process-wide state, created on first use, behind static calls for opening web
 * addresses, quitting and the data folder. An address is logged, checked, then handed either to a
 * replacement launcher or to a spawned xdg-open. Quitting is passed to the attached world, so
 * AttachWorld has to come first. The state has no lock, and the world is held as a plain pointer
 * that must stay valid while attached.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"

extern char** environ;

namespace engine {

namespace {
struct AppState {
  World* world = nullptr;
  bool openUrlEnabled = true;
  std::filesystem::path dataPath;
  Application::Launcher launcher;
};
AppState& A() {
  static AppState a;
  return a;
}

// Spawns the argument vector directly (no shell), and reaps the child off the main thread.
bool Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the strings in argv, which outlive the spawn call; the cast is there
  // because posix_spawnp takes non-const char pointers.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // An exited child stays a zombie until someone waits for it. The pid is captured by value
  // because the detached thread outlives this call.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Log-safe form: control characters would split the one-line log entry.
std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      // High half of the byte first, then the low half: a newline (10) is written as \x0A.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
  std::string rest;
  if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, don't turn negative and fail
  // the test below.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool Application::OpenURL(const std::string& url) {
  Log::Info("OpenURL: " + Printable(url));
  if (!IsOpenableUrl(url)) {
    Log::Error("OpenURL refused (only http and https addresses are opened): " + Printable(url));
    return false;
  }
  auto& a = A();
  const std::vector<std::string> argv = {"xdg-open", url};
  // Asked before the enabled flag, so a replacement launcher still receives addresses while
  // opening is switched off.
  if (a.launcher) return a.launcher(argv);
  if (!a.openUrlEnabled) return false;
  if (!Spawn(argv)) {
    Log::Error("OpenURL: xdg-open could not be started");
    return false;
  }
  return true;
}

void Application::Quit() {
  auto& a = A();
  if (!a.world) {
    Log::Error("Application.Quit: no world attached");
    return;
  }
  a.world->RequestQuit();
}

RuntimePlatform Application::platform() {
#if defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

void Application::AttachWorld(World* world) { A().world = world; }
const std::filesystem::path& Application::persistentDataPath() { return A().dataPath; }
void Application::SetPersistentDataPath(std::filesystem::path folder) { A().dataPath = std::move(folder); }
void Application::SetOpenUrlEnabled(bool on) { A().openUrlEnabled = on; }
void Application::SetLauncher(Launcher launcher) { A().launcher = std::move(launcher); }
void Application::ResetLauncher() { A().launcher = nullptr; }

}  // namespace engine
