#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  float fixedDt = 1.f / 60.f;     // frame time of headless and scripted runs [s]
  bool fixedDtGiven = false;      // a windowed run steps fixed frames too when asked
  long frames = -1;               // quit after this many frames; -1 runs until quit
  std::string scene;              // first scene; empty: the game's first scene
  std::optional<int> level;       // stored as "currentLevel" before the first scene loads
  std::string script;             // automation script
  std::filesystem::path dataDir;  // empty: the user's data directory
  std::string screenshot;         // PNG of the last frame
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool sizeGiven = false;         // --width or --height: the stored window size is not used
  bool fullscreenGiven = false;   // --fullscreen: the stored window mode is not used
  std::string replay;              // a recorded run to play back
  bool autopilot = false;         // every level starts with the autopilot driving
  bool developerKeys = false;     // H wipes the save and E adds coins in the garage scenes
  bool traceStart = false;        // log each start-up phase with its time
  // The simulated ad network: on for a player's run, off for headless and scripted runs
  // unless --ads (or an --ad-* setting) asks for it.
  std::optional<bool> ads;
  std::string adSettings;         // the network's settings file; empty: ads.json in the content
  std::vector<std::pair<std::string, std::string>> adFlags;  // --ad-NAME VALUE, in order
};

// The scenes the program registers, in build order, for --scene.
std::vector<std::string> SceneNames();

// Builds the back-ends the options ask for, runs the loop and returns the exit code.
int Run(const Options& options);

}  // namespace app
