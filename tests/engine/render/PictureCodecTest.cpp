// Decoding the player's pictures: every PNG and JPEG layout comes out as RGBA with the bottom
// row first, and a damaged or oversized file comes back as a reason.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;
using Pixel = glm::u8vec4;

namespace {

struct PngLayout {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced;
};

// A PNG of w x h whose samples come from `sample(x, y, channel)` (y counted from the top, as
// the file stores rows), each sample `bitDepth` wide; with `headerOnly`, the header alone.
std::string WritePng(const PngLayout& layout, int w, int h, const std::function<int(int, int, int)>& sample,
                     std::vector<png_color> palette = {}, std::vector<png_byte> alphas = {}, bool headerOnly = false) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a fatal error by jumping back here, so this has to be set before the calls that
  // write. The jump lands in the branch that frees both structs and fails the test.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng refused to write " << layout.name;
    return "";
  }
  // The string is handed over as libpng's io pointer because the callback is a plain function
  // pointer and cannot capture it.
  png_set_write_fn(
      png, &out, [](png_structp p, png_bytep d, size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(d), n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), layout.bitDepth, layout.colorType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette and its alphas must be set before png_write_info, which writes them out ahead of
  // the pixels. An alpha list shorter than the palette leaves the remaining entries opaque.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  png_write_info(png, info);
  // Leaving before the rows are allocated lets a test claim 100000 x 100000 pixels without needing
  // memory for them.
  if (headerOnly) {
    png_destroy_write_struct(&png, &info);
    return out;
  }
  const int channels = png_get_channels(png, info);
  // Rows start at zero because samples of 8 bits or fewer are ORed into their bytes below.
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(h), std::vector<png_byte>(png_get_rowbytes(png, info), 0));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int v = sample(x, y, c);
        // Offset of the sample from the start of its row, in bits. With 2-bit grey, x = 1 gives
        // bit 2 and a shift of 8 - 2 - 2 = 4, while x = 4 gives bit 8, the top of the second byte.
        // PNG packs the leftmost pixel into the high bits. At 8 bits the shift is 0.
        const int bit = (x * channels + c) * layout.bitDepth;
        auto& row = rows[static_cast<size_t>(y)];
        if (layout.bitDepth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[static_cast<size_t>(bit / 8)] = static_cast<png_byte>(v >> 8);
          row[static_cast<size_t>(bit / 8 + 1)] = static_cast<png_byte>(v & 255);
        } else {
          row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - layout.bitDepth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes the whole image at once and runs the Adam7 passes itself, so interlaced layouts need no
  // loop of their own here.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A JPEG of two flat halves, top and bottom (16 x 16), in `space` with `components` samples.
std::string WriteJpeg(J_COLOR_SPACE space, int components, const std::vector<unsigned char>& top,
                      const std::vector<unsigned char>& bottom, int extraMarkers = 0, bool progressive = false) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one and replaces it as the output grows. The pointer and
  // size are final after jpeg_finish_compress, and the caller frees the buffer.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = components;
  c.in_color_space = space;
  // The defaults are derived from the input colour space, so that must be set first. Quality and
  // progressive mode come afterwards, or the defaults would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  const std::vector<unsigned char> filler(60000, 'm');
  // Markers may be written only between jpeg_start_compress and the first scanline. They therefore
  // come ahead of the frame header, and two of them push it past 120000 bytes. A single marker
  // cannot hold much over 65000 bytes, hence several.
  for (int i = 0; i < extraMarkers; ++i)
    jpeg_write_marker(&c, JPEG_APP0 + 2, filler.data(), static_cast<unsigned>(filler.size()));
  std::vector<unsigned char> row(16 * static_cast<size_t>(components));
  // jpeg_write_scanlines advances next_scanline, which ends the loop. Rows 0 to 7 take the top
  // colour and rows 8 to 15 the bottom one.
  while (c.next_scanline < 16) {
    const auto& half = c.next_scanline < 8 ? top : bottom;
    for (size_t x = 0; x < 16; ++x)
      for (int k = 0; k < components; ++k) row[x * static_cast<size_t>(components) + static_cast<size_t>(k)] = half[static_cast<size_t>(k)];
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(buf), size);
  jpeg_destroy_compress(&c);
  // jpeg_destroy_compress does not release the memory destination's buffer, so it is freed here,
  // after its bytes were copied into the string.
  free(buf);
  return out;
}

std::shared_ptr<engine::Texture> Decode(const std::string& bytes, std::string& error, int maxSide = 4096) {
  return engine::Texture::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error, maxSide);
}

// Varies with column, row and channel, so a swapped axis or channel shows up. The result wraps to
// fit a byte: Sample(4, 2, 1) is 330 % 256 = 74.
int Sample(int x, int y, int c) { return (x * 50 + y * 30 + c * 70) % 256; }

}  // namespace

// Each PNG layout: the samples land in RGBA at the right place, the file's top row last.
TEST(PictureCodec, EveryPngLayoutBecomesRgbaBottomRowFirst) {
  // The sides differ so that exchanged width and height are noticed, and five 2-bit pixels take 10
  // bits, which makes a row spill into a second byte.
  const int w = 5, h = 3;
  struct Case {
    PngLayout layout;
    std::function<Pixel(int, int)> expect;  // (x, y from the top)
  } cases[] = {
      {{"rgba", PNG_COLOR_TYPE_RGBA, 8, false}, [](int x, int y) { return Pixel(Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2), Sample(x, y, 3)); }},
      {{"rgb interlaced", PNG_COLOR_TYPE_RGB, 8, true}, [](int x, int y) { return Pixel(Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2), 255); }},
      {{"grey", PNG_COLOR_TYPE_GRAY, 8, false}, [](int x, int y) { int v = Sample(x, y, 0); return Pixel(v, v, v, 255); }},
      {{"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, [](int x, int y) { int v = Sample(x, y, 0); return Pixel(v, v, v, Sample(x, y, 1)); }},
      {{"rgb 16 bits", PNG_COLOR_TYPE_RGB, 16, false}, [](int x, int y) { return Pixel(Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2), 255); }},
      {{"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, false}, [](int x, int y) { int v = ((x + y) % 4) * 85; return Pixel(v, v, v, 255); }},
      {{"palette with a clear entry", PNG_COLOR_TYPE_PALETTE, 8, true}, [](int x, int y) {
         const Pixel p[3] = {Pixel(255, 0, 0, 0), Pixel(0, 255, 0, 255), Pixel(0, 0, 255, 255)};
         return p[(x + 2 * y) % 3];
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout.name);
    // Gives the raw value to store, while `expect` gives the decoded colour. Grey of 2 bits stores
    // 0 to 3 and should come back times 85, so 3 becomes 255. For 16 bits, v * 257 puts v in both
    // bytes: 214 becomes 54998, which comes down to 214 whether the low byte is cut off or the
    // value is rescaled.
    const auto sample = [&](int x, int y, int ch) {
      if (c.layout.colorType == PNG_COLOR_TYPE_PALETTE) return (x + 2 * y) % 3;
      if (c.layout.bitDepth == 2) return (x + y) % 4;
      return c.layout.bitDepth == 16 ? Sample(x, y, ch) * 257 : Sample(x, y, ch);
    };
    const bool indexed = c.layout.colorType == PNG_COLOR_TYPE_PALETTE;
    // The single alpha belongs to palette entry 0, which makes red clear and leaves green and blue
    // opaque.
    const std::string bytes = indexed ? WritePng(c.layout, w, h, sample, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0})
                                      : WritePng(c.layout, w, h, sample);
    std::string error;
    auto tex = Decode(bytes, error);
    ASSERT_NE(tex, nullptr) << error;
    ASSERT_EQ(tex->width(), w);
    ASSERT_EQ(tex->height(), h);
    // y counts from the top of the file and the texture's rows from the bottom, so file row 0 is
    // looked up at texture row 2.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(tex->GetPixel(x, h - 1 - y), c.expect(x, y)) << x << "," << y;
  }
}

// JPEG in colour, in grey, progressive and in Adobe's inverted CMYK: the top half (red) ends
// up in the upper rows, the bottom half below.
TEST(PictureCodec, JpegsOfEachColourSpaceKeepTheirColoursAndRows) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    std::vector<unsigned char> top, bottom;
    Pixel topExpect, bottomExpect;
    bool progressive;
  } cases[] = {
      {"rgb", JCS_RGB, 3, {230, 20, 20}, {20, 20, 230}, Pixel(230, 20, 20, 255), Pixel(20, 20, 230, 255), false},
      {"rgb progressive", JCS_RGB, 3, {230, 20, 20}, {20, 20, 230}, Pixel(230, 20, 20, 255), Pixel(20, 20, 230, 255), true},
      {"grey", JCS_GRAYSCALE, 1, {200}, {40}, Pixel(200, 200, 200, 255), Pixel(40, 40, 40, 255), false},
      // Adobe stores the inks inverted: 255 is no ink.
      {"cmyk", JCS_CMYK, 4, {255, 0, 0, 255}, {0, 0, 255, 255}, Pixel(255, 0, 0, 255), Pixel(0, 0, 255, 255), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto tex = Decode(WriteJpeg(c.space, c.components, c.top, c.bottom, 0, c.progressive), error);
    ASSERT_NE(tex, nullptr) << error;
    // JPEG is lossy, so each channel may be off by up to 6. The bytes are widened to int first,
    // since an unsigned difference would wrap below zero.
    auto near = [](Pixel a, Pixel b) { return glm::all(glm::lessThanEqual(glm::abs(glm::ivec4(a) - glm::ivec4(b)), glm::ivec4(6))); };
    // Texture row 12 is file row 3 and texture row 3 is file row 12, both well away from the
    // border between the halves, where compression blends the colours.
    EXPECT_TRUE(near(tex->GetPixel(4, 12), c.topExpect)) << glm::ivec4(tex->GetPixel(4, 12)).r;
    EXPECT_TRUE(near(tex->GetPixel(4, 3), c.bottomExpect)) << glm::ivec4(tex->GetPixel(4, 3)).b;
  }
}

// What cannot be decoded says why and gives nothing: cut-off and corrupted files, a header
// promising more pixels than allowed (refused before memory is taken for them), other files.
TEST(PictureCodec, DamagedOrOversizedPicturesGiveAReasonAndNoTexture) {
  const PngLayout rgba{"rgba", PNG_COLOR_TYPE_RGBA, 8, false};
  const std::string good = WritePng(rgba, 64, 64, [](int x, int y, int c) { return (x * 7 + y * 13 + c * 31) % 256; });
  std::string flipped = good;
  // XOR with a nonzero mask is sure to change the byte, whatever it was, so the chunk checksum can
  // expose the damage.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  const std::string jpeg = WriteJpeg(JCS_RGB, 3, {1, 2, 3}, {4, 5, 6});
  // `maxSide` is the longest side allowed. The two cases that exceed it by one use intact files,
  // 64 against 63 and 16 against 15, so the limit alone must refuse them.
  struct Case {
    const char* name;
    std::string bytes;
    int maxSide;
  } cases[] = {
      {"png cut in its pixels", good.substr(0, good.size() * 6 / 10), 4096},
      {"png with a damaged byte", flipped, 4096},
      {"png header of 100000 x 100000", WritePng(rgba, 100000, 100000, Sample, {}, {}, true), 4096},
      {"png one pixel too wide", good, 63},
      {"jpeg cut before its pixels", jpeg.substr(0, 200), 4096},
      {"jpeg one pixel too tall", jpeg, 15},
      {"signature only", "\x89PNG\r\n\x1a\n", 4096},
      {"text", "plate number BAY 42", 4096},
      {"nothing", "", 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(Decode(c.bytes, error, c.maxSide), nullptr);
    EXPECT_FALSE(error.empty());
  }
  int w = 0, h = 0;
  const std::string huge = WritePng(rgba, 100000, 100000, Sample, {}, {}, true);
  // Probing takes no side limit and succeeds on the same bytes that Decode refuses above.
  ASSERT_TRUE(engine::Texture::ProbeSize(reinterpret_cast<const unsigned char*>(huge.data()), huge.size(), w, h));
  EXPECT_EQ(w, 100000) << "the header alone tells the size";
}

// The file check reads a JPEG whole when its frame header lies past the first 64 KB (behind
// large metadata), instead of calling a good picture damaged.
TEST(PictureCodec, FileCheckFindsTheSizeOfAJpegBehindLargeMetadata) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("baymark-codec-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "photo.jpg";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the size is read.
  std::ofstream(file, std::ios::binary) << WriteJpeg(JCS_RGB, 3, {9, 9, 9}, {9, 9, 9}, 2);
  // Makes sure the filler really reached the file; otherwise the check below would pass without a
  // frame header beyond 64 KB.
  ASSERT_GT(fs::file_size(file), 120000u);
  EXPECT_EQ(engine::CheckImageFile(file, {}, dir), "");
  // The same picture against a side limit of 15 must be refused with its true size in the message,
  // which proves the size was found and not just skipped.
  EXPECT_NE(engine::CheckImageFile(file, {4u << 20, 15}, dir).find("16 x 16"), std::string::npos);
  fs::remove_all(dir);
}
