// Draws the game's icon: a car parked in a marked bay on asphalt. The same few shapes give the
// SVG and every PNG size, so the pictures never drift apart.
//   make_icons OUTDIR SIZE...   writes OUTDIR/baymark.svg and OUTDIR/baymark-SIZE.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// A rounded rectangle in a unit square, y down; colour as 0xRRGGBB.
struct Shape {
  double x0, y0, x1, y1, radius;
  uint32_t rgb;
};

const Shape kShapes[] = {
    {0.02, 0.02, 0.98, 0.98, 0.20, 0x2b3440},  // asphalt tile
    {0.20, 0.14, 0.27, 0.86, 0.02, 0xf4f4f0},  // bay line, left
    {0.73, 0.14, 0.80, 0.86, 0.02, 0xf4f4f0},  // bay line, right
    {0.20, 0.79, 0.80, 0.86, 0.02, 0xf4f4f0},  // bay line, back
    {0.35, 0.24, 0.65, 0.72, 0.08, 0xe2452b},  // car body
    {0.39, 0.34, 0.61, 0.44, 0.03, 0xa8d8ff},  // windscreen
    {0.40, 0.58, 0.60, 0.64, 0.02, 0xa8d8ff},  // rear window
    {0.37, 0.25, 0.43, 0.29, 0.02, 0xfff3b0},  // headlamp, left
    {0.57, 0.25, 0.63, 0.29, 0.02, 0xfff3b0},  // headlamp, right
};

bool Inside(const Shape& s, double x, double y) {
  if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) return false;
  const double cx = std::clamp(x, s.x0 + s.radius, s.x1 - s.radius);
  const double cy = std::clamp(y, s.y0 + s.radius, s.y1 - s.radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= s.radius * s.radius;
}

bool WritePng(const std::string& path, int size) {
  // Coverage from a grid of samples per pixel; small icons get a finer grid.
  const int n = size <= 64 ? 8 : 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sum over samples
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const double x = (px + (sx + 0.5) / n) / size;
          const double y = (py + (sy + 0.5) / n) / size;
          // The topmost shape that covers the sample gives its colour (all shapes are opaque).
          for (int i = static_cast<int>(std::size(kShapes)) - 1; i >= 0; --i) {
            if (!Inside(kShapes[i], x, y)) continue;
            r += (kShapes[i].rgb >> 16) & 0xff;
            g += (kShapes[i].rgb >> 8) & 0xff;
            b += kShapes[i].rgb & 0xff;
            a += 1;
            break;
          }
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      if (a > 0) {
        p[0] = static_cast<uint8_t>(std::lround(r / a));
        p[1] = static_cast<uint8_t>(std::lround(g / a));
        p[2] = static_cast<uint8_t>(std::lround(b / a));
      }
      p[3] = static_cast<uint8_t>(std::lround(255.0 * a / (n * n)));
    }
  }
  return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

bool WriteSvg(const std::string& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
  for (const Shape& s : kShapes) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" rx=\"%.2f\" fill=\"#%06x\"/>\n",
                  s.x0 * 512, s.y0 * 512, (s.x1 - s.x0) * 512, (s.y1 - s.y0) * 512, s.radius * 512, s.rgb);
    out << line;
  }
  out << "</svg>\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUTDIR SIZE...\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!WriteSvg(dir + "/baymark.svg")) {
    std::fprintf(stderr, "make_icons: cannot write %s/baymark.svg\n", dir.c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096) {
      std::fprintf(stderr, "make_icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    const std::string path = dir + "/baymark-" + std::to_string(size) + ".png";
    if (!WritePng(path, size)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
