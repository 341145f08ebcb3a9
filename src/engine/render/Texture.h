#pragma once
// An RGBA8 image kept on the CPU. The OpenGL back-end uploads it when first drawn and again
// after Apply(); with no GPU it is just pixels, so headless runs and tests can use it.
// A texture made by code may be painted on demand (Deferred): its pixels are made the first
// time anything reads or writes them, so a texture never drawn (every texture of a headless
// run, the icons of a page never shown) costs neither the painting nor the memory.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  using Pixel = glm::u8vec4;

  // Makes the width * height pixels, row 0 at the bottom.
  using Painter = std::function<std::vector<Pixel>()>;

  Texture(int width, int height, Pixel fill = Pixel(255));
  // A texture of the given pixels, row 0 at the bottom; the wrong number of them leaves it
  // white, with a log line.
  Texture(int width, int height, std::vector<Pixel> pixels);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A texture whose pixels `paint` makes when they are first needed. `paint` is kept until then,
  // so it must own what it reads (capture by value). Painting the wrong number of pixels leaves
  // the texture white, with a log line.
  static std::shared_ptr<Texture> Deferred(int width, int height, std::string name, Painter paint);
  // False while a deferred texture's pixels have not been made yet (or are being made).
  bool painted() const { return !painter_ && !job_; }

  // Deferred textures being painted on worker threads, started by StartPainting. Reading one's
  // pixels meanwhile waits for its painting, or paints it there and then when no worker has
  // begun it. Finish (or the end of the batch) waits for every one and hands each its pixels,
  // so the textures must outlive the batch.
  class Painting {
   public:
    Painting() = default;
    Painting(Painting&&) noexcept = default;
    Painting& operator=(Painting&& other) noexcept;
    ~Painting() { Finish(); }
    void Finish();

   private:
    friend class Texture;
    struct Batch;
    std::shared_ptr<Batch> batch_;
    std::vector<const Texture*> textures_;
    std::vector<std::thread> threads_;
  };
  // Starts painting those of `textures` not painted yet, the biggest first, several at a time
  // on worker threads, and returns at once (repeats and null entries are passed over): for a
  // frame that first shows many of them, whose other work goes on while they are painted.
  // Their painters run off the calling thread, so they must read nothing that another thread
  // changes.
  [[nodiscard]] static Painting StartPainting(const std::vector<const Texture*>& textures);
  // The same, returning once all are painted.
  static void PaintAll(const std::vector<const Texture*>& textures);

  // nullptr (with a log line) when the file is missing or not a readable image.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path);
  static std::shared_ptr<Texture> White();  // shared 1 x 1 white
  // Decodes a PNG or JPEG held in memory; nullptr with `error` when it is not a readable one
  // or is wider or taller than `maxSide`. Safe to call from any thread.
  static std::shared_ptr<Texture> Decode(const unsigned char* bytes, size_t size, std::string& error,
                                         int maxSide = 4096);
  // The size a PNG or JPEG declares, read from its header without decoding it; false when the
  // bytes are not one or its header is damaged or not all there. Safe to call from any thread.
  static bool ProbeSize(const unsigned char* bytes, size_t size, int& width, int& height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Row 0 is the bottom row, as texture coordinates count (v = 0 at the bottom).
  Pixel GetPixel(int x, int y) const;           // clamped into the image
  void SetPixel(int x, int y, Pixel p);         // ignored outside the image
  const std::vector<Pixel>& pixels() const {
    Paint();
    return pixels_;
  }
  void SetPixels(std::vector<Pixel> pixels);    // must hold width*height pixels, else ignored
  // The next smaller mipmap level of a width x height image: half the size each way, rounded
  // down but at least 1, each pixel the mean of the 2 x 2 it covers (an image one pixel wide
  // or high counts its one column or row twice). Back-ends build their mipmaps with it.
  static std::vector<Pixel> HalfSize(const std::vector<Pixel>& pixels, int width, int height, int& halfWidth,
                                     int& halfHeight);
  // Colour at texture coordinate uv with the texture's wrap mode, bilinear.
  glm::vec4 Sample(glm::vec2 uv) const;

  FilterMode filterMode() const { return filter_; }
  void setFilterMode(FilterMode f);
  TextureWrapMode wrapMode() const { return wrap_; }
  void setWrapMode(TextureWrapMode w);

  // A texture nothing reads on the processor once it is drawn: a
  // renderer on a graphics card gives its pixels back as soon as the card holds them. Size,
  // name and modes stay; afterwards GetPixel and Sample read white, SetPixel is ignored (with a
  // log line) and SetPixels holds new pixels (given back after the next upload).
  void setGpuOnly(bool on) { gpuOnly_ = on; }
  bool gpuOnly() const { return gpuOnly_; }
  // False once a gpu-only texture's pixels were given back.
  bool readable() const { return !released_; }
  // Called by a renderer when the current version is on the card; only a gpu-only texture lets go.
  void ReleaseUploaded() const;
  // A glyph's image: red holds the glyph's coverage, green its outline's. The overlay draws it
  // in its vertices' colour over their outline colour, not as colours of its own.
  void setGlyphCoverage(bool on) { glyphCoverage_ = on; }
  bool glyphCoverage() const { return glyphCoverage_; }

  // Marks the pixels changed so the GPU copy is refreshed before the next draw.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  GpuSlot& gpu() const { return gpu_; }

 private:
  // Makes a deferred texture's pixels (or takes them from its painting); nothing once they exist.
  void Paint() const {
    if (painter_ || job_) PaintNow();
  }
  void PaintNow() const;
  // Takes painted pixels, or white (with a log line) when they are not width * height.
  void Adopt(std::vector<Pixel> px) const;

  int width_;
  int height_;
  std::string name_;
  mutable std::vector<Pixel> pixels_;
  mutable Painter painter_;
  struct PaintJob;
  mutable std::shared_ptr<PaintJob> job_;  // its painting on a worker thread, while under way
  bool gpuOnly_ = false;
  bool glyphCoverage_ = false;
  mutable bool released_ = false;
  FilterMode filter_ = FilterMode::Trilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;
  uint64_t version_ = 1;
  mutable GpuSlot gpu_;
};

}  // namespace engine
