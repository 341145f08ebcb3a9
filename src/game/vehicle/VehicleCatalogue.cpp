/*
 * Sorts vehicles into three per-class lists and answers lookups, ownership and selection against
 * them. Load reads the data and Install swaps in the process-wide instance that Get returns.
 * Lookups check class and index before touching a list. Ownership and selection are stored outside
 * the object, which is why MarkOwned and Select can be const.
 */
#include "game/vehicle/VehicleCatalogue.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/VehicleDataLoader.h"

namespace game {

namespace {

// Gives -1 for a value outside the three classes, so callers must test the result before indexing.
int Slot(VehicleType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t < 3 ? t : -1;
}

// The static is built on first use, so callers need no particular initialisation order.
std::unique_ptr<VehicleCatalogue>& Current() {
  static std::unique_ptr<VehicleCatalogue> current;
  return current;
}

std::string Describe(VehicleType type, int index) {
  const std::string prefix = Keys::Prefix(type);
  return (prefix.empty() ? "class " + std::to_string(static_cast<int>(type)) : prefix) + " " + std::to_string(index);
}

}  // namespace

VehicleCatalogue::VehicleCatalogue(std::vector<VehicleTuning> vehicles) {
  for (auto& tuning : vehicles) {
    const int slot = Slot(tuning.vehicleClass);
    if (slot < 0) continue;
    auto& list = classes_[slot];
    CatalogueEntry entry;
    entry.name = tuning.name;
    entry.vehicleClass = tuning.vehicleClass;
    // The size before the push is the new index: the third car gets 2.
    entry.index = static_cast<int>(list.size());
    entry.price = tuning.price;
    entry.levelRequired = tuning.levelRequired;
    // Must come after the copies above, since the move empties tuning.
    entry.tuning = std::move(tuning);
    list.push_back(std::move(entry));
  }
}

const VehicleCatalogue& VehicleCatalogue::Get() {
  auto& current = Current();
  if (!current) {
    engine::Log::Error("The vehicle catalogue was used before it was loaded; it holds no vehicles");
    // Storing the empty instance keeps the error from repeating on each later call.
    current = std::make_unique<VehicleCatalogue>();
  }
  return *current;
}

void VehicleCatalogue::Load(const std::filesystem::path& dataDir) {
  Install(VehicleCatalogue(VehicleDataLoader::TryLoadDirectory(dataDir / "vehicles")));
}

// Destroys the previous instance, so references obtained from Get, Entry or Entries must not be
// kept across this call.
void VehicleCatalogue::Install(VehicleCatalogue catalogue) {
  Current() = std::make_unique<VehicleCatalogue>(std::move(catalogue));
}

int VehicleCatalogue::Count(VehicleType type) const {
  const int slot = Slot(type);
  return slot < 0 ? 0 : static_cast<int>(classes_[slot].size());
}

bool VehicleCatalogue::Has(VehicleType type, int index) const { return index >= 0 && index < Count(type); }

const CatalogueEntry& VehicleCatalogue::Entry(VehicleType type, int index) const {
  if (!Has(type, index)) {
    throw std::out_of_range("The vehicle catalogue has no " + Describe(type, index) + " (it holds " +
                            std::to_string(Count(type)) + ")");
  }
  return classes_[Slot(type)][static_cast<size_t>(index)];
}

const std::vector<CatalogueEntry>& VehicleCatalogue::Entries(VehicleType type) const {
  static const std::vector<CatalogueEntry> none;
  const int slot = Slot(type);
  return slot < 0 ? none : classes_[slot];
}

bool VehicleCatalogue::IsOwned(VehicleType type, int index) const {
  if (!Has(type, index)) return false;
  if (engine::Prefs::GetInt(Keys::Owned(type, index)) == Keys::kYes) return true;
  // The carousel key counts from 1, so car 0 is looked up as 1.
  return type == VehicleType::Car && GameData::IsCarUnlock(IndexToCarousel(index));
}

void VehicleCatalogue::MarkOwned(VehicleType type, int index) const {
  if (!Has(type, index)) {
    engine::Log::Error("Cannot mark " + Describe(type, index) + " owned: the vehicle catalogue does not have it");
    return;
  }
  engine::Prefs::SetInt(Keys::Owned(type, index), Keys::kYes);
  if (type == VehicleType::Car) GameData::SetIsCarUnlock(IndexToCarousel(index), "true");
}

int VehicleCatalogue::Selected(VehicleType type) const {
  const std::string key = Keys::SelectedVehicle(type);
  if (key.empty()) return 0;
  const int stored = engine::Prefs::GetInt(key);
  // An index that is out of range or not owned falls back to 0, which is returned without a check
  // of its own, even for an empty class.
  return IsOwned(type, stored) ? stored : 0;
}

bool VehicleCatalogue::Select(VehicleType type, int index) const {
  if (!IsOwned(type, index)) return false;
  engine::Prefs::SetInt(Keys::SelectedVehicle(type), index);
  return true;
}

}  // namespace game
