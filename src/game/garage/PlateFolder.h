#pragma once
// The folder the player fills with pictures for the licence plates. The game only reads it
// (and makes it when it is missing); the player copies pictures in from outside.
//
// Stored key "PlateFolder" (string): the folder; when unset, a "plates" folder under the
// player's data folder.
#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct PlateFolder {
  static std::filesystem::path DefaultPath();
  // The stored folder, or the default.
  static std::filesystem::path Current();
  // Makes the folder when it is missing; false (with one log line) when it cannot be made.
  static bool Ensure(const std::filesystem::path& folder);
  // The pictures directly in `folder`, sorted by file name: regular PNG and JPEG files within
  // the size limits (4 MB, 2048 x 2048). Everything else is skipped with one log line each
  // (once per file and reason while the program runs); a missing or unreadable folder lists
  // nothing.
  static std::vector<std::filesystem::path> List(const std::filesystem::path& folder);
  // The read request for a file: "file://" followed by its full path.
  static std::string RequestFor(const std::filesystem::path& file);
};

}  // namespace game
