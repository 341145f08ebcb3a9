#pragma once
// Typed access to the saved values that the menus and the level scenes share, and the
// process-wide level number. Every call goes straight to the store (engine::Prefs);
// nothing is cached here.
#include <string>

namespace game {

class GameData {
 public:
  // The level number the current level scene is played with. Process-wide, 0 at program
  // start, never stored, untouched by scene loads.
  static inline int currentLevel = 0;

  // "Sound": on only when it holds exactly 1 (missing reads as 1).
  static bool IsSoundOn();
  static void SetSoundOnStateTo(int val);

  static int GetCoins();
  static void SetCoins(int val);  // no bound applied

  static int GetLevel();  // "currentLevel", default 1
  static void SetLevel(int val);

  static int GetCar();  // "CurCar", default 1
  static void SetCar(int val);

  // "IsCarUnlock"/"IsLevelUnlock" + index: unlocked when the string is exactly "true", and
  // indices below 2 (negative ones included) always.
  static bool IsCarUnlock(int CarIndex);
  static void SetIsCarUnlock(int carIndex, const std::string& val);
  static bool IsLevelUnlock(int levelIndex);
  static void SetIsLevelUnlock(int levelIndex, const std::string& val);

  static int GetTotalScore();
  static void SetTotalScore(int val);
};

}  // namespace game
