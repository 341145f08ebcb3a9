/*
 * Holds RGBA pixels in memory, made by filling, decoding, or running a painter at first need. A
 * deferred texture carries painter_ or, once StartPainting has moved that into a job, job_;
 * PaintNow clears whichever is set and passes the result to Adopt, which checks the count. Workers
 * touch jobs and not textures: the pixels arrive on the thread that reads the texture or calls
 * Finish. Setting pixels or modes raises version_, while painting leaves it as it was.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/PictureCodec.h"

namespace engine {

Texture::Texture(int width, int height, Pixel fill)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Texture::Texture(int width, int height, std::vector<Pixel> pixels) : width_(std::max(1, width)), height_(std::max(1, height)) {
  Adopt(std::move(pixels));
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::string name, Painter paint) {
  auto t = std::make_shared<Texture>(1, 1);
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->pixels_.clear();
  t->name_ = std::move(name);
  t->painter_ = std::move(paint);
  // With no painter, painted() would be true while pixels_ is empty, so the white fallback is made
  // at once.
  if (!t->painter_) t->PaintNow();
  return t;
}

// A painting handed to the worker threads: claimed once, by a worker or by a reader that
// cannot wait for one, and done when its pixels are made.
struct Texture::PaintJob {
  Painter painter;
  std::vector<Pixel> pixels;
  std::atomic<bool> claimed{false};
  bool done = false;
  std::mutex mutex;
  std::condition_variable finished;

  // The exchange returns the old value, so a single caller sees false and wins, however many ask.
  bool Claim() { return !claimed.exchange(true); }
  void Run() {
    std::vector<Pixel> px;
    try {
      px = painter();
    } catch (...) {
      px.clear();  // adopted as white, with a log line
    }
    // Frees what the painter captured before any waiting reader is woken.
    painter = nullptr;
    std::lock_guard lock(mutex);
    pixels = std::move(px);
    done = true;
    finished.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    // The predicate also covers a Run that ended before this call, and wake-ups without cause.
    finished.wait(lock, [this] { return done; });
  }
};

struct Texture::Painting::Batch {
  std::vector<std::shared_ptr<PaintJob>> jobs;
  std::atomic<size_t> next{0};

  // Takes the jobs in turn until none is left unclaimed.
  void Work() {
    // Each index goes to one thread; with 3 jobs, a thread that draws 3 or more leaves. Claim is
    // still needed, because a reader may have taken the job through PaintNow.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      if (jobs[i]->Claim()) jobs[i]->Run();
    }
  }
};

void Texture::PaintNow() const {
  if (job_) {
    // Emptying job_ here means the Paint that Finish calls later finds nothing to do.
    const std::shared_ptr<PaintJob> job = std::move(job_);
    job_.reset();
    if (job->Claim()) {
      job->Run();  // no worker has begun it: painted here rather than waited for
    } else {
      job->Wait();
    }
    // Run is over on either path, so the pixels can be taken without the lock.
    Adopt(std::move(job->pixels));
    return;
  }
  Painter paint = std::move(painter_);
  painter_ = nullptr;
  Adopt(paint ? paint() : std::vector<Pixel>{});
}

void Texture::Adopt(std::vector<Pixel> px) const {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (px.size() != n) {
    Log::Error("Texture " + name_ + ": painted " + std::to_string(px.size()) + " pixels for " + std::to_string(width_) +
               " x " + std::to_string(height_));
    // Keeps pixels_ at width * height entries, which the indexing in GetPixel and SetPixel relies
    // on.
    px.assign(n, Pixel(255));
  }
  pixels_ = std::move(px);
}

Texture::Painting Texture::StartPainting(const std::vector<const Texture*>& textures) {
  Painting painting;
  for (const Texture* t : textures) {
    // One already being painted is left to the painting under way.
    if (t && t->painter_ && std::find(painting.textures_.begin(), painting.textures_.end(), t) == painting.textures_.end()) {
      painting.textures_.push_back(t);
    }
  }
  if (painting.textures_.empty()) return painting;
  // The biggest first, so that no large one starts last and keeps the others waiting.
  std::stable_sort(painting.textures_.begin(), painting.textures_.end(), [](const Texture* a, const Texture* b) {
    // An area of 50000 x 50000 is 2.5 billion, too much for a 32-bit int, hence the wider product.
    return int64_t{a->width()} * a->height() > int64_t{b->width()} * b->height();
  });
  // The painters leave their textures, so that no worker touches a texture itself.
  painting.batch_ = std::make_shared<Painting::Batch>();
  for (const Texture* t : painting.textures_) {
    auto job = std::make_shared<PaintJob>();
    job->painter = std::move(t->painter_);
    // A moved-from std::function is in an unspecified state, so it is emptied outright; painted()
    // and Paint test it.
    t->painter_ = nullptr;
    t->job_ = job;
    painting.batch_->jobs.push_back(std::move(job));
  }
  // hardware_concurrency may answer 0 when the count is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // On 16 cores, 3 textures get 3 workers and 20 textures get 8.
  const size_t workers = std::min<size_t>({painting.textures_.size(), cores, 8});
  try {
    // Each thread holds its own reference to the batch, so moving the Painting does not disturb
    // it.
    for (size_t k = 0; k < workers; ++k) painting.threads_.emplace_back([batch = painting.batch_] { batch->Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: those started share the rest, and a reader paints its own.
  }
  return painting;
}

Texture::Painting& Texture::Painting::operator=(Painting&& other) noexcept {
  if (this != &other) {
    // The old threads must be joined before threads_ is replaced: destroying a joinable
    // std::thread ends the program.
    Finish();
    batch_ = std::move(other.batch_);
    textures_ = std::move(other.textures_);
    threads_ = std::move(other.threads_);
  }
  return *this;
}

void Texture::Painting::Finish() {
  if (batch_) batch_->Work();  // this thread takes what no worker has begun
  // All jobs are claimed by now, but some may still be running on workers.
  for (auto& th : threads_) th.join();
  threads_.clear();
  // A texture read or given new pixels meanwhile has no job_ left, so Paint passes it over.
  for (const Texture* t : textures_) t->Paint();
  textures_.clear();
  batch_.reset();
}

void Texture::PaintAll(const std::vector<const Texture*>& textures) { StartPainting(textures).Finish(); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error = in || in.eof() ? "" : "cannot be read";
  auto tex = error.empty() ? Decode(bytes.data(), bytes.size(), error) : nullptr;
  if (!tex) {
    Log::Error("Texture could not be loaded: " + path.string() + " (" + error + ")");
    return nullptr;
  }
  tex->setName(path.filename().string());
  return tex;
}

std::shared_ptr<Texture> Texture::Decode(const unsigned char* bytes, size_t size, std::string& error, int maxSide) {
  int w = 0, h = 0;
  std::vector<Pixel> px;
  if (!picture::Decode(bytes, size, maxSide, w, h, px, error)) return nullptr;
  return std::make_shared<Texture>(w, h, std::move(px));
}

bool Texture::ProbeSize(const unsigned char* bytes, size_t size, int& width, int& height) {
  std::string ignored;
  return picture::ReadSize(bytes, size, width, height, ignored);
}

std::shared_ptr<Texture> Texture::White() {
  // Built once, at the first call; every caller gets the same object, so a change to it shows
  // everywhere.
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1);
    t->setName("White");
    return t;
  }();
  return white;
}

void Texture::ReleaseUploaded() const {
  if (!gpuOnly_ || released_ || !painted()) return;
  released_ = true;
  // clear() would keep the capacity; the swap gives the memory back.
  std::vector<Pixel>().swap(pixels_);
}

Texture::Pixel Texture::GetPixel(int x, int y) const {
  // Must come before the indexing, since pixels_ is empty after a release.
  if (released_) return Pixel(255);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  Paint();
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (released_) {
    Log::Error("Texture " + name_ + ": its pixels are held only by the graphics card; SetPixel ignored");
    return;
  }
  // Painting later would overwrite the new pixel, and until then pixels_ has no entry to write.
  Paint();
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = p;
  ++version_;
}

void Texture::SetPixels(std::vector<Pixel> pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
    Log::Error("Texture::SetPixels: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) +
               " x " + std::to_string(height_) + " texture");
    return;
  }
  painter_ = nullptr;  // what is set replaces what would have been painted
  job_.reset();        // (a painting under way is dropped when done)
  released_ = false;
  pixels_ = std::move(pixels);
  ++version_;
}

std::vector<Texture::Pixel> Texture::HalfSize(const std::vector<Pixel>& px, int w, int h, int& hw, int& hh) {
  // A width of 5 gives 2: columns 0 to 3 are averaged and the fifth is left out.
  hw = std::max(1, w / 2);
  hh = std::max(1, h / 2);
  std::vector<Pixel> out(static_cast<size_t>(hw) * static_cast<size_t>(hh));
  if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return out;
  auto at = [&](int x, int y) -> const Pixel& {
    return px[static_cast<size_t>(std::min(y, h - 1)) * static_cast<size_t>(w) + static_cast<size_t>(std::min(x, w - 1))];
  };
  for (int y = 0; y < hh; ++y) {
    for (int x = 0; x < hw; ++x) {
      // Four bytes of 255 add up to 1020, so the sum needs wider integers. Adding 2 rounds to
      // nearest: a sum of 10 gives 3, not 2.
      const glm::uvec4 sum = glm::uvec4(at(2 * x, 2 * y)) + glm::uvec4(at(2 * x + 1, 2 * y)) +
                             glm::uvec4(at(2 * x, 2 * y + 1)) + glm::uvec4(at(2 * x + 1, 2 * y + 1));
      out[static_cast<size_t>(y) * static_cast<size_t>(hw) + static_cast<size_t>(x)] = Pixel((sum + 2u) / 4u);
    }
  }
  return out;
}

glm::vec4 Texture::Sample(glm::vec2 uv) const {
  auto fetch = [&](int x, int y) {
    if (wrap_ == TextureWrapMode::Repeat) {
      // The remainder of a negative number is negative in C++: for width 4, -1 stays -1, then
      // adding 4 gives 3, the last column.
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    // In Clamp mode the coordinates arrive unwrapped and GetPixel holds them at the edge.
    return glm::vec4(GetPixel(x, y)) / 255.f;
  };
  // Pixel centres lie at half steps: for width 4, u = 0.5 gives 1.5, an even mix of columns 1 and
  // 2.
  const float fx = uv.x * static_cast<float>(width_) - 0.5f;
  const float fy = uv.y * static_cast<float>(height_) - 0.5f;
  // A plain cast would round -0.5 up to 0 and make tx negative; floor gives -1 and tx = 0.5.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  glm::vec4 a = glm::mix(fetch(x0, y0), fetch(x0 + 1, y0), tx);
  glm::vec4 b = glm::mix(fetch(x0, y0 + 1), fetch(x0 + 1, y0 + 1), tx);
  return glm::mix(a, b, ty);
}

void Texture::setFilterMode(FilterMode f) {
  filter_ = f;
  ++version_;
}

void Texture::setWrapMode(TextureWrapMode w) {
  wrap_ = w;
  ++version_;
}

}  // namespace engine
