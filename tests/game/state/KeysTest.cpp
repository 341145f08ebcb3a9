/*
 * Fixes the exact text of the preference keys, since progress already saved under one spelling
 * would be lost under another. Per-class keys are a vehicle prefix plus a suffix and sometimes an
 * index, while ring and unlock keys are built from indices alone. Enum values outside the three
 * classes must give an empty key.
 */
#include <gtest/gtest.h>

#include "game/state/Keys.h"

namespace {

using game::VehicleType;
namespace Keys = game::Keys;

TEST(Keys, ClassFamiliesFollowTheirPrefix) {
  struct Case {
    VehicleType type;
    const char* prefix;
  };
  const Case cases[] = {{VehicleType::Car, "Car"}, {VehicleType::Bus, "Bus"}, {VehicleType::Truck, "Truck"}};
  for (const auto& c : cases) {
    std::string p = c.prefix;
    EXPECT_TRUE(Keys::IsValid(c.type));
    EXPECT_EQ(Keys::Prefix(c.type), p);
    EXPECT_EQ(Keys::SelectedVehicle(c.type), p + "ID");
    EXPECT_EQ(Keys::LevelID(c.type), p + "LevelID");
    EXPECT_EQ(Keys::LevelNum(c.type), p + "LevelNum");
    EXPECT_EQ(Keys::Minutes(c.type, 0), p + "Minutes0");
    EXPECT_EQ(Keys::Seconds(c.type, 12), p + "Seconds12");
    // Owned puts the index straight after the prefix, so vehicle 0 of the Car class is "Car0".
    EXPECT_EQ(Keys::Owned(c.type, 0), p + "0");
    EXPECT_EQ(Keys::Color(c.type, 10), p + "Color10");
  }
}

TEST(Keys, OtherVehicleTypeValuesNameNoKey) {
  for (int raw : {3, -1, 100}) {
    auto type = static_cast<VehicleType>(raw);
    EXPECT_FALSE(Keys::IsValid(type)) << raw;
    for (const auto& key : {Keys::Prefix(type), Keys::SelectedVehicle(type), Keys::LevelID(type), Keys::LevelNum(type),
                            Keys::Minutes(type, 0), Keys::Seconds(type, 0), Keys::Owned(type, 0), Keys::Color(type, 0)}) {
      // The suffix must not be added to an empty prefix, or Minutes would give "Minutes0", a key
      // that belongs to no class.
      EXPECT_EQ(key, "") << raw;
    }
  }
}

TEST(Keys, IndicesArePlainDecimalText) {
  struct Case {
    std::string key;
    const char* expected;
  };
  // Ring puts its first index in front and its second behind, so (10, 3) gives "10Ring3". Numbers
  // are not padded and keep their minus sign.
  const Case cases[] = {
      {Keys::Ring(0, 0), "0Ring0"},       {Keys::Ring(1, 0), "1Ring0"},
      {Keys::Ring(10, 3), "10Ring3"},     {Keys::RingID(0), "0RingID"},
      {Keys::RingID(7), "7RingID"},       {Keys::IsLevelUnlock(12), "IsLevelUnlock12"},
      {Keys::IsCarUnlock(0), "IsCarUnlock0"}, {Keys::IsCarUnlock(-1), "IsCarUnlock-1"},
      {Keys::Minutes(VehicleType::Car, 3), "CarMinutes3"}, {Keys::Minutes(VehicleType::Car, 103), "CarMinutes103"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

}  // namespace
