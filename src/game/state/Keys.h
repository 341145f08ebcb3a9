#pragma once
// The names of every saved key. Indexed keys append the index as plain decimal text (no
// leading zeros, no separator): "IsLevelUnlock12", "CarMinutes3", "0Ring0".
//
// The per-class families return an empty string for a VehicleType other than Car, Bus and
// Truck: such a value touches no key, and callers test for the empty name.
#include <string>

#include "game/state/VehicleType.h"

namespace game::Keys {

// Plain keys.
inline constexpr const char* kSound = "Sound";                // int, 1 on / 0 off, read with default 1
inline constexpr const char* kCoins = "Coins";                // int
inline constexpr const char* kCurrentLevel = "currentLevel";  // int, default 1
inline constexpr const char* kCurCar = "CurCar";              // int, default 1
inline constexpr const char* kTotalScore = "TotalScore";      // int
inline constexpr const char* kFirstRun = "FirstRun";          // int, 3 = done
inline constexpr const char* kControl = "Controll";           // int, 0 arrows, 1 wheel, 2 tilt
inline constexpr const char* kNightMode = "NightMode";        // int, 3 night
inline constexpr const char* kAmbientSound = "AmbientSound";  // int, 3 on
inline constexpr const char* kSea = "Sea";                    // int, 3 on
inline constexpr const char* kAmplifyColor = "amplifyColor";  // int, 3 on
inline constexpr const char* kQuality = "Quality";            // int, 0, 3 or 5
inline constexpr const char* kResolution = "Resolution";      // int, 506, 720 or 1080 as picked; 0 or absent: none
inline constexpr const char* kLoaded = "Loaded";              // int, 3 or 7
inline constexpr const char* kGameMode = "gamemode";          // string, "car" or "bus"
inline constexpr const char* kGhost = "Ghost";              // int, 3 shows the level's best run beside the player
inline constexpr const char* kPlateIndex = "PlateIndex";      // int, the plate folder's picture on the player's plates, default 0

// The value that means yes in the integer flags ("FirstRun", "NightMode", "Car0", "0Ring0"...).
inline constexpr int kYes = 3;

// "Car", "Bus", "Truck"; empty for any other value.
std::string Prefix(VehicleType type);
bool IsValid(VehicleType type);

std::string SelectedVehicle(VehicleType type);      // "CarID"
std::string LevelID(VehicleType type);              // "CarLevelID"
std::string LevelNum(VehicleType type);             // "CarLevelNum"
std::string Minutes(VehicleType type, int level);   // "CarMinutes0"
std::string Seconds(VehicleType type, int level);   // "CarSeconds0"
std::string Owned(VehicleType type, int vehicle);   // "Car0"
std::string Color(VehicleType type, int vehicle);   // "CarColor0"

std::string Ring(int carIndex, int rimIndex);  // "0Ring0": rim bought for the car
std::string RingID(int carIndex);              // "0RingID": rim fitted to the car
std::string IsCarUnlock(int carIndex);         // "IsCarUnlock0"
std::string IsLevelUnlock(int levelIndex);     // "IsLevelUnlock0"

}  // namespace game::Keys
