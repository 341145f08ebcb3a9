#include "game/sounds/AudioClips.h"

#include <functional>
#include <map>
#include <mutex>

#include "game/sounds/SoundRecipes.h"

namespace game {

namespace {

struct Entry {
  std::function<AudioClipPtr()> make;
  AudioClipPtr clip;
};

std::mutex gMutex;

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table = {
      {"engine", {sounds::EngineLoop, nullptr}},
      {"crash", {sounds::Crash, nullptr}},
      {"reverseAlarm", {sounds::ReverseAlarm, nullptr}},
      {"parkingAlarm", {sounds::ParkingAlarm, nullptr}},
      {"click", {sounds::Click, nullptr}},
      {"purchase", {sounds::Purchase, nullptr}},
      {"quickTransition", {sounds::QuickTransition, nullptr}},
      {"cameraSnap", {sounds::CameraSnap, nullptr}},
      {"unlock", {sounds::Unlock, nullptr}},
      {"success", {sounds::Success, nullptr}},
      {"lost", {sounds::Lost, nullptr}},
      {"menuMusic", {sounds::MenuMusic, nullptr}},
      {"level1Music", {sounds::Level1Music, nullptr}},
      {"level2Music", {sounds::Level2Music, nullptr}},
  };
  return table;
}

}  // namespace

AudioClipPtr AudioClips::Get(const std::string& name) {
  std::lock_guard lock(gMutex);
  auto& table = Table();
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  if (!it->second.clip) {
    it->second.clip = it->second.make();
    it->second.clip->name = name;
  }
  return it->second.clip;
}

void AudioClips::Preload() {
  for (const auto& n : names()) Get(n);
}

const std::vector<std::string>& AudioClips::names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (const auto& [name, entry] : Table()) v.push_back(name);
    return v;
  }();
  return all;
}

}  // namespace game
