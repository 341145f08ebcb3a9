#pragma once
// Sounds made by a recipe kept on disk, so a later start reads them instead of making them
// again. Each file holds one clip under the fingerprint of the recipe that made it and a
// checksum of its samples: a file from another recipe, cut short or damaged reads as missing,
// and the caller makes the sound again and stores it anew.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SampleCache {
 public:
  explicit SampleCache(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // $XDG_CACHE_HOME/baymark/sounds, or ~/.cache/baymark/sounds.
  static std::filesystem::path DefaultDirectory();

  // The `frames` samples stored for the clip by the recipe with that fingerprint; nothing when
  // there is no such file or it is from another recipe, of another length or damaged.
  std::optional<std::vector<float>> Load(const std::string& name, const std::string& fingerprint,
                                         size_t frames) const;
  // Whether a file stored by that recipe for `frames` samples is there, read from its head
  // alone: its samples are neither read nor checked, so a damaged body still reads as missing
  // to Load (for a start that only wants to know whether a clip must be made).
  bool Holds(const std::string& name, const std::string& fingerprint, size_t frames) const;
  // Stores the samples (written aside, then moved in place, so a reader never sees half a
  // file); false when the folder or the file cannot be written.
  bool Save(const std::string& name, const std::string& fingerprint, const std::vector<float>& samples) const;

  std::filesystem::path PathOf(const std::string& name) const { return dir_ / (name + ".samples"); }
  const std::filesystem::path& directory() const { return dir_; }

 private:
  // Opens the clip's file when its head says it is the one asked for, left at its samples.
  bool OpenStored(const std::string& name, const std::string& fingerprint, size_t frames, std::ifstream& in,
                  uint64_t& sum) const;
  std::filesystem::path dir_;
};

}  // namespace engine
