#pragma once
// Where the game's read-only content lives: beside an installed program, in the shared data
// folders of the desktop, or in the source checkout of a development build.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ContentOrigin { Environment, BesideProgram, DataDirs, SourceTree };

struct ContentLocation {
  std::filesystem::path dir;
  ContentOrigin origin;
};

struct ContentSearch {
  std::string appName;                  // "<prefix>/share/<appName>"
  std::filesystem::path marker;         // a file every complete copy holds, relative to it
  std::filesystem::path override;       // an explicit folder (empty: none); taken as it is
  std::filesystem::path program;        // the running executable (empty: not known)
  std::string dataDirs;                 // $XDG_DATA_DIRS as set ("" means the default)
  std::filesystem::path sourceTree;     // the checkout's data folder (empty: not searched)
};

// The override when given, taken as it is. Otherwise the first place holding the marker, in
// this order: "../share/<app>" from the program's folder, the source tree (set only for a
// program run from its build folder, so that a developer never plays an older installed
// copy), each "<dir>/<app>" of the data dirs (default "/usr/local/share:/usr/share").
// Nothing when no place has it.
std::optional<ContentLocation> LocateContent(const ContentSearch& search);

// Every folder LocateContent looks at, in order, for a message when none holds the content.
std::vector<std::filesystem::path> ContentCandidates(const ContentSearch& search);

// The search as the running program sees it: its own path from /proc/self/exe and
// $XDG_DATA_DIRS from the environment.
ContentSearch ProgramContentSearch(std::string appName, std::filesystem::path marker);

// "beside the program", "in the desktop's data folders" and so on, for the log.
const char* Describe(ContentOrigin origin);

}  // namespace engine
