#pragma once
// The one list of the game's vehicles, read once from data/vehicles/: for each class the
// vehicles in catalogue order, each with its price and the level it needs. The main menu's
// carousel, the level's car spawner and the garage all index it the same way, and all ask it
// whether a vehicle is owned, so a car bought in one place is owned in every other.
//
// Indices are per class and start at 0 ("Car0", "CarID" = 0 is the first car). The menu's
// carousel counts its cars from 1: CarouselToIndex / IndexToCarousel convert.
//
// Ownership is stored in two key families that the menu and the garage each name their own
// way; both are written and read here and nowhere else (docs/vehicles.md):
//   "Car" + index    = 3       (the garage's key, every class: "Bus2", "Truck0")
//   "IsCarUnlock" + (index + 1) = "true"   (the menu's key, cars only)
// A vehicle is owned when either says so; marking it owned writes both.
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/VehicleType.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

struct CatalogueEntry {
  std::string name;
  VehicleType vehicleClass = VehicleType::Car;
  int index = 0;          // within the class, from 0
  int price = 0;          // coins; 0 is free
  int levelRequired = 1;  // level that must be open before it can be bought; 1 is always open
  VehicleTuning tuning;   // everything the factory builds it from
};

class VehicleCatalogue {
 public:
  // The catalogue Load last read; empty (with one logged error) if nothing was loaded.
  static const VehicleCatalogue& Get();
  // Reads <dataDir>/vehicles once more and makes it the one Get() returns. Bad entries and
  // files are refused alone and logged with file, entry and field. The program does this when
  // it registers its scenes.
  static void Load(const std::filesystem::path& dataDir);
  // Makes `catalogue` the one Get() returns (tests, tools).
  static void Install(VehicleCatalogue catalogue);

  VehicleCatalogue() = default;
  // Groups the vehicles by class, keeping their order.
  explicit VehicleCatalogue(std::vector<VehicleTuning> vehicles);

  // 0 for a value that is no class.
  int Count(VehicleType type) const;
  bool Has(VehicleType type, int index) const;
  // Throws std::out_of_range naming the class and index when !Has(type, index).
  const CatalogueEntry& Entry(VehicleType type, int index) const;
  const std::vector<CatalogueEntry>& Entries(VehicleType type) const;

  // Owned when either key family says so; false for an index the catalogue does not have.
  bool IsOwned(VehicleType type, int index) const;
  // Writes both key families; an index the catalogue does not have writes nothing (logged).
  void MarkOwned(VehicleType type, int index) const;

  // The vehicle chosen for the class ("CarID", "BusID", "TruckID"), as a level places it:
  // the stored index when the catalogue has it and it is owned, else 0.
  int Selected(VehicleType type) const;
  // Stores the choice; refuses (false, nothing written) an index that is not owned.
  bool Select(VehicleType type, int index) const;

  // The carousel shows cars 1..Count(Car); index = carousel - 1.
  static int CarouselToIndex(int carousel) { return carousel - 1; }
  static int IndexToCarousel(int index) { return index + 1; }

 private:
  std::vector<CatalogueEntry> classes_[3];
};

}  // namespace game
