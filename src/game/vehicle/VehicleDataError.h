#pragma once
#include <stdexcept>
#include <string>

namespace game {

// A vehicle data file that cannot be used. what() names the file, the entry and the field,
// e.g. `car.json: vehicle "Hatchback": field "drive.gearRatio[2]": must be greater than 0`.
class VehicleDataError : public std::runtime_error {
 public:
  VehicleDataError(std::string file, std::string entry, std::string field, const std::string& problem);

  const std::string& file() const { return file_; }
  const std::string& entry() const { return entry_; }  // empty when the file itself is unreadable
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string entry_;
  std::string field_;
};

}  // namespace game
