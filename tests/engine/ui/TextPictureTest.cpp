// Text as the OpenGL back-end draws it (SDL's offscreen driver); skipped where no context exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "support/OffscreenGl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// The UI draws into an overlay of the test's own; what the renderer shows is laid on its
// overlay by the test, so a picture can be drawn from the UI's triangles or from others.
class TextPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gl = testsupport::MakeOffscreenGl(320, 120);
    window_ = std::move(gl.window);
    renderer_ = std::move(gl.renderer);
    if (!renderer_) GTEST_SKIP() << gl.failure;
    Screen::SetResolution(320, 120, false);
    world_.AddSystem(&ui_);
    world_.AddSystem(renderer_.get());
    ui_.setScreenSize({320, 120});
    GameObject* cam = world_.CreateGameObject("Cam");
    cam->setTag("MainCamera");
    auto* c = cam->AddComponent<Camera>();
    c->setClearFlags(CameraClearFlags::SolidColor);
    c->setBackgroundColor({0.95f, 0.6f, 0.25f, 1.f});  // bright, so a dark outline shows
    GameObject* canvas = world_.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* label = world_.CreateGameObject("Label", canvas->transform());
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {300, 100});
    text_ = label->AddComponent<Text>();
    text_->setBold(true);
    text_->setAlignment(TextAnchor::MiddleCenter);
  }
  void TearDown() override {
    if (renderer_) world_.RemoveSystem(renderer_.get());
    world_.RemoveSystem(&ui_);
    renderer_.reset();
    window_.reset();
    QualitySettings::Reset();
    Screen::Reset();
  }
  // The UI's triangles of one frame.
  Overlay Drawn() {
    drawn_.Clear();
    world_.Step(1.f / 60.f);
    return drawn_;
  }
  // The picture of these triangles over the cleared frame.
  std::vector<glm::u8vec4> Picture(const Overlay& o) {
    for (const auto& b : o.batches()) renderer_->overlay().AddTriangles(b.texture, o.vertices().data() + b.first, b.count);
    world_.Step(1.f / 60.f);
    std::vector<glm::u8vec4> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadPixels(px, w, h));
    return px;
  }

  World world_;
  Overlay drawn_;
  UISystem ui_{&drawn_};
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderSystem> renderer_;
  Text* text_ = nullptr;
};

// Outlined text is drawn from glyph images with the outline baked beside each glyph. It looks
// as the glyphs drawn over eight copies of them moved by the outline's width each way would,
// at sizes that take each atlas and at widths below and above a texel, neighbouring glyphs
// close enough for one's outline to reach the next (no outline over a glyph).
TEST_F(TextPicture, OutlinedTextLooksLikeItsGlyphsOverEightMovedCopies) {
  struct Case {
    int size;
    float width;
    float alpha;
  } cases[] = {{14, 1.5f, 0.88f}, {26, 1.5f, 0.88f}, {22, 2.f, 1.f}, {40, 3.f, 0.88f}, {60, 2.5f, 0.6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    text_->setFontSize(c.size);
    text_->setText("LEVEL 25 AVry");
    text_->setColor({1.f, 1.f, 1.f, 1.f});
    text_->effectColor = {0.f, 0.f, 0.f, c.alpha};
    text_->effectDistance = glm::vec2(c.width);
    text_->effect = TextEffect::Outline;
    const auto got = Picture(Drawn());

    // The same text without an outline, laid on eight moved copies of itself in the outline
    // colour: how outlined text used to be drawn.
    text_->effect = TextEffect::None;
    const Overlay plain = Drawn();
    Overlay copies;
    for (int j = -1; j <= 1; ++j) {
      for (int i = -1; i <= 1; ++i) {
        if (i == 0 && j == 0) continue;
        for (const auto& b : plain.batches()) {
          std::vector<OverlayVertex> v(plain.vertices().begin() + static_cast<long>(b.first),
                                       plain.vertices().begin() + static_cast<long>(b.first + b.count));
          for (auto& p : v) {
            p.position += glm::vec2(static_cast<float>(i), static_cast<float>(j)) * c.width;
            p.color = text_->effectColor;
          }
          copies.AddTriangles(b.texture, v.data(), v.size());
        }
      }
    }
    for (const auto& b : plain.batches()) copies.AddTriangles(b.texture, plain.vertices().data() + b.first, b.count);
    const auto want = Picture(copies);

    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    // Over every pixel the text touches: the same picture but for filtering at the outline's
    // edge (a gap between outlines narrower than a texel comes out a little darker). An
    // outline a third narrower or wider, or in the wrong alpha, is far off these bounds.
    const glm::u8vec4 background = want[0];
    int touched = 0, far = 0, worst = 0;
    long sum = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      int d = 0, ink = 0;
      for (int k = 0; k < 3; ++k) {
        d = std::max(d, std::abs(int(got[i][k]) - int(want[i][k])));
        ink = std::max(ink, std::abs(int(want[i][k]) - int(background[k])));
      }
      if (ink == 0 && d == 0) continue;
      ++touched;
      sum += d;
      far += d > 64;
      worst = std::max(worst, d);
    }
    ASSERT_GT(touched, 300) << "the text shows";
    EXPECT_LT(static_cast<double>(sum) / touched, 12.0) << "mean difference";
    EXPECT_LT(far, touched * 6 / 100) << "pixels far apart; the worst by " << worst;
  }
}

}  // namespace
