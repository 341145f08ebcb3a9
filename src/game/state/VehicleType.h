#pragma once
#include <cstdint>

namespace game {

// Vehicle class of a level or a showroom; picks the key prefix of the class's saved values.
enum class VehicleType : int32_t { Car = 0, Bus = 1, Truck = 2 };

}  // namespace game
