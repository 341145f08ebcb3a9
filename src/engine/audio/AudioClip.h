#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A mono sound held in memory as floats in [-1, 1]. A clip made from a recipe knows its length
// at once and makes its samples the first time they are asked for (a sound device asks; the
// game-clock back-end of headless runs never does).
class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  // The sound; empty while a recipe is pending (read it through Samples()).
  std::vector<float> samples;

  float length() const {
    const size_t n = pending_ ? frames_ : samples.size();
    return sampleRate > 0 ? static_cast<float>(n) / static_cast<float>(sampleRate) : 0.f;
  }

  // The samples, made now when the recipe is still pending; safe from any thread.
  const std::vector<float>& Samples() {
    if (!pending_) return samples;
    making_ = true;
    std::lock_guard lock(mutex_);
    if (pending_) {
      samples = recipe_();
      pending_ = false;
    }
    return samples;
  }
  // Gives the samples' memory back once a sound device holds its own copy; a clip made from a
  // recipe makes them again when next asked (another device), a clip without one keeps them.
  // Call it from the thread that reads Samples() of this clip for playback.
  void ReleaseSamples() {
    std::lock_guard lock(mutex_);
    if (!recipe_ || pending_) return;
    frames_ = samples.size();
    std::vector<float>().swap(samples);
    making_ = false;
    pending_ = true;
  }
  // Readies a pending clip off the playing thread without holding its samples where it can:
  // `prepare` makes the recipe's later run cheap (a copy kept on disk) and returns nothing, or,
  // when it cannot, returns the samples, which are then held as Samples() holds them. Players
  // wait while it runs (beingMade()); nothing is done for a clip already made.
  void Prepare(const std::function<std::optional<std::vector<float>>()>& prepare) {
    if (!pending_) return;
    making_ = true;
    std::lock_guard lock(mutex_);
    if (!pending_) return;
    if (auto made = prepare()) {
      samples = std::move(*made);
      pending_ = false;
    } else {
      making_ = false;  // a player now makes it itself, cheaply
    }
  }
  bool ready() const { return !pending_; }
  // Some thread has begun making the samples (they are ready or will be soon).
  bool beingMade() const { return making_ || !pending_; }
  // Samples to be made by `recipe`, which makes `frames` of them.
  void SetRecipe(std::function<std::vector<float>()> recipe, size_t frames) {
    std::lock_guard lock(mutex_);
    recipe_ = std::move(recipe);
    frames_ = frames;
    samples.clear();
    making_ = false;
    pending_ = true;
  }

 private:
  std::function<std::vector<float>()> recipe_;
  size_t frames_ = 0;
  std::atomic<bool> pending_{false};
  std::atomic<bool> making_{false};
  std::mutex mutex_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
