/*
 * Hands out the game's built-in sounds by name, making each on its first request and sharing that
 * one clip with every later caller. The table holds its own reference, so a clip lives on when no
 * source uses it.
 */
#include "engine/audio/AudioClips.h"

#include <functional>
#include <map>
#include <mutex>

#include "engine/audio/Synth.h"

namespace engine {

namespace {

struct Entry {
  std::function<AudioClipPtr()> make;
  AudioClipPtr clip;
};

std::mutex gMutex;

// Built on first use, and its keys never change afterwards; that is why names() may read them
// without gMutex.
std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table = {
      {"engine", {synth::EngineLoop, nullptr}},
      {"crash", {synth::Crash, nullptr}},
      {"reverseAlarm", {synth::ReverseAlarm, nullptr}},
      {"parkingAlarm", {synth::ParkingAlarm, nullptr}},
      {"click", {synth::Click, nullptr}},
      {"purchase", {synth::Purchase, nullptr}},
      {"quickTransition", {synth::QuickTransition, nullptr}},
      {"cameraSnap", {synth::CameraSnap, nullptr}},
      {"unlock", {synth::Unlock, nullptr}},
      {"success", {synth::Success, nullptr}},
      {"lost", {synth::Lost, nullptr}},
      {"menuMusic", {synth::MenuMusic, nullptr}},
      {"level1Music", {synth::Level1Music, nullptr}},
      {"level2Music", {synth::Level2Music, nullptr}},
  };
  return table;
}

}  // namespace

// An unknown name gives null. The clip is made under the lock, so two threads asking at once get
// the same one.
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

}  // namespace engine
