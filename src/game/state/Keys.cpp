/*
 * Builds the names under which values are saved. The per-class names start from Prefix, and Family
 * and Indexed pass an empty prefix on, so a class outside the three known ones yields an empty
 * name rather than a bare suffix such as "LevelID". The ring and unlock names take no class and
 * cannot be empty.
 */
#include "game/state/Keys.h"

namespace game::Keys {
namespace {

std::string Family(VehicleType type, const char* family) {
  std::string prefix = Prefix(type);
  return prefix.empty() ? prefix : prefix + family;
}

std::string Indexed(VehicleType type, const char* family, int index) {
  std::string prefix = Prefix(type);
  return prefix.empty() ? prefix : prefix + family + std::to_string(index);
}

}  // namespace

std::string Prefix(VehicleType type) {
  switch (type) {
    case VehicleType::Car:
      return "Car";
    case VehicleType::Bus:
      return "Bus";
    case VehicleType::Truck:
      return "Truck";
  }
  // Reached when a number outside 0 to 2 was cast to the enum; IsValid relies on this empty
  // result.
  return {};
}

bool IsValid(VehicleType type) { return !Prefix(type).empty(); }

std::string SelectedVehicle(VehicleType type) { return Family(type, "ID"); }
std::string LevelID(VehicleType type) { return Family(type, "LevelID"); }
std::string LevelNum(VehicleType type) { return Family(type, "LevelNum"); }
std::string Minutes(VehicleType type, int level) { return Indexed(type, "Minutes", level); }
std::string Seconds(VehicleType type, int level) { return Indexed(type, "Seconds", level); }
// The family part is empty here, so Truck with vehicle 2 gives "Truck2".
std::string Owned(VehicleType type, int vehicle) { return Indexed(type, "", vehicle); }
std::string Color(VehicleType type, int vehicle) { return Indexed(type, "Color", vehicle); }

std::string Ring(int carIndex, int rimIndex) { return std::to_string(carIndex) + "Ring" + std::to_string(rimIndex); }
std::string RingID(int carIndex) { return std::to_string(carIndex) + "RingID"; }
std::string IsCarUnlock(int carIndex) { return "IsCarUnlock" + std::to_string(carIndex); }
std::string IsLevelUnlock(int levelIndex) { return "IsLevelUnlock" + std::to_string(levelIndex); }

}  // namespace game::Keys
