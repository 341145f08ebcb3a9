#pragma once
// Enumerations shared by the drive model and the vehicle data.

namespace game {

enum class CarDriveType : int { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };

enum class SpeedType : int { MPH = 0, KPH = 1 };

}  // namespace game
