#pragma once
// Pictures from the player's own files: checked before anything decodes them, and decoded on
// a worker thread so that a big picture never stalls a frame.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/Texture.h"

namespace engine {

struct ImageLimits {
  uintmax_t maxBytes = 4u << 20;  // 4 MB on disk
  int maxSide = 2048;             // pixels, either way
};

// Why `file` is not a picture the game will read, or "" when it is: a regular file (a link
// only when it ends inside the folder `within`, when one is given), a PNG or JPEG by its
// signature, within the limits on disk and in pixels. Reads the header only.
std::string CheckImageFile(const std::filesystem::path& file, const ImageLimits& limits = {},
                           const std::filesystem::path& within = {});

// One read of a local picture by address ("file://" followed by its full path), decoded on a
// worker thread. Poll done() from the frame; the texture is ready to draw once it is true.
// Asking again for an address while an earlier request for it is still held gives that one.
class TextureRequest {
 public:
  static std::shared_ptr<TextureRequest> Get(const std::string& url, const ImageLimits& limits = {});
  ~TextureRequest();  // waits for the worker, which is short: the picture is bounded
  TextureRequest(const TextureRequest&) = delete;
  TextureRequest& operator=(const TextureRequest&) = delete;

  bool done() const { return done_.load(std::memory_order_acquire); }
  // The picture, when done and readable; nullptr otherwise.
  std::shared_ptr<Texture> texture() const;
  // Why there is no picture, when done without one.
  std::string error() const;
  const std::string& url() const { return url_; }

  // How many reads are still under way, across all requests: a scripted run waits for none
  // before it looks at what the pictures went on.
  static int Reading();

  // The local path an address names: "file://" followed by an absolute path; empty otherwise.
  static std::filesystem::path PathOf(const std::string& url);

 private:
  explicit TextureRequest(std::string url) : url_(std::move(url)) {}
  void Run(ImageLimits limits);

  std::string url_;
  mutable std::mutex mutex_;
  std::shared_ptr<Texture> texture_;
  std::string error_;
  std::atomic<bool> done_{false};
  std::thread worker_;
};

}  // namespace engine
