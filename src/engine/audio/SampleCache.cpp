/*
 * Keeps each clip's samples in a file and hands them back only when the file matches the request.
 * Save writes a head (magic, fingerprint length, fingerprint, sample count, checksum) and then the
 * raw floats; OpenStored reads the same fields in the same order, so the two must change together.
 * Load reads on from where OpenStored leaves the stream, while Holds stops there.
 */
#include "engine/audio/SampleCache.h"

#include "engine/core/UserFolders.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'B', 'M', 'S', 'A', 'M', 'P', '0', '1'};
constexpr uint32_t kMaxFingerprint = 4096;

// FNV-1a over the samples' 32-bit words.
uint64_t Checksum(const std::vector<float>& samples) {
  uint64_t h = 1469598103934665603ull;
  for (float f : samples) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

// Copies raw bytes in the machine's own byte order, so a stored file suits only machines with the
// same layout.
template <class T>
bool Read(std::istream& in, T& v) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

template <class T>
void Write(std::ostream& out, const T& v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

fs::path SampleCache::DefaultDirectory() { return CacheDirectory() / "sounds"; }

bool SampleCache::OpenStored(const std::string& name, const std::string& fingerprint, size_t frames,
                             std::ifstream& in, uint64_t& sum) const {
  std::error_code ec;
  const fs::path path = PathOf(name);
  if (!fs::is_regular_file(path, ec)) return false;
  // The exact size is known beforehand: a 10-byte fingerprint and 44100 frames give 8 + 4 + 10 +
  // 16 + 176400 = 176438 bytes. A cut or overlong file fails here, before it is opened.
  const uint64_t expectedSize = sizeof kMagic + sizeof(uint32_t) + fingerprint.size() + 2 * sizeof(uint64_t) +
                                static_cast<uint64_t>(frames) * sizeof(float);
  if (fs::file_size(path, ec) != expectedSize || ec) return false;
  in.open(path, std::ios::binary);
  char magic[sizeof kMagic];
  if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  uint32_t fpSize = 0;
  if (!Read(in, fpSize) || fpSize != fingerprint.size() || fpSize > kMaxFingerprint) return false;
  std::string fp(fpSize, '\0');
  if (!in.read(fp.data(), static_cast<std::streamsize>(fpSize)) || fp != fingerprint) return false;
  uint64_t count = 0;
  // The order matters: count comes before the checksum in the file, and after both the stream
  // stands at the first sample, where Load continues.
  return Read(in, count) && Read(in, sum) && count == frames;
}

bool SampleCache::Holds(const std::string& name, const std::string& fingerprint, size_t frames) const {
  std::ifstream in;
  uint64_t sum = 0;
  return OpenStored(name, fingerprint, frames, in, sum);
}

std::optional<std::vector<float>> SampleCache::Load(const std::string& name, const std::string& fingerprint,
                                                    size_t frames) const {
  std::ifstream in;
  uint64_t sum = 0;
  if (!OpenStored(name, fingerprint, frames, in, sum)) return std::nullopt;
  std::vector<float> samples(frames);
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(frames * sizeof(float)))) {
    return std::nullopt;
  }
  if (Checksum(samples) != sum) return std::nullopt;
  return samples;
}

bool SampleCache::Save(const std::string& name, const std::string& fingerprint,
                       const std::vector<float>& samples) const {
  // OpenStored refuses longer fingerprints, so such a file could never be read back.
  if (fingerprint.size() > kMaxFingerprint) return false;
  std::error_code ec;
  // The error code is not looked at; whether the folder exists afterwards decides.
  fs::create_directories(dir_, ec);
  if (!fs::is_directory(dir_, ec)) return false;
  const fs::path path = PathOf(name);
  // Aside under this process's own name: two starts writing the same clip never mix.
  fs::path aside = path;
  aside += "." + std::to_string(::getpid()) + ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(kMagic, sizeof kMagic);
    Write(out, static_cast<uint32_t>(fingerprint.size()));
    out.write(fingerprint.data(), static_cast<std::streamsize>(fingerprint.size()));
    Write(out, static_cast<uint64_t>(samples.size()));
    Write(out, Checksum(samples));
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    // Pushes out buffered bytes now, so that a failed write shows in the stream state before the
    // rename.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(aside, ec);
      return false;
    }
  }
  // The block above has closed the stream. Both paths share a folder, so the rename replaces an
  // older file in one step.
  fs::rename(aside, path, ec);
  if (ec) {
    fs::remove(aside, ec);
    return false;
  }
  return true;
}

}  // namespace engine
