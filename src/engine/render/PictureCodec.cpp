#include "engine/render/PictureCodec.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine::picture {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
// A progressive JPEG may repeat its scans without end, each one decoded over the whole
// picture; real ones have a dozen or so.
constexpr int kMaxJpegScans = 500;

using Pixel = glm::u8vec4;

// Both libraries report a failure by calling back, expecting never to be returned to; the
// callbacks jump back to the setjmp in the functions marked "jumps" below. Everything those
// functions change lives in the job they are given (not in their own locals), so nothing is
// left in a register the jump forgets, and they own no object with a destructor.
struct Job {
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  bool wantPixels = false;
  int maxSide = 0;
  int width = 0;
  int height = 0;
  std::vector<Pixel>* pixels = nullptr;
  char message[JMSG_LENGTH_MAX > 256 ? JMSG_LENGTH_MAX : 256] = {};

  void Say(const char* text) { std::snprintf(message, sizeof message, "%s", text); }
  bool TooLarge() {
    if (width <= maxSide && height <= maxSide) return false;
    std::snprintf(message, sizeof message, "larger than %d x %d pixels (%d x %d)", maxSide, maxSide, width, height);
    return true;
  }
};

// --- PNG

struct PngJob : Job {
  png_structp png = nullptr;
  png_infop info = nullptr;
  size_t at = 0;
  bool ranOut = false;  // the bytes ended before libpng was done with them
  std::vector<png_bytep> rows;
};

void PngRead(png_structp png, png_bytep out, size_t n) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (n > job->size - job->at) {
    job->ranOut = true;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, job->bytes + job->at, n);
  job->at += n;
}

void PngFail(png_structp png, png_const_charp text) {
  static_cast<PngJob*>(png_get_error_ptr(png))->Say(text ? text : "damaged");
  png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}

// Jumps.
bool PngRun(PngJob& job) {
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_read_fn(job.png, &job, PngRead);
  png_set_chunk_malloc_max(job.png, 8u << 20);
  png_read_info(job.png, job.info);
  job.width = static_cast<int>(png_get_image_width(job.png, job.info));
  job.height = static_cast<int>(png_get_image_height(job.png, job.info));
  if (!job.wantPixels) return true;
  if (job.TooLarge()) return false;
  // Whatever the file holds (palette, grey, 16 bits, interlaced, with or without alpha)
  // comes out as 8-bit RGBA.
  png_set_expand(job.png);
  png_set_strip_16(job.png);
  png_set_gray_to_rgb(job.png);
  png_set_add_alpha(job.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  const size_t w = static_cast<size_t>(job.width), h = static_cast<size_t>(job.height);
  if (png_get_rowbytes(job.png, job.info) != w * 4) {
    job.Say("an unexpected pixel layout");
    return false;
  }
  job.pixels->assign(w * h, Pixel(0));
  job.rows.resize(h);
  for (size_t y = 0; y < h; ++y) job.rows[y] = reinterpret_cast<png_bytep>(job.pixels->data() + (h - 1 - y) * w);
  png_read_image(job.png, job.rows.data());
  return true;
}

bool Png(Job& base, std::string& error) {
  PngJob job;
  static_cast<Job&>(job) = base;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngFail, PngWarn);
  if (job.png) job.info = png_create_info_struct(job.png);
  bool ok = job.png && job.info && PngRun(job);
  if (!job.png || !job.info) job.Say("out of memory");
  // Only the size is wanted, and the header that holds it was read whole before the bytes
  // ran out (the chunks before the pixels can be large).
  if (!ok && !job.wantPixels && job.ranOut && job.info && png_get_image_width(job.png, job.info) > 0) {
    job.width = static_cast<int>(png_get_image_width(job.png, job.info));
    job.height = static_cast<int>(png_get_image_height(job.png, job.info));
    ok = true;
  }
  png_destroy_read_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr, nullptr);
  base.width = job.width;
  base.height = job.height;
  if (!ok) error = job.message;
  return ok;
}

// --- JPEG

struct JpegJob : Job {
  struct Errors {
    jpeg_error_mgr mgr;  // first, so the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    JpegJob* job;
  } errors{};
  jpeg_decompress_struct cinfo{};
  jpeg_progress_mgr progress{};
};

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegJob::Errors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->job->message);
  std::longjmp(errors->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegJob::Errors*>(cinfo->err);
    errors->job->Say("a JPEG with too many scans");
    std::longjmp(errors->jump, 1);
  }
}

// Adobe's CMYK JPEGs store the inks inverted; others as they are.
Pixel FromCmyk(const Pixel& p, bool inverted) {
  auto ink = [&](int v) { return inverted ? v : 255 - v; };
  const int k = ink(p.w);
  return Pixel(ink(p.x) * k / 255, ink(p.y) * k / 255, ink(p.z) * k / 255, 255);
}

// Jumps.
bool JpegRun(JpegJob& job) {
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.cinfo);
  job.progress.progress_monitor = JpegProgress;
  job.cinfo.progress = &job.progress;
  jpeg_mem_src(&job.cinfo, job.bytes, static_cast<unsigned long>(job.size));
  jpeg_read_header(&job.cinfo, TRUE);
  job.width = static_cast<int>(job.cinfo.image_width);
  job.height = static_cast<int>(job.cinfo.image_height);
  if (!job.wantPixels) return true;
  if (job.TooLarge()) return false;
  const bool cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
  job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&job.cinfo);
  const size_t w = job.cinfo.output_width, h = job.cinfo.output_height;
  if (static_cast<int>(w) != job.width || static_cast<int>(h) != job.height || job.cinfo.output_components != 4) {
    job.Say("an unexpected pixel layout");
    return false;
  }
  job.pixels->assign(w * h, Pixel(0));
  while (job.cinfo.output_scanline < h) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(job.pixels->data() + (h - 1 - job.cinfo.output_scanline) * w);
    if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) {
      job.Say("the file ends early");
      return false;
    }
  }
  if (cmyk) {
    const bool inverted = job.cinfo.saw_Adobe_marker;
    for (Pixel& p : *job.pixels) p = FromCmyk(p, inverted);
  }
  return true;
}

bool Jpeg(Job& base, std::string& error) {
  JpegJob job;
  static_cast<Job&>(job) = base;
  job.cinfo.err = jpeg_std_error(&job.errors.mgr);
  job.errors.mgr.error_exit = JpegFail;
  job.errors.mgr.output_message = JpegQuiet;
  job.errors.job = &job;
  const bool ok = JpegRun(job);
  jpeg_destroy_decompress(&job.cinfo);
  base.width = job.width;
  base.height = job.height;
  if (!ok) error = job.message;
  return ok;
}

bool Run(Job& job, std::string& error) {
  switch (Sniff(job.bytes, job.size)) {
    case Format::Png:
      return Png(job, error);
    case Format::Jpeg:
      return Jpeg(job, error);
    case Format::Unknown:
      break;
  }
  error = "not a PNG or JPEG picture";
  return false;
}

}  // namespace

Format Sniff(const unsigned char* bytes, size_t size) {
  if (!bytes) return Format::Unknown;
  if (size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) return Format::Png;
  if (size >= sizeof kJpegSignature && std::memcmp(bytes, kJpegSignature, sizeof kJpegSignature) == 0)
    return Format::Jpeg;
  return Format::Unknown;
}

bool ReadSize(const unsigned char* bytes, size_t size, int& width, int& height, std::string& error) {
  Job job;
  job.bytes = bytes;
  job.size = size;
  if (!Run(job, error)) return false;
  width = job.width;
  height = job.height;
  return true;
}

bool Decode(const unsigned char* bytes, size_t size, int maxSide, int& width, int& height,
            std::vector<Pixel>& pixels, std::string& error) {
  std::vector<Pixel> out;
  Job job;
  job.bytes = bytes;
  job.size = size;
  job.wantPixels = true;
  job.maxSide = maxSide;
  job.pixels = &out;
  if (!Run(job, error)) return false;
  width = job.width;
  height = job.height;
  pixels = std::move(out);
  return true;
}

}  // namespace engine::picture
