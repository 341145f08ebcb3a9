// What a font's glyph images cost when a page first shows its text: the glyphs of the level's
// HUD drawn into their images from a font just loaded, plain and outlined, at the atlas sizes
// the HUD uses. This is the text's share of a first frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace {

void BM_GlyphImages(benchmark::State& state) {
  const int atlasSize = static_cast<int>(state.range(0));
  const float outline = static_cast<float>(state.range(1)) * 0.5f;  // in texels
  const std::u32string text = U"LEVEL 0123456789:BRAKEGASDR";
  size_t texels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto font = engine::Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    state.ResumeTiming();
    if (!font) {
      state.SkipWithError("no DejaVu Sans Bold on this machine");
      return;
    }
    texels = 0;
    for (char32_t c : text) {
      const auto& g = font->GlyphAt(atlasSize, c, {glm::vec2(outline), outline > 0.f ? 0.88f : 0.f});
      if (g.image) texels += static_cast<size_t>(g.image->width() * g.image->height());
    }
    benchmark::DoNotOptimize(texels);
  }
  state.counters["texels"] = static_cast<double>(texels);
}
BENCHMARK(BM_GlyphImages)->ArgNames({"atlas", "outline_half_texels"})->ArgsProduct({{32, 64}, {0, 3, 6}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
