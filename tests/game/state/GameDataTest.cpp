/*
 * Pins how GameData's static accessors map onto the string-keyed preference store: which key they
 * read or write, what an absent key reads as, and which stored values count as on or unlocked. The
 * fixture binds a fresh in-memory store before each test, so a test can write a raw key through
 * store() and read it back through GameData, or go the other way. GameData::currentLevel lives
 * outside the store, so the fixture resets it separately.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StateFixture.h"
#include "game/state/GameData.h"
#include "game/state/Progress.h"

namespace {

using game::GameData;
using game::VehicleType;

class GameDataTest : public statetest::StateTest {};

TEST_F(GameDataTest, AnEmptyStoreReadsAsAFreshGame) {
  EXPECT_TRUE(GameData::IsSoundOn());
  EXPECT_EQ(GameData::GetLevel(), 1);
  EXPECT_EQ(GameData::GetCar(), 1);
  EXPECT_EQ(GameData::GetCoins(), 0);
  EXPECT_EQ(GameData::GetTotalScore(), 0);
  for (int i : {0, 1}) {
    EXPECT_TRUE(GameData::IsCarUnlock(i)) << i;
    EXPECT_TRUE(GameData::IsLevelUnlock(i)) << i;
  }
  EXPECT_FALSE(GameData::IsCarUnlock(2));
  EXPECT_FALSE(GameData::IsLevelUnlock(2));
  for (auto type : {VehicleType::Car, VehicleType::Bus, VehicleType::Truck}) {
    for (int level : {0, 1, 49}) {
      auto best = game::Progress::Best(type, level);
      EXPECT_EQ(best.minutes, 0.f);
      EXPECT_EQ(best.seconds, 0.f);
    }
  }
  // Reading never writes.
  EXPECT_EQ(store().size(), 0u);
}

TEST_F(GameDataTest, OnlyTheExactTextTrueUnlocks) {
  struct Case {
    std::string stored;
    bool unlocked;
  };
  const Case cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false},
                        {" true", false}, {"true ", false}, {"", false}, {"false", false}};
  for (const auto& c : cases) {
    // Index 5 is used because indices below 2 read as unlocked whatever the text says.
    store().SetString("IsLevelUnlock5", c.stored);
    store().SetString("IsCarUnlock5", c.stored);
    EXPECT_EQ(GameData::IsLevelUnlock(5), c.unlocked) << '"' << c.stored << '"';
    EXPECT_EQ(GameData::IsCarUnlock(5), c.unlocked) << '"' << c.stored << '"';
  }
  // The flag is a string: the same key written as an int does not count.
  store().SetInt("IsLevelUnlock6", 1);
  EXPECT_FALSE(GameData::IsLevelUnlock(6));
}

TEST_F(GameDataTest, IndicesBelowTwoAreAlwaysUnlocked) {
  struct Case {
    int index;
    bool unlocked;
  };
  // -2147483647 - 1 spells the lowest int; 2147483648 does not fit an int, so it cannot simply be
  // negated.
  const Case cases[] = {{-2147483647 - 1, true}, {-5, true}, {-1, true}, {0, true}, {1, true}, {2, false}, {50, false}};
  for (const auto& c : cases) {
    // With "no" stored, an unlocked result can come from the index alone, not from the text or a
    // missing key.
    store().SetString("IsCarUnlock" + std::to_string(c.index), "no");
    store().SetString("IsLevelUnlock" + std::to_string(c.index), "no");
    EXPECT_EQ(GameData::IsCarUnlock(c.index), c.unlocked) << c.index;
    EXPECT_EQ(GameData::IsLevelUnlock(c.index), c.unlocked) << c.index;
  }
}

TEST_F(GameDataTest, UnlockSettersWriteTheIndexedKeyUnchanged) {
  GameData::SetIsCarUnlock(12, "true");
  // The setter neither skips an index below 2 nor normalises the text's case.
  GameData::SetIsLevelUnlock(-3, "True");
  EXPECT_EQ(store().GetString("IsCarUnlock12"), "true");
  EXPECT_EQ(store().GetString("IsLevelUnlock-3"), "True");
  EXPECT_TRUE(GameData::IsCarUnlock(12));
  // "IsCarUnlock120" begins with the key written above, yet it is a separate, absent key and reads
  // as locked.
  EXPECT_FALSE(GameData::IsCarUnlock(120));
}

TEST_F(GameDataTest, SoundIsOnOnlyForOne) {
  struct Case {
    int stored;
    bool on;
  };
  // The flag is compared with 1, not tested for non-zero, so 2, 3 and -1 all mean off.
  const Case cases[] = {{1, true}, {0, false}, {2, false}, {3, false}, {-1, false}};
  for (const auto& c : cases) {
    GameData::SetSoundOnStateTo(c.stored);
    // The fallback -100 is none of the cases, so a missing key cannot pass for a stored value.
    EXPECT_EQ(store().GetInt("Sound", -100), c.stored);
    EXPECT_EQ(GameData::IsSoundOn(), c.on) << c.stored;
  }
}

TEST_F(GameDataTest, IntegerAccessorsUseTheirKeysAndApplyNoBound) {
  struct Case {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const Case cases[] = {
      {"Coins", GameData::SetCoins, GameData::GetCoins},
      {"currentLevel", GameData::SetLevel, GameData::GetLevel},
      {"CurCar", GameData::SetCar, GameData::GetCar},
      {"TotalScore", GameData::SetTotalScore, GameData::GetTotalScore},
  };
  for (const auto& c : cases) {
    // A stored 0 must come back as 0 even for level and car, whose default for a missing key is 1.
    for (int v : {0, -500, 2147483647, 45000}) {
      c.set(v);
      EXPECT_EQ(store().GetInt(c.key, -1), v) << c.key;
      EXPECT_EQ(c.get(), v) << c.key;
    }
  }
  EXPECT_EQ(store().size(), 4u);  // exactly those keys
}

TEST_F(GameDataTest, CurrentLevelIsProcessWideAndNeverStored) {
  GameData::currentLevel = 7;
  GameData::SetLevel(3);
  EXPECT_EQ(GameData::currentLevel, 7);
  EXPECT_EQ(GameData::GetLevel(), 3);
  store().DeleteAll();
  EXPECT_EQ(GameData::currentLevel, 7);  // clearing the store leaves it alone
  EXPECT_EQ(GameData::GetLevel(), 1);
}

TEST_F(GameDataTest, EachCallGoesStraightToTheStore) {
  // This read comes before the direct write so that a value cached by GameData would show up as a
  // stale 0 below.
  EXPECT_EQ(GameData::GetCoins(), 0);
  store().SetInt("Coins", 900);  // written behind GameData's back, e.g. by a purchase
  EXPECT_EQ(GameData::GetCoins(), 900);
}

}  // namespace
