#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/PictureCodec.h"

namespace engine {

Texture::Texture(int width, int height, Pixel fill)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::string name, Painter paint) {
  auto t = std::make_shared<Texture>(1, 1);
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->pixels_.clear();
  t->name_ = std::move(name);
  t->painter_ = std::move(paint);
  if (!t->painter_) t->PaintNow();
  return t;
}

void Texture::PaintNow() const {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  Painter paint = std::move(painter_);
  painter_ = nullptr;
  std::vector<Pixel> px = paint ? paint() : std::vector<Pixel>{};
  if (px.size() != n) {
    Log::Error("Texture " + name_ + ": painted " + std::to_string(px.size()) + " pixels for " + std::to_string(width_) +
               " x " + std::to_string(height_));
    px.assign(n, Pixel(255));
  }
  pixels_ = std::move(px);
}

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
  auto tex = std::make_shared<Texture>(w, h);
  tex->SetPixels(std::move(px));
  return tex;
}

bool Texture::ProbeSize(const unsigned char* bytes, size_t size, int& width, int& height) {
  std::string ignored;
  return picture::ReadSize(bytes, size, width, height, ignored);
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1);
    t->setName("White");
    return t;
  }();
  return white;
}

Texture::Pixel Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  Paint();
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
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
  pixels_ = std::move(pixels);
  ++version_;
}

glm::vec4 Texture::Sample(glm::vec2 uv) const {
  auto fetch = [&](int x, int y) {
    if (wrap_ == TextureWrapMode::Repeat) {
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    return glm::vec4(GetPixel(x, y)) / 255.f;
  };
  const float fx = uv.x * static_cast<float>(width_) - 0.5f;
  const float fy = uv.y * static_cast<float>(height_) - 0.5f;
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
