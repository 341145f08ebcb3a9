#include <algorithm>
#include <cmath>
#include <functional>

#include "UIFixture.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using uitest::UIFixture;

class RenderTest : public UIFixture {
 protected:
  // Bounding box of the overlay's vertices, in its top-left y-down pixels.
  static void Bounds(const std::vector<engine::OverlayVertex>& v, glm::vec2& lo, glm::vec2& hi) {
    lo = glm::vec2(1e9f);
    hi = glm::vec2(-1e9f);
    for (auto& x : v) {
      lo = glm::min(lo, x.position);
      hi = glm::max(hi, x.position);
    }
  }
};

TEST_F(RenderTest, ImageBecomesTwoTrianglesInOverlayPixels) {
  auto* o = MakeImage("Badge", {100, 50}, {-10, -10}, nullptr, {1, 1});
  RT(o)->setPivot({1, 1});
  o->GetComponent<engine::Image>()->setColor({1, 0, 0, 1});
  Frame();
  ASSERT_EQ(overlay.vertices().size(), 6u);
  glm::vec2 lo, hi;
  Bounds(overlay.vertices(), lo, hi);
  // Top-right of the canvas is the overlay's top-right: y counts down from the top.
  EXPECT_NEAR(lo.x, 1170, 1e-3);
  EXPECT_NEAR(hi.x, 1270, 1e-3);
  EXPECT_NEAR(lo.y, 10, 1e-3);
  EXPECT_NEAR(hi.y, 60, 1e-3);
  EXPECT_EQ(overlay.vertices()[0].color, glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderTest, HierarchyOrderActiveObjectsAndPageAlpha) {
  auto* page = MakeImage("Page", {400, 400});
  auto* hidden = MakeImage("Hidden", {10, 10}, {0, 0}, page);
  hidden->SetActive(false);
  auto* icon = MakeImage("Icon", {20, 20}, {0, 0}, page);
  icon->GetComponent<engine::Image>()->setColor({0, 1, 0, 1});
  page->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  Frame();
  ASSERT_EQ(overlay.vertices().size(), 12u) << "page and icon; the inactive child is not drawn";
  EXPECT_FLOAT_EQ(overlay.vertices()[0].color.a, 0.5f);
  EXPECT_EQ(overlay.vertices()[6].color, glm::vec4(0, 1, 0, 0.5f)) << "the child after its parent";
  page->GetComponent<engine::CanvasGroup>()->alpha = 0.f;
  Frame();
  EXPECT_TRUE(overlay.vertices().empty());
}

TEST_F(RenderTest, RotatedImageIsDrawnTurned) {
  auto* o = MakeImage("Wheel", {200, 100});
  o->transform()->setLocalEulerAngles({0, 0, 90});
  Frame();
  glm::vec2 lo, hi;
  Bounds(overlay.vertices(), lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 100, 1e-3);
  EXPECT_NEAR(hi.y - lo.y, 200, 1e-3);
}

TEST_F(RenderTest, FilledImagesShowTheirFillAmount) {
  auto* o = MakeImage("Bar", {200, 100});
  auto* img = o->GetComponent<engine::Image>();
  img->type = engine::ImageType::Filled;
  struct Case {
    engine::FillMethod method;
    int origin;
    float amount;
    glm::vec2 lo, hi;  // overlay pixels
  } cases[] = {
      {engine::FillMethod::Horizontal, 0, 0.25f, {540, 310}, {590, 410}},
      {engine::FillMethod::Horizontal, 1, 0.25f, {690, 310}, {740, 410}},
      {engine::FillMethod::Vertical, 0, 0.5f, {540, 360}, {740, 410}},
      {engine::FillMethod::Radial360, 0, 0.25f, {540, 360}, {640, 410}},  // bottom, clockwise: lower-left quarter
  };
  for (auto& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->setFillAmount(c.amount);
    Frame();
    glm::vec2 lo, hi;
    Bounds(overlay.vertices(), lo, hi);
    EXPECT_NEAR(lo.x, c.lo.x, 0.5) << int(c.method);
    EXPECT_NEAR(lo.y, c.lo.y, 0.5) << int(c.method);
    EXPECT_NEAR(hi.x, c.hi.x, 0.5) << int(c.method);
    EXPECT_NEAR(hi.y, c.hi.y, 0.5) << int(c.method);
  }
  img->setFillAmount(-1.f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.f);
  Frame();
  EXPECT_TRUE(overlay.vertices().empty());
}

TEST(Font, DejaVuMetricsAndGlyphs) {
  auto f = engine::Font::Default();
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->ascent(20), 0.f);
  EXPECT_LT(f->descent(20), 0.f);
  EXPECT_NEAR(f->MeasureWidth(U"WWW", 40), 2 * f->MeasureWidth(U"WWW", 20), 1e-3);
  EXPECT_GT(f->MeasureWidth(U"W", 20), f->MeasureWidth(U"i", 20));
  EXPECT_EQ(engine::Font::AtlasSize(30), 32);
  EXPECT_EQ(engine::Font::AtlasSize(300), 64);
  // The glyph of 'A' covers inked texels inside its box, and none in the margin round it.
  const auto& g = f->GlyphAt(32, U'A');
  ASSERT_NE(g.image, nullptr);
  EXPECT_TRUE(g.image->glyphCoverage());
  const auto& img = *g.image;
  int inkMax = 0, marginMax = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const glm::vec2 uv((x + 0.5f) / img.width(), (y + 0.5f) / img.height());
      const bool inside = uv.x > g.inkUvMin.x && uv.y > g.inkUvMin.y && uv.x < g.inkUvMax.x && uv.y < g.inkUvMax.y;
      const auto px = img.GetPixel(x, y);
      (inside ? inkMax : marginMax) = std::max(inside ? inkMax : marginMax, std::max<int>(px.r, px.g));
    }
  }
  EXPECT_GT(inkMax, 200);
  EXPECT_EQ(marginMax, 0);
  // The box in layout units matches the image's texels at the atlas size.
  EXPECT_NEAR((g.imageMax.x - g.imageMin.x) * 32.f, static_cast<float>(img.width()), 1e-3);
  EXPECT_NEAR((g.imageMax.y - g.imageMin.y) * 32.f, static_cast<float>(img.height()), 1e-3);
  EXPECT_EQ(f->GlyphAt(32, U' ').image, nullptr) << "a space draws nothing";
  // Unknown characters fall back to '?'; the same glyph asked for again is the one kept.
  EXPECT_EQ(f->GlyphAt(32, U'\x4E2D').image, f->GlyphAt(32, U'?').image);
  EXPECT_EQ(&f->GlyphAt(32, U'A'), &g);
  // An outline widens the image by its reach; one of no alpha or no width is none.
  const auto& outlined = f->GlyphAt(32, U'A', {glm::vec2(3.f), 0.9f});
  EXPECT_EQ(outlined.image->width(), img.width() + 6);
  EXPECT_EQ(outlined.inkMin, g.inkMin);
  EXPECT_EQ(&f->GlyphAt(32, U'A', {glm::vec2(3.f), 0.f}), &g);
  EXPECT_EQ(&f->GlyphAt(32, U'A', {glm::vec2(0.f), 0.9f}), &g);
}

TEST(Font, Utf8DecodingNeverReadsPastTheEnd) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"abc", U"abc"},
      {"\xC2\xA3" "5", U"\u00A35"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xE2\x82", U"??"},        // cut short
      {"\xFF" "a", U"?a"},        // not a lead byte
      {"\xC2" "a", U"?a"},        // missing continuation
  };
  for (auto& c : cases) EXPECT_EQ(engine::Font::DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(RenderTest, TextWrapsAtWordsAndAligns) {
  auto* o = tw->CreateGameObject("Caption", canvasObject->transform());
  o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {200, 100});
  auto* text = o->AddComponent<engine::Text>();
  text->setFontSize(20);
  text->setText("LEVEL   12 is the hardest one yet\nsecond");
  auto lines = text->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), U"second");
  auto f = engine::Font::Default();
  for (auto& l : lines) EXPECT_LE(f->MeasureWidth(l, 20), 200.f) << "line fits";
  text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  EXPECT_EQ(text->Lines().size(), 2u);

  // Alignment moves the drawn glyphs inside the rectangle.
  text->setText("OK");
  struct Case {
    engine::TextAnchor anchor;
    float expectLeftNear;
  } cases[] = {{engine::TextAnchor::MiddleLeft, 540}, {engine::TextAnchor::MiddleRight, 740 - f->MeasureWidth(U"OK", 20)}};
  for (auto& c : cases) {
    text->setAlignment(c.anchor);
    Frame();
    ASSERT_EQ(overlay.vertices().size(), 12u);
    glm::vec2 lo, hi;
    Bounds(overlay.vertices(), lo, hi);
    EXPECT_NEAR(lo.x, c.expectLeftNear, 3.0);
    EXPECT_GT(lo.y, 310);  // inside the rectangle vertically
    EXPECT_LT(hi.y, 410);
    EXPECT_NE(overlay.batches().back().texture, nullptr);
  }
}

// On a dense display (twice the drawable pixels per window unit) text is rasterised from the
// atlas of the size it really covers, at the same layout size; odd ratios count as a plain screen.
TEST_F(RenderTest, TextUsesTheAtlasOfItsSizeInDrawablePixels) {
  auto* o = tw->CreateGameObject("Caption", canvasObject->transform());
  o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {200, 100});
  auto* text = o->AddComponent<engine::Text>();
  text->setFontSize(14);
  text->setText("GO");
  auto f = engine::Font::Default();
  struct Case {
    float ratio;
    int atlas;
  } cases[] = {{1.f, 16}, {2.f, 32}, {4.f, 64}, {0.5f, 16}, {std::nanf(""), 16}};
  glm::vec2 plainLo(0.f), plainHi(0.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    engine::Screen::SetPixelRatio(c.ratio);
    Frame();
    ASSERT_FALSE(overlay.batches().empty());
    EXPECT_EQ(overlay.batches().back().texture, f->GlyphAt(c.atlas, U'O').image.get());
    glm::vec2 lo, hi;
    Bounds(overlay.vertices(), lo, hi);
    if (c.ratio == 1.f) {
      plainLo = lo;
      plainHi = hi;
    }
    EXPECT_NEAR(hi.x - lo.x, plainHi.x - plainLo.x, 2.0) << "the same size on screen, not scaled by the ratio";
  }
  engine::Screen::SetPixelRatio(1.f);
}

TEST_F(RenderTest, SlicedImageKeepsItsCornersAtAnySizeAndShrinksThemToFit) {
  auto sprite = std::make_shared<engine::Texture>(34, 34);
  struct Case {
    glm::vec2 size;
    float corner;    // drawn width and height of the bottom-left corner
    size_t vertices;  // nine quads; four corners alone when they meet
  } cases[] = {{{300, 80}, 16, 54}, {{60, 200}, 16, 54}, {{20, 20}, 10, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.x);
    auto* o = MakeImage("Panel", c.size);
    auto* img = o->GetComponent<engine::Image>();
    img->sprite = sprite;
    img->type = engine::ImageType::Sliced;
    img->spriteBorder = glm::vec4(16.f);
    Frame();
    const auto& v = overlay.vertices();
    ASSERT_EQ(v.size(), c.vertices);
    // The first quad is the bottom-left corner: the sprite's corner pixels, at their own size.
    glm::vec2 lo, hi;
    Bounds({v.begin(), v.begin() + 6}, lo, hi);
    EXPECT_NEAR(hi.x - lo.x, c.corner, 1e-3);
    EXPECT_NEAR(hi.y - lo.y, c.corner, 1e-3);
    EXPECT_NEAR(v[2].uv.x, 16.f / 34.f, 1e-5);
    // All nine together cover the rectangle exactly.
    Bounds(v, lo, hi);
    EXPECT_NEAR(hi.x - lo.x, c.size.x, 1e-3);
    EXPECT_NEAR(hi.y - lo.y, c.size.y, 1e-3);
    tw->Destroy(o);
    tw.Frames(1);
  }
}

// Text keeps its laid-out glyphs between frames; whatever changes one of them (its text, size,
// weight, wrapping, spacing or rectangle) draws what a new label made that way draws.
TEST_F(RenderTest, ChangedTextDrawsAsANewLabelWould) {
  auto make = [&](const char* name) {
    auto* o = tw->CreateGameObject(name, canvasObject->transform());
    o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {100, 100});
    auto* t = o->AddComponent<engine::Text>();
    t->setFontSize(20);
    t->setText("PARK THE CAR");
    return t;
  };
  struct Case {
    const char* what;
    std::function<void(engine::Text&)> change;
  } cases[] = {
      {"text", [](engine::Text& t) { t.setText("PARK THE BUS NOW"); }},
      {"size", [](engine::Text& t) { t.setFontSize(28); }},
      {"weight", [](engine::Text& t) { t.setBold(true); }},
      {"wrapping", [](engine::Text& t) { t.horizontalOverflow = engine::HorizontalWrapMode::Overflow; }},
      {"line spacing", [](engine::Text& t) { t.lineSpacing = 1.6f; }},
      {"alignment", [](engine::Text& t) { t.setAlignment(engine::TextAnchor::LowerRight); }},
      {"rectangle", [](engine::Text& t) { t.GetComponent<engine::RectTransform>()->setSizeDelta({60, 100}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Text* old = make("Old");
    Frame();  // laid out once as it was
    c.change(*old);
    Frame();
    const auto changed = overlay.vertices();
    tw->Destroy(old->gameObject());
    tw.Frames(1);
    engine::Text* fresh = make("Fresh");
    c.change(*fresh);
    Frame();
    const auto& want = overlay.vertices();
    ASSERT_EQ(changed.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(changed[i].position, want[i].position) << i;
      EXPECT_EQ(changed[i].uv, want[i].uv) << i;
    }
    tw->Destroy(fresh->gameObject());
    tw.Frames(1);
  }
}

TEST_F(RenderTest, TextShadowAndOutlineDrawUnderTheText) {
  auto* o = tw->CreateGameObject("Caption", canvasObject->transform());
  o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {200, 100});
  auto* text = o->AddComponent<engine::Text>();
  text->setText("OK");
  text->setColor({1, 1, 1, 1});
  text->effectColor = {0, 0, 0, 0.5f};
  Frame();
  const std::vector<engine::OverlayVertex> plain = overlay.vertices();
  ASSERT_EQ(plain.size(), 12u);

  text->effect = engine::TextEffect::Shadow;
  text->effectDistance = {2, -3};
  Frame();
  ASSERT_EQ(overlay.vertices().size(), 2 * plain.size());
  // The shadow comes first (underneath), moved right and down on screen, in the effect colour.
  EXPECT_NEAR(overlay.vertices()[0].position.x - plain[0].position.x, 2.f, 1e-3);
  EXPECT_NEAR(overlay.vertices()[0].position.y - plain[0].position.y, 3.f, 1e-3);
  EXPECT_EQ(overlay.vertices()[0].color, glm::vec4(0, 0, 0, 0.5f));
  EXPECT_EQ(overlay.vertices()[plain.size()].color, glm::vec4(1));

  // An outline is one quad a glyph, all of them under the glyphs: each wider than its glyph by
  // the outline's reach, drawing the outline colour alone; the text fades it as it fades.
  text->effect = engine::TextEffect::Outline;
  text->effectDistance = {2, 2};
  text->setColor({1, 1, 1, 0.5f});
  Frame();
  const auto& v = overlay.vertices();
  ASSERT_EQ(v.size(), 2 * plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].color.a, 0.f) << "the outline's quads draw no glyph";
    EXPECT_EQ(v[i].outline, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_EQ(v[plain.size() + i].position, plain[i].position) << "the glyphs drawn where they were";
    EXPECT_EQ(v[plain.size() + i].outline.a, 0.f);
  }
  glm::vec2 lo, hi, plainLo, plainHi;
  Bounds({v.begin(), v.begin() + 6}, lo, hi);
  Bounds({plain.begin(), plain.begin() + 6}, plainLo, plainHi);
  EXPECT_LE(lo.x, plainLo.x - 2.f);
  EXPECT_GE(hi.y, plainHi.y + 2.f);
}
