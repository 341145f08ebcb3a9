/*
 * Ties each getter and setter to one key in the preference store, with the default for a missing
 * value passed at the read. Sound, level and car fall back to 1, while coins and total score pass
 * no default. Both unlock getters go through Unlocked.
 */
#include "game/state/GameData.h"

#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game {
namespace {

// The match is exact, so "True" or "1" leaves index 2 locked. Index 1 is open with nothing stored,
// and storing "false" for it does not lock it.
bool Unlocked(const std::string& key, int index) { return engine::Prefs::GetString(key) == "true" || index < 2; }

}  // namespace

bool GameData::IsSoundOn() { return engine::Prefs::GetInt(Keys::kSound, 1) == 1; }
void GameData::SetSoundOnStateTo(int val) { engine::Prefs::SetInt(Keys::kSound, val); }

int GameData::GetCoins() { return engine::Prefs::GetInt(Keys::kCoins); }
void GameData::SetCoins(int val) { engine::Prefs::SetInt(Keys::kCoins, val); }

int GameData::GetLevel() { return engine::Prefs::GetInt(Keys::kCurrentLevel, 1); }
void GameData::SetLevel(int val) { engine::Prefs::SetInt(Keys::kCurrentLevel, val); }

int GameData::GetCar() { return engine::Prefs::GetInt(Keys::kCurCar, 1); }
void GameData::SetCar(int val) { engine::Prefs::SetInt(Keys::kCurCar, val); }

bool GameData::IsCarUnlock(int CarIndex) { return Unlocked(Keys::IsCarUnlock(CarIndex), CarIndex); }
void GameData::SetIsCarUnlock(int carIndex, const std::string& val) {
  engine::Prefs::SetString(Keys::IsCarUnlock(carIndex), val);
}

bool GameData::IsLevelUnlock(int levelIndex) { return Unlocked(Keys::IsLevelUnlock(levelIndex), levelIndex); }
void GameData::SetIsLevelUnlock(int levelIndex, const std::string& val) {
  engine::Prefs::SetString(Keys::IsLevelUnlock(levelIndex), val);
}

int GameData::GetTotalScore() { return engine::Prefs::GetInt(Keys::kTotalScore); }
void GameData::SetTotalScore(int val) { engine::Prefs::SetInt(Keys::kTotalScore, val); }

}  // namespace game
