#pragma once
// Reads vehicle catalogues: JSON files of the form {"vehicles": [ {...}, ... ]}. Every field
// is checked; the first bad one stops the load with a VehicleDataError.
#include <filesystem>
#include <string>
#include <vector>

#include "game/vehicle/VehicleTuning.h"

namespace game {

class VehicleDataLoader {
 public:
  // One catalogue file. Throws VehicleDataError.
  static std::vector<VehicleTuning> LoadFile(const std::filesystem::path& file);
  // Every *.json in the folder, in file name order; names must be unique across them.
  static std::vector<VehicleTuning> LoadDirectory(const std::filesystem::path& dir);
  // As LoadDirectory, but a bad folder is logged and gives an empty list instead of throwing.
  static std::vector<VehicleTuning> TryLoadDirectory(const std::filesystem::path& dir, std::string* error = nullptr);

  static const VehicleTuning* FindByName(const std::vector<VehicleTuning>& entries, const std::string& name);
};

}  // namespace game
