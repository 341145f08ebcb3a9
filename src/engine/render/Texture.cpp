#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_OVERRIDE
#include <stb/stb_image.h>

namespace engine {

Texture::Texture(int width, int height, Pixel fill)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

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

namespace {

// The image loader writes past its table when a JPEG's Huffman table declares more than 256
// codes (found by fuzzing). Every table it would build is checked here first, walking the
// segments as the loader reads them: a table's counts are read even past its segment's length
// or the end of the file (as zeros there), and the loader's position after a table segment is
// where its tables end. Anything the loader itself refuses is left to it.
bool JpegHuffmanTablesSound(const unsigned char* b, size_t n) {
  auto at = [&](size_t k) -> size_t { return k < n ? b[k] : 0; };
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < n) {
    if (b[i] != 0xFF) {  // junk between segments: the loader skips it to the next marker
      ++i;
      continue;
    }
    const unsigned char m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
      i += 2;
      continue;
    }
    if (m == 0xD9) return true;  // end of image
    const long len = static_cast<long>((at(i + 2) << 8) | at(i + 3));
    size_t t = i + 4;
    if (m == 0xC4) {  // huffman tables, as many as the length leaves room for
      long left = len - 2;
      while (left > 0) {
        const size_t q = at(t++);
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // refused by the loader
        size_t codes = 0;
        for (int k = 0; k < 16; ++k) codes += at(t++);
        if (codes > 256) return false;
        t += codes;
        left -= 17 + static_cast<long>(codes);
      }
      i = t;
    } else if (m == 0xDB) {  // quantisation tables: 65 or 129 bytes each
      long left = len - 2;
      while (left > 0) {
        const size_t q = at(t);
        if ((q >> 4) > 1 || (q & 15) > 3) return true;
        const long size = (q >> 4) ? 129 : 65;
        t += static_cast<size_t>(size);
        left -= size;
      }
      if (left != 0) return true;
      i = t;
    } else {
      if (len < 2) return true;
      i += 2 + static_cast<size_t>(len);
      if (m == 0xDA) {  // scan data follows, up to the next marker that is not a stuffed byte or restart
        while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0x00 && !(b[i + 1] >= 0xD0 && b[i + 1] <= 0xD7))) ++i;
      }
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::Decode(const unsigned char* bytes, size_t size, std::string& error) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    error = "empty or too large";
    return nullptr;
  }
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && !JpegHuffmanTablesSound(bytes, size)) {
    error = "a damaged JPEG (a Huffman table with more than 256 codes)";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // This thread's flag only: another thread may be loading with the file loader meanwhile.
  stbi_set_flip_vertically_on_load_thread(1);
  unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "not an image";
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h);
  std::vector<Pixel> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::memcpy(px.data(), data, px.size() * 4);
  stbi_image_free(data);
  tex->SetPixels(std::move(px));
  return tex;
}

bool Texture::ProbeSize(const unsigned char* bytes, size_t size, int& width, int& height) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  // Reading the header can build Huffman tables too (when they come before the frame header).
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && !JpegHuffmanTablesSound(bytes, size)) return false;
  int n = 0;
  return stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &n) == 1;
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
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = p;
  ++version_;
}

void Texture::SetPixels(std::vector<Pixel> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture::SetPixels: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) +
               " x " + std::to_string(height_) + " texture");
    return;
  }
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
