#pragma once
// The distinct draws of a start's first frame, as the renderer chose them: each pass's program
// with the state and the kinds of texture it was drawn with. A software rasteriser makes its
// code for a program and that state at their first draw, several milliseconds each, so a start
// that knows them has the driver make that code while its main thread would otherwise wait
// (IdleWork), and the first frame finds it made. Kept as a small text file under the cache
// folder; one from another build, damaged or cut short reads as none. Internal to the renderer.
#include <compare>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FirstDraw {
  enum class Pass : int { Shadow, Scene, Sky, Post, Present, Overlay };
  // What `state` holds for a scene draw.
  static constexpr int kBlend = 1, kAdditive = 2, kNoCull = 4;
  // What a texture kind holds: 0 is no texture.
  static constexpr int kTexture = 1, kMipmaps = 2, kRepeat = 4, kNearest = 8, kPowerOfTwoWide = 16,
                       kPowerOfTwoHigh = 32;
  static constexpr int kMostKind = 63;

  Pass pass = Pass::Scene;
  // Scene: the program's variant; Sky: 1 at night; Post: the post program's key; Present: the
  // source's samples; Overlay: 1 when it reads a texture. Shadow: 0.
  int key = 0;
  // Scene: kBlend, kAdditive, kNoCull; Post and Present: 1 when the source is the full-size copy
  // rather than the scene's own image.
  int state = 0;
  int textures[2] = {0, 0};  // the kinds of what units 0 and 1 read

  auto operator<=>(const FirstDraw&) const = default;
};

struct FirstDrawRecord {
  int quality = -1;  // the quality level the frame was drawn at
  std::vector<FirstDraw> draws;

  static constexpr size_t kMostDraws = 256;

  std::string Text() const;
  // Nullopt with `error` (the line and what is wrong) for a text that is not one.
  static std::optional<FirstDrawRecord> Parse(const std::string& text, std::string& error);
  // Nullopt when the file is missing or not a record (logged once when damaged).
  static std::optional<FirstDrawRecord> Load(const std::filesystem::path& file);
  // Written whole or not at all (a file beside it renamed over it); false when it cannot be.
  bool Save(const std::filesystem::path& file) const;
};

}  // namespace engine
