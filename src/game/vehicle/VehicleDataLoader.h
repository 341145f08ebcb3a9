#pragma once
// Reads vehicle catalogues: JSON files of the form {"vehicles": [ {...}, ... ]}. Every field
// is checked against its bounds (the message gives the unit). Given a list for them, a bad
// entry or file is refused alone, its message added to the list, and the rest loads; without
// one the first fault throws VehicleDataError.
#include <filesystem>
#include <string>
#include <vector>

#include "game/vehicle/VehicleTuning.h"

namespace game {

class VehicleDataLoader {
 public:
  // One catalogue file. A file that cannot be read at all always throws VehicleDataError.
  static std::vector<VehicleTuning> LoadFile(const std::filesystem::path& file,
                                             std::vector<std::string>* refused = nullptr);
  // Every *.json in the folder, in file name order; names must be unique across them.
  static std::vector<VehicleTuning> LoadDirectory(const std::filesystem::path& dir,
                                                  std::vector<std::string>* refused = nullptr);
  // As LoadDirectory collecting what it refuses: each refusal is logged, the good entries
  // load; a bad folder gives an empty list. `error` gets the first refusal.
  static std::vector<VehicleTuning> TryLoadDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

  static const VehicleTuning* FindByName(const std::vector<VehicleTuning>& entries, const std::string& name);
};

}  // namespace game
