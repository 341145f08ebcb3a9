#include "game/sounds/AudioClips.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/SampleCache.h"
#include "engine/audio/Synth.h"
#include "game/sounds/SoundRecipes.h"

namespace game {

namespace {

struct Entry {
  std::function<AudioClipPtr()> make;
  size_t frames;  // what `make` returns, so the clip's length is known before it is made
  AudioClipPtr clip;
};

std::mutex gMutex;
// Where made clips are kept between runs; none until the program asks for it.
std::optional<engine::SampleCache> gCache;

// Names the code the recipes are made by: a build with other recipes makes its sounds anew.
constexpr const char* kRecipes = BAYMARK_SOUND_RECIPES;

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table = {
      {"engine", {sounds::EngineLoop, 44100, nullptr}},
      {"crash", {sounds::Crash, 48510, nullptr}},
      {"reverseAlarm", {sounds::ReverseAlarm, 44100, nullptr}},
      {"parkingAlarm", {sounds::ParkingAlarm, 44100, nullptr}},
      {"click", {sounds::Click, 2205, nullptr}},
      {"purchase", {sounds::Purchase, 30870, nullptr}},
      {"quickTransition", {sounds::QuickTransition, 19845, nullptr}},
      {"cameraSnap", {sounds::CameraSnap, 8820, nullptr}},
      {"unlock", {sounds::Unlock, 44100, nullptr}},
      {"success", {sounds::Success, 88200, nullptr}},
      {"lost", {sounds::Lost, 88200, nullptr}},
      {"countBeep", {sounds::CountBeep, 11025, nullptr}},
      {"go", {sounds::Go, 26460, nullptr}},
      {"star", {sounds::Star, 30870, nullptr}},
      {"coinTick", {sounds::CoinTick, 2205, nullptr}},
      {"menuMusic", {sounds::MenuMusic, 1008000, nullptr}},
      {"level1Music", {sounds::Level1Music, 756000, nullptr}},
      {"level2Music", {sounds::Level2Music, 882000, nullptr}},
      {"ambience", {sounds::Ambience, 352800, nullptr}},
  };
  return table;
}

}  // namespace

void AudioClips::UseCache(const std::filesystem::path& dir) {
  std::lock_guard lock(gMutex);
  gCache.emplace(dir);
}

AudioClipPtr AudioClips::Get(const std::string& name) {
  std::lock_guard lock(gMutex);
  auto& table = Table();
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  if (!it->second.clip) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = engine::synth::kRate;
    const std::optional<engine::SampleCache> cache = gCache;
    clip->SetRecipe(
        [make = it->second.make, frames = it->second.frames, name, cache] {
          if (cache) {
            if (auto kept = cache->Load(name, kRecipes, frames)) return std::move(*kept);
          }
          auto made = make();
          if (cache) cache->Save(name, kRecipes, made->samples);
          return std::move(made->samples);
        },
        it->second.frames);
    it->second.clip = std::move(clip);
  }
  return it->second.clip;
}

namespace {
// Makes clips off the main thread; joined at exit so no recipe outlives the program's data.
class Makers {
 public:
  ~Makers() {
    for (auto& t : threads_) t.join();
  }
  void Start(std::function<void()> job) { threads_.emplace_back(std::move(job)); }

 private:
  std::vector<std::thread> threads_;
};
}  // namespace

void AudioClips::Preload() {
  static Makers makers;
  static std::once_flag once;
  std::call_once(once, [] {
    // The short effects first, together, held ready; each long track on its own thread, made
    // into the cache and not held: a scene reads the one it plays from there, and a run holds
    // no copy of the tracks it never plays (the menu's in a level, a level's in the menu).
    std::optional<engine::SampleCache> cache;
    {
      std::lock_guard lock(gMutex);
      cache = gCache;
    }
    std::vector<AudioClipPtr> effects;
    for (const auto& n : names()) {
      auto clip = Get(n);
      if (clip->length() <= 5.f) {
        effects.push_back(clip);
        continue;
      }
      std::function<AudioClipPtr()> make;
      size_t frames = 0;
      {
        std::lock_guard lock(gMutex);
        const Entry& e = Table().at(n);
        make = e.make;
        frames = e.frames;
      }
      makers.Start([clip, cache, make, frames, n] {
        clip->Prepare([&]() -> std::optional<std::vector<float>> {
          // Only whether it is there: the scene that plays it reads (and checks) it then.
          if (cache && cache->Holds(n, kRecipes, frames)) return std::nullopt;
          auto made = make();
          if (cache && cache->Save(n, kRecipes, made->samples)) return std::nullopt;
          return std::move(made->samples);  // no cache to read it from: held as made
        });
      });
    }
    makers.Start([effects = std::move(effects)] {
      for (const auto& c : effects) c->Samples();
    });
  });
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
