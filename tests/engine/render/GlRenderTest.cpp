// Drawing through a real OpenGL context (SDL's offscreen driver); skipped where none exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "SampleScene.h"
#include "support/OffscreenGl.h"
#include "engine/core/IdleWork.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FirstDraws.h"
#include "engine/render/FrameData.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    auto gl = testsupport::MakeOffscreenGl(320, 240);
    window_ = std::move(gl.window);
    renderer_ = std::move(gl.renderer);
    if (!renderer_) GTEST_SKIP() << gl.failure;
    world_.AddSystem(renderer_.get());
  }
  void TearDown() override {
    if (renderer_) world_.RemoveSystem(renderer_.get());
    renderer_.reset();
    window_.reset();
    QualitySettings::Reset();
    Screen::Reset();
  }
  glm::u8vec4 Pixel(int x, int y) {  // y from the top
    std::vector<glm::u8vec4> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadPixels(px, w, h));
    if (px.empty()) return {};
    return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  }
  GameObject* AddCamera(glm::vec3 pos, glm::vec3 target) {
    GameObject* cam = world_.CreateGameObject("Cam");
    cam->setTag("MainCamera");
    cam->transform()->setPosition(pos);
    cam->transform()->LookAt(target);
    auto* c = cam->AddComponent<Camera>();
    c->setClearFlags(CameraClearFlags::SolidColor);
    c->setBackgroundColor({0.f, 0.f, 0.f, 1.f});
    return cam;
  }

  // A sun straight down over a little ambient light.
  void SunOverhead() {
    GameObject* sun = world_.CreateGameObject("Sun");
    sun->transform()->setEulerAngles({90.f, 0.f, 0.f});
    sun->AddComponent<Light>(LightType::Directional);
    renderer_->setAmbient(glm::vec3(0.2f));
  }

  World world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderSystem> renderer_;
};

TEST_F(GlRender, UnlitBoxInFrontOfTheCameraFillsTheCentreWithItsColour) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  GameObject* box = world_.CreateGameObject("Box");
  box->AddComponent<MeshRenderer>(Meshes::Box({2, 2, 2}), Material::Create("Unlit", {0.f, 1.f, 0.f, 1.f}));
  world_.Step(1.f / 60.f);
  const auto centre = Pixel(160, 120);
  EXPECT_LT(centre.r, 10);
  EXPECT_GT(centre.g, 245);
  EXPECT_LT(centre.b, 10);
  const auto corner = Pixel(2, 2);
  EXPECT_LT(corner.g, 10) << "the background stays clear";
  EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1);
}

TEST_F(GlRender, ObjectOnPlusXAppearsOnTheRightAndPlusYAtTheTop) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  GameObject* right = world_.CreateGameObject("Right");
  right->transform()->setPosition({3, 0, 0});
  right->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create("Unlit", {1.f, 0.f, 0.f, 1.f}));
  GameObject* up = world_.CreateGameObject("Up");
  up->transform()->setPosition({0, 2.5f, 0});
  up->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(1.f)), Material::Create("Unlit", {0.f, 0.f, 1.f, 1.f}));
  world_.Step(1.f / 60.f);
  // Project with the camera to find where each should be, and check the sides agree.
  Camera* cam = Camera::main(world_);
  ASSERT_NE(cam, nullptr);
  const glm::vec3 r = cam->WorldToScreenPoint({3, 0, 0});
  const glm::vec3 u = cam->WorldToScreenPoint({0, 2.5f, 0});
  EXPECT_GT(r.x, 160.f);
  EXPECT_GT(u.y, 120.f);  // screen points count from the bottom
  const auto pr = Pixel(static_cast<int>(r.x), 240 - static_cast<int>(r.y));
  const auto pu = Pixel(static_cast<int>(u.x), 240 - static_cast<int>(u.y));
  EXPECT_GT(pr.r, 200);
  EXPECT_GT(pu.b, 200);
  EXPECT_LT(Pixel(320 - static_cast<int>(r.x), 120).r, 10) << "nothing mirrored on the left";
}

TEST_F(GlRender, SunLitFaceIsBrighterThanTheFaceAwayFromIt) {
  AddCamera({0, 0, -6}, {0, 0, 0});
  GameObject* sun = world_.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({0.f, 90.f, 0.f});  // shining along +X: lights the -X face
  sun->AddComponent<Light>(LightType::Directional);
  GameObject* box = world_.CreateGameObject("Box");
  box->transform()->setEulerAngles({0.f, 45.f, 0.f});  // the camera sees the -X and -Z faces
  box->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(2.f)), Material::Create("Mobile/Diffuse", glm::vec4(1.f)));
  renderer_->setAmbient(glm::vec3(0.1f));
  world_.Step(1.f / 60.f);
  const auto left = Pixel(130, 120);   // the -X face, turned toward the sun
  const auto right = Pixel(190, 120);  // the -Z face, edge-on to it
  EXPECT_GT(static_cast<int>(left.r), static_cast<int>(right.r) + 40);
}

TEST_F(GlRender, ParticlesAndTransparentTintBlendOverTheScene) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  GameObject* o = world_.CreateGameObject("Glow");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->setStartSpeed(0.f);
  ps->setStartSize(3.f);
  ps->setEmissionRate(0.f);
  auto additive = Material::Create("Particles/Additive", {1.f, 0.f, 0.f, 1.f});
  ps->setSharedMaterial(additive);
  ps->Emit(1);
  // A half-transparent blue sheet to the right, tinted to half alpha by "_TintColor".
  GameObject* sheet = world_.CreateGameObject("Sheet");
  sheet->transform()->setPosition({2.5f, 0, 0});
  auto glass = Material::Create("Unlit/Transparent", {0.f, 0.f, 1.f, 1.f});
  glass->SetColor("_TintColor", {1.f, 1.f, 1.f, 0.5f});
  sheet->AddComponent<MeshRenderer>(Meshes::Quad(2.f, 2.f), glass);
  world_.Step(1.f / 60.f);
  EXPECT_GT(Pixel(160, 120).r, 200) << "the additive puff shows at its centre";
  EXPECT_LT(Pixel(160, 120).g, 30);
  const glm::vec3 s = Camera::main(world_)->WorldToScreenPoint({2.5f, 0, 0});
  const auto blue = Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  EXPECT_NEAR(blue.b, 128, 20) << "half of the blue over black";
}

TEST_F(GlRender, ScreenshotWritesAPngAndOverlayDrawsOnTop) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  OverlayVertex quad[6] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}},   {{40, 0}, {1, 0}, {1, 1, 1, 1}},
                           {{40, 40}, {1, 1}, {1, 1, 1, 1}}, {{0, 0}, {0, 0}, {1, 1, 1, 1}},
                           {{40, 40}, {1, 1}, {1, 1, 1, 1}}, {{0, 40}, {0, 1}, {1, 1, 1, 1}}};
  Screen::SetResolution(320, 240, false);
  renderer_->overlay().AddTriangles(nullptr, quad, 6);
  world_.Step(1.f / 60.f);
  const auto topLeft = Pixel(10, 10);
  EXPECT_GT(topLeft.r, 245) << "overlay origin is the top-left corner";
  EXPECT_LT(Pixel(10, 230).r, 10);
  EXPECT_TRUE(renderer_->overlay().vertices().empty()) << "cleared after the frame";
  const auto path = std::filesystem::path(::testing::TempDir()) / "baymark-overlay.png";
  EXPECT_TRUE(renderer_->Screenshot(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
}

// A rectangle of the overlay from (x, y) (top-left, y down) of size w x h, in one colour, its
// texture coordinates running from uv0 at the top-left corner to uv1 at the bottom-right.
std::vector<OverlayVertex> OverlayQuad(float x, float y, float w, float h, glm::vec4 c, glm::vec2 uv0 = {0, 0},
                                       glm::vec2 uv1 = {1, 1}) {
  const OverlayVertex tl{{x, y}, uv0, c}, tr{{x + w, y}, {uv1.x, uv0.y}, c}, br{{x + w, y + h}, uv1, c},
      bl{{x, y + h}, {uv0.x, uv1.y}, c};
  return {tl, tr, br, tl, br, bl};
}

// A small sprite as the UI makes them: filtered, clamped at its edges.
std::shared_ptr<Texture> Sprite(int w, int h, std::vector<Texture::Pixel> px) {
  auto t = std::make_shared<Texture>(w, h, std::move(px));
  t->setFilterMode(FilterMode::Bilinear);
  t->setWrapMode(TextureWrapMode::Clamp);
  return t;
}

void ExpectColour(glm::u8vec4 got, glm::ivec3 want, const std::string& what, int tolerance = 4) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(got[i], want[i], tolerance) << what << ", channel " << i;
  }
}

// The overlay's small sprites are drawn from one sheet they share, yet each reads as a texture
// of its own: filtered across its texels, its edge texels held out to its border, and nothing
// of what lies beside it on the sheet (another sprite, the white block) seeping in.
TEST_F(GlRender, OverlaySpritesReadAsTheirOwnTexturesUpToTheirEdges) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  Screen::SetResolution(320, 240, false);
  auto halves = Sprite(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}});   // red | blue
  auto green = Sprite(1, 1, {{0, 255, 0, 255}});
  auto rows = Sprite(1, 2, {{255, 255, 0, 255}, {255, 0, 255, 255}});  // yellow row 0, magenta row 1
  auto& overlay = renderer_->overlay();
  for (const auto& [texture, quad] : {std::pair{halves.get(), OverlayQuad(0, 0, 80, 40, glm::vec4(1.f))},
                                      std::pair{green.get(), OverlayQuad(100, 0, 40, 40, glm::vec4(1.f))},
                                      std::pair{rows.get(), OverlayQuad(160, 0, 40, 80, glm::vec4(1.f))}}) {
    overlay.AddTriangles(texture, quad.data(), quad.size());
  }
  world_.Step(1.f / 60.f);
  struct Case {
    int x, y;
    glm::ivec3 colour;
    const char* what;
  };
  const Case cases[] = {
      {0, 20, {255, 0, 0}, "left edge of the halves: red alone"},
      {79, 20, {0, 0, 255}, "right edge: blue alone"},
      {40, 20, {128, 0, 128}, "between the two texels: both"},
      {40, 0, {128, 0, 128}, "top edge, as inside"},
      {40, 39, {128, 0, 128}, "bottom edge, as inside"},
      {100, 0, {0, 255, 0}, "green sprite, top-left corner"},
      {139, 39, {0, 255, 0}, "green sprite, bottom-right corner"},
      {180, 0, {255, 255, 0}, "rows sprite: row 0 at the top"},
      {180, 79, {255, 0, 255}, "row 1 at the bottom"},
      {150, 20, {0, 0, 0}, "nothing between the sprites"},
  };
  for (const auto& c : cases) ExpectColour(Pixel(c.x, c.y), c.colour, c.what);
}

// Sprites, a glyph (its coverage in red), small and large plain shapes drawn in turns keep
// their order however they are grouped into draws.
TEST_F(GlRender, OverlayKeepsItsOrderAcrossSpritesTextAndShapes) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  Screen::SetResolution(320, 240, false);
  auto red = Sprite(1, 1, {{255, 0, 0, 255}});
  auto green = Sprite(1, 1, {{0, 255, 0, 255}});
  auto glyph = Sprite(1, 1, {{128, 0, 0, 128}});
  glyph->setGlyphCoverage(true);
  auto& overlay = renderer_->overlay();
  const auto a = OverlayQuad(0, 0, 100, 100, glm::vec4(1.f));
  const auto text = OverlayQuad(0, 0, 100, 100, {0.f, 0.f, 1.f, 1.f});
  const auto small = OverlayQuad(0, 0, 50, 50, {1.f, 1.f, 1.f, 0.5f});
  const auto veil = OverlayQuad(0, 0, 320, 240, {0.f, 0.f, 0.f, 0.5f});  // the whole frame
  const auto last = OverlayQuad(60, 60, 20, 20, glm::vec4(1.f));
  overlay.AddTriangles(red.get(), a.data(), a.size());
  overlay.AddTriangles(glyph.get(), text.data(), text.size());
  overlay.AddTriangles(nullptr, small.data(), small.size());
  overlay.AddTriangles(nullptr, veil.data(), veil.size());
  overlay.AddTriangles(green.get(), last.data(), last.size());
  world_.Step(1.f / 60.f);
  // Red, half blue over it, half white over that, then half black over the whole frame.
  ExpectColour(Pixel(25, 25), {96, 64, 96}, "under every layer");
  ExpectColour(Pixel(75, 25), {64, 0, 64}, "red, the text and the veil");
  ExpectColour(Pixel(70, 70), {0, 255, 0}, "the last sprite on top of the veil");
  ExpectColour(Pixel(200, 200), {0, 0, 0}, "the veil over the black scene");
}

// More sprites than the sheet holds in one frame, even grown to its largest: every one still
// shows, this frame and the next, and a sprite whose pixels change shows the new ones.
TEST_F(GlRender, OverlayDrawsEverySpriteWhenTheSheetIsFull) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  Screen::SetResolution(320, 240, false);
  std::vector<std::shared_ptr<Texture>> sprites;
  auto colourOf = [](int i) { return glm::ivec3((i * 53) % 256, (i * 97) % 256, (i * 151) % 256); };
  constexpr int kSprites = 60;  // the largest sheet holds 49 of them
  for (int i = 0; i < kSprites; ++i) {
    const glm::ivec3 c = colourOf(i);
    sprites.push_back(Sprite(128, 128, std::vector<Texture::Pixel>(128 * 128, Texture::Pixel(c.r, c.g, c.b, 255))));
  }
  auto draw = [&] {
    for (int i = 0; i < kSprites; ++i) {
      const auto q = OverlayQuad(static_cast<float>(i % 10) * 30.f, static_cast<float>(i / 10) * 30.f, 20, 20, glm::vec4(1.f));
      renderer_->overlay().AddTriangles(sprites[static_cast<size_t>(i)].get(), q.data(), q.size());
    }
    world_.Step(1.f / 60.f);
  };
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (frame == 2) {
      sprites[0]->SetPixels(std::vector<Texture::Pixel>(128 * 128, Texture::Pixel(255, 255, 255, 255)));
      sprites[0]->Apply();
    }
    draw();
    for (int i = 0; i < kSprites; ++i) {
      const glm::ivec3 want = frame == 2 && i == 0 ? glm::ivec3(255) : colourOf(i);
      ExpectColour(Pixel((i % 10) * 30 + 10, (i / 10) * 30 + 10), want, "sprite " + std::to_string(i));
    }
  }
}

// The frame goes to the window by its last pass; a read-back draws that pass and the overlay
// again. At every quality the picture read is the one shown: a half-covering shape read twice
// is not laid on twice, and a texture of the overlay deleted since the frame is left out.
TEST_F(GlRender, ReadBackIsTheFrameShownAtEveryQuality) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  GameObject* box = world_.CreateGameObject("Box");
  box->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(4.f)), Material::Create("Unlit", {0.f, 0.f, 1.f, 1.f}));
  Screen::SetResolution(320, 240, false);
  auto quad = [](float x, glm::vec4 c) {
    std::vector<OverlayVertex> v = {{{x, 0}, {0, 0}, c},  {{x + 40, 0}, {1, 0}, c},  {{x + 40, 40}, {1, 1}, c},
                                    {{x, 0}, {0, 0}, c},  {{x + 40, 40}, {1, 1}, c}, {{x, 40}, {0, 1}, c}};
    return v;
  };
  for (int quality : {0, 3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    QualitySettings::SetQualityLevel(quality, true);
    const auto veil = quad(0, {1.f, 1.f, 1.f, 0.5f}), green = quad(60, glm::vec4(1.f));
    for (bool textureGone : {false, true}) {
      auto sheet = std::make_shared<Texture>(1, 1);
      sheet->SetPixel(0, 0, {0, 255, 0, 255});
      renderer_->overlay().AddTriangles(nullptr, veil.data(), veil.size());
      renderer_->overlay().AddTriangles(sheet.get(), green.data(), green.size());
      world_.Step(1.f / 60.f);
      if (textureGone) {
        sheet.reset();  // its texture leaves the graphics card before the read
      } else {
        EXPECT_GT(Pixel(80, 20).g, 240) << "the textured shape";
      }
      const auto first = Pixel(20, 20), again = Pixel(20, 20);
      EXPECT_NEAR(first.r, 128, 12) << "half white over black";
      EXPECT_EQ(first.r, again.r) << "read twice, laid on once";
      EXPECT_GT(Pixel(160, 120).b, 200) << "the scene under the overlay";
      EXPECT_LT(Pixel(160, 120).r, 40);
    }
    world_.Step(1.f / 60.f);  // a frame with no overlay after one whose texture is gone
    EXPECT_LT(Pixel(20, 20).r, 10);
  }
}

// Materials and UI shapes with a texture show its texels; those without show their colour
// alone, whatever was drawn with a texture before them.
TEST_F(GlRender, TexturedAndPlainSurfacesAndShapesSideBySide) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  auto halves = std::make_shared<Texture>(2, 1);
  halves->SetPixel(0, 0, {255, 0, 0, 255});
  halves->SetPixel(1, 0, {0, 0, 255, 255});
  halves->setFilterMode(FilterMode::Point);
  auto textured = Material::Create("Unlit", glm::vec4(1.f));
  textured->setMainTexture(halves);
  GameObject* left = world_.CreateGameObject("Textured");
  left->transform()->setPosition({-2.f, 0, 0});
  left->AddComponent<MeshRenderer>(Meshes::Quad(3.f, 3.f), textured);
  GameObject* right = world_.CreateGameObject("Plain");
  right->transform()->setPosition({2.f, 0, 0});
  right->AddComponent<MeshRenderer>(Meshes::Quad(3.f, 3.f), Material::Create("Unlit", {0.f, 1.f, 0.f, 1.f}));
  Screen::SetResolution(320, 240, false);
  auto quad = [](float x, glm::vec4 c) {
    std::vector<OverlayVertex> v = {{{x, 0}, {0, 0}, c},  {{x + 40, 0}, {1, 0}, c},  {{x + 40, 40}, {1, 1}, c},
                                    {{x, 0}, {0, 0}, c},  {{x + 40, 40}, {1, 1}, c}, {{x, 40}, {0, 1}, c}};
    return v;
  };
  const auto a = quad(0, glm::vec4(1.f)), b = quad(60, {1.f, 1.f, 0.f, 1.f});
  renderer_->overlay().AddTriangles(halves.get(), a.data(), a.size());
  renderer_->overlay().AddTriangles(nullptr, b.data(), b.size());
  world_.Step(1.f / 60.f);
  auto at = [&](glm::vec3 p) {
    const glm::vec3 s = Camera::main(world_)->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  };
  const auto l0 = at({-2.9f, 0, 0}), l1 = at({-1.1f, 0, 0}), r = at({2.f, 0, 0});
  EXPECT_GT(l0.r + l1.r, 240) << "one half of the textured quad is red";
  EXPECT_GT(l0.b + l1.b, 240) << "the other half is blue";
  EXPECT_LT(l0.g + l1.g, 20);
  EXPECT_GT(r.g, 245) << "the plain quad shows its colour";
  EXPECT_LT(r.r + r.b, 20);
  EXPECT_GT(Pixel(10, 20).r, 245) << "textured shape, left texel";
  EXPECT_GT(Pixel(30, 20).b, 245) << "textured shape, right texel";
  const auto plain = Pixel(80, 20);
  EXPECT_GT(plain.r, 245) << "plain shape in its colour";
  EXPECT_GT(plain.g, 245);
  EXPECT_LT(plain.b, 10);
}

// Data that only the card needs is given back once it is there, and what the card holds keeps
// drawing the same picture: a gpu-only mesh, and a gpu-only texture.
TEST_F(GlRender, GpuOnlyMeshesAndTexturesKeepDrawingAfterTheirDataIsGivenBack) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  auto box = Meshes::Box({2, 2, 2});
  box->setGpuOnly(true);
  const size_t triangles = box->triangleCount();
  const Bounds bounds = box->bounds();
  auto kept = Meshes::Box({2, 2, 2});
  const size_t keptVertices = kept->vertexCount();
  GameObject* left = world_.CreateGameObject("GpuOnly");
  left->transform()->setPosition({-2.f, 0, 0});
  left->AddComponent<MeshRenderer>(box, Material::Create("Unlit", {0.f, 1.f, 0.f, 1.f}));
  GameObject* right = world_.CreateGameObject("Kept");
  right->transform()->setPosition({2.f, 0, 0});
  right->AddComponent<MeshRenderer>(kept, Material::Create("Unlit", {0.f, 0.f, 1.f, 1.f}));
  // White with a solid left texel and a clear right one.
  auto sheet = std::make_shared<Texture>(2, 1, Texture::Pixel(255, 255, 255, 0));
  sheet->SetPixel(0, 0, {255, 255, 255, 255});
  sheet->setFilterMode(FilterMode::Point);
  sheet->setGpuOnly(true);
  Screen::SetResolution(320, 240, false);
  const glm::vec4 yellow(1.f, 1.f, 0.f, 1.f);
  const std::vector<OverlayVertex> quad = {{{0, 0}, {0, 0}, yellow},   {{40, 0}, {1, 0}, yellow},
                                           {{40, 40}, {1, 1}, yellow}, {{0, 0}, {0, 0}, yellow},
                                           {{40, 40}, {1, 1}, yellow}, {{0, 40}, {0, 1}, yellow}};
  auto centre = [&](glm::vec3 p) {
    const glm::vec3 sp = Camera::main(world_)->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(sp.x), 240 - static_cast<int>(sp.y));
  };
  for (int frame = 0; frame < 2; ++frame) {
    renderer_->overlay().AddTriangles(sheet.get(), quad.data(), quad.size());
    world_.Step(1.f / 60.f);
    SCOPED_TRACE(frame);
    EXPECT_GT(centre({-2.f, 0, 0}).g, 245) << "the gpu-only mesh is drawn";
    EXPECT_GT(centre({2.f, 0, 0}).b, 245);
    const auto solid = Pixel(10, 20), clear = Pixel(30, 20);
    EXPECT_GT(solid.r, 245) << "the shape's colour where the texture is solid";
    EXPECT_GT(solid.g, 245);
    EXPECT_LT(solid.b, 10);
    EXPECT_LT(clear.r + clear.g, 20) << "and nothing where it is clear";
  }
  EXPECT_FALSE(box->readable());
  EXPECT_TRUE(box->vertices().empty());
  EXPECT_EQ(box->triangleCount(), triangles) << "counts and bounds outlive the data";
  EXPECT_EQ(box->bounds().center, bounds.center);
  EXPECT_EQ(box->bounds().extents, bounds.extents);
  EXPECT_TRUE(kept->readable()) << "a mesh not marked keeps its data";
  EXPECT_EQ(kept->vertices().size(), keptVertices);
  EXPECT_FALSE(sheet->readable());
  EXPECT_TRUE(sheet->pixels().empty());
  // New data is held again and drawn in its new place.
  auto moved = *Meshes::Box({2, 2, 2});
  std::vector<glm::vec3> v = moved.vertices();
  for (auto& p : v) p.y += 2.5f;
  box->setVertices(std::move(v));
  box->setTriangles(moved.triangles());
  EXPECT_TRUE(box->readable());
  world_.Step(1.f / 60.f);
  EXPECT_GT(centre({-2.f, 2.5f, 0}).g, 245) << "the changed mesh is uploaded again";
  EXPECT_LT(centre({-2.f, 0, 0}).g, 10);
  EXPECT_FALSE(box->readable()) << "and given back again";
}

TEST_F(GlRender, SampleSceneRendersAtEveryQualityPreset) {
  samplescene::Build(world_);
  for (int level : {0, 3, 5}) {
    renderer_->setQuality(level);
    world_.Step(1.f / 60.f);
    const auto& s = renderer_->lastFrameStats();
    EXPECT_GT(s.drawCalls, 20) << "level " << level;
    const auto sky = Pixel(160, 5);
    EXPECT_GT(sky.b, sky.r) << "sky at the top is blue, level " << level;
    const auto ground = Pixel(20, 230);
    EXPECT_LT(std::abs(ground.r - ground.b), 40) << "asphalt at the bottom is grey, level " << level;
  }
}

// Writes the sample picture for the docs when asked: BAYMARK_RENDER_SAMPLE=<png path>.
TEST_F(GlRender, SampleScenePicture) {
  const char* out = std::getenv("BAYMARK_RENDER_SAMPLE");
  if (!out) GTEST_SKIP() << "set BAYMARK_RENDER_SAMPLE to a PNG path to write the picture";
  Screen::SetResolution(1280, 720, false);
  samplescene::Options o;
  o.night = std::getenv("BAYMARK_RENDER_NIGHT") != nullptr;
  samplescene::Build(world_, o);
  renderer_->SetNight(o.night);
  renderer_->setQuality(5);
  // Two seconds, so the exhaust has smoke and the skid mark has length.
  GameObject* skid = world_.Find("Skid");
  for (int i = 0; i < 120; ++i) {
    if (skid) skid->transform()->setPosition({std::sin(i * 0.03f) * 1.5f, 0.02f, 2.f + i * 0.03f});
    world_.Step(1.f / 60.f);
  }
  EXPECT_EQ(renderer_->lastFrameStats().width, 1280);
  EXPECT_TRUE(renderer_->Screenshot(out));
}

}  // namespace

namespace {

TEST_F(GlRender, StrongLightKeepsTheSurfacesPaint) {
  AddCamera({0, 0, -6}, {0, 0, 0});
  GameObject* sun = world_.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({0.f, 0.f, 0.f});  // shining along +Z, onto the face the camera sees
  auto* light = sun->AddComponent<Light>(LightType::Directional);
  light->setIntensity(4.f);
  GameObject* box = world_.CreateGameObject("Barrier");
  box->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(2.f)),
                                  Material::Create("Mobile/Diffuse", glm::vec4(0.8f, 0.15f, 0.1f, 1.f)));
  world_.Step(1.f / 60.f);
  const auto c = Pixel(160, 120);
  EXPECT_GT(c.r, 200) << "bright";
  EXPECT_LT(c.g, 150) << "still red, not blown to white";
  EXPECT_LT(c.b, 150);
  EXPECT_GT(c.r, c.g + 100);
}

// Surfaces that cannot reach the tone curve's knee are drawn without it; whatever takes one
// over it (a bright texel beside dark ones, an over-bright or unpainted vertex colour, the
// material's own light, a strong sun) still bends, per vertex and per pixel.
TEST_F(GlRender, ToneCurveBendsWhateverTakesASurfaceOverItsKnee) {
  AddCamera({0, 0, -6}, {0, 0, 0});
  GameObject* sun = world_.CreateGameObject("Sun");
  auto* light = sun->AddComponent<Light>(LightType::Directional);  // along +Z, onto the face seen
  renderer_->setAmbient(glm::vec3(0.f));
  // The curve on a grey: untouched up to 0.8, then 0.8 + 0.2 (1 - e^(-(m - 0.8) / 0.2)).
  auto curve = [](float c) {
    if (c <= 0.8f) return c * 255.f;
    const float t = 0.8f + 0.2f * (1.f - std::exp(-(c - 0.8f) / 0.2f));
    return t * 255.f;
  };
  struct Case {
    const char* name;
    float paint, sun, selfLight, emission;
    glm::vec4 vertex;  // every vertex's colour (alpha 1 takes the paint)
    bool halfDark;     // a texture of one white and one black texel, else none
    float linear;      // the colour before the curve
  };
  const Case cases[] = {
      {"dim: below the knee", 0.5f, 1.f, 0.f, 0.f, glm::vec4(1.f), false, 0.5f},
      {"strong sun", 0.5f, 2.f, 0.f, 0.f, glm::vec4(1.f), false, 1.f},
      {"white texel beside a black one", 0.45f, 2.f, 0.f, 0.f, glm::vec4(1.f), true, 0.9f},
      {"over-bright vertex colour", 0.45f, 1.f, 0.f, 0.f, glm::vec4(2.f, 2.f, 2.f, 1.f), false, 0.9f},
      {"vertex colour that keeps its own white", 0.1f, 0.9f, 0.f, 0.f, glm::vec4(1.f, 1.f, 1.f, 0.f), false, 0.9f},
      {"self-lit", 0.45f, 1.f, 1.f, 0.f, glm::vec4(1.f), false, 0.9f},
      {"emission", 0.1f, 1.f, 0.f, 0.9f, glm::vec4(1.f), false, 1.f},
  };
  for (int quality : {0, 3}) {
    QualitySettings::SetQualityLevel(quality, true);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(quality));
      light->setIntensity(c.sun);
      auto mesh = Meshes::Box(glm::vec3(2.f));
      mesh->setColors(std::vector<glm::vec4>(mesh->vertexCount(), c.vertex));
      auto mat = Material::Create("Mobile/Diffuse", glm::vec4(glm::vec3(c.paint), 1.f));
      mat->SetFloat("_Intensity", c.selfLight);
      mat->SetColor("_EmissionColor", glm::vec4(glm::vec3(c.emission), 1.f));
      if (c.halfDark) {
        auto tex = std::make_shared<Texture>(2, 1, std::vector<Texture::Pixel>{Texture::Pixel(255), Texture::Pixel(0, 0, 0, 255)});
        tex->setFilterMode(FilterMode::Point);
        mat->setMainTexture(tex);
      }
      GameObject* box = world_.CreateGameObject("Box");
      box->AddComponent<MeshRenderer>(mesh, mat);
      world_.Step(1.f / 60.f);
      const auto above = Pixel(160, 105), below = Pixel(160, 135);  // the texture's two texels
      const int brighter = std::max(above.r, below.r);
      EXPECT_NEAR(brighter, curve(c.linear), 3.f);
      if (c.halfDark) {
        EXPECT_LT(std::min(above.r, below.r), 10) << "the black texel";
      }
      world_.Destroy(box);
      world_.Step(1.f / 60.f);
    }
  }
}

// A flat sheet meets the sun at one angle, so its bound is the light at that angle; a
// highlight (of the sun, never of the ambient light) can still take it over the knee.
TEST_F(GlRender, ToneCurveBendsOnFlatSheetsTakenOverTheKnee) {
  AddCamera({0, 0, -6}, {0, 0, 0});
  GameObject* sun = world_.CreateGameObject("Sun");
  auto* light = sun->AddComponent<Light>(LightType::Directional);
  renderer_->setAmbient(glm::vec3(0.f));
  renderer_->setQuality(3);
  auto curve = [](float c) {
    if (c <= 0.8f) return c * 255.f;
    return (0.8f + 0.2f * (1.f - std::exp(-(c - 0.8f) / 0.2f))) * 255.f;
  };
  struct Case {
    const char* name;
    const char* shader;
    float paint, sun, sunTilt;  // the sun turned about the sheet's horizontal axis, degrees
    float linear;               // the sheet's colour before the curve
  };
  const Case cases[] = {
      {"dim sheet", "Mobile/Diffuse", 0.5f, 1.f, 0.f, 0.5f},
      {"strong sun at 60 degrees", "Mobile/Diffuse", 1.f, 2.f, 60.f, 1.f},
      {"highlight over a dim sheet", "Standard", 0.6f, 1.f, 0.f, 0.95f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sun->transform()->setEulerAngles({c.sunTilt, 0.f, 0.f});
    light->setIntensity(c.sun);
    GameObject* sheet = world_.CreateGameObject("Sheet");
    sheet->transform()->setEulerAngles({-90.f, 0.f, 0.f});  // its normal (+Y) turned towards the camera
    sheet->AddComponent<MeshRenderer>(Meshes::Plane(4.f, 4.f), Material::Create(c.shader, glm::vec4(glm::vec3(c.paint), 1.f)));
    world_.Step(1.f / 60.f);
    EXPECT_NEAR(Pixel(160, 120).r, curve(c.linear), 3.f);
    world_.Destroy(sheet);
    world_.Step(1.f / 60.f);
  }
}

// A ground tile's plain mesh (the same sheet as two triangles) is drawn while no point or spot
// light reaches it, with the same picture; a lamp in reach brings its fine grid back.
TEST_F(GlRender, PlainMeshStandsInWhereNoLampReaches) {
  AddCamera({0.f, 6.f, -8.f}, {0.f, 0.f, 0.f});
  GameObject* sun = world_.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50.f, 30.f, 0.f});
  sun->AddComponent<Light>(LightType::Directional);
  renderer_->setAmbient(glm::vec3(0.3f));
  renderer_->setQuality(3);
  auto fine = Meshes::Plane(20.f, 20.f, 10), plain = Meshes::Plane(20.f, 20.f);
  auto asphalt = Material::Create("Standard", glm::vec4(0.55f, 0.55f, 0.57f, 1.f));
  auto checks = std::make_shared<Texture>(2, 2, std::vector<Texture::Pixel>{Texture::Pixel(200), Texture::Pixel(60, 60, 60, 255),
                                                                             Texture::Pixel(60, 60, 60, 255), Texture::Pixel(200)});
  checks->setWrapMode(TextureWrapMode::Repeat);
  asphalt->setMainTexture(checks);
  asphalt->setMainTextureScale({4.f, 4.f});
  auto* tile = world_.CreateGameObject("Tile")->AddComponent<MeshRenderer>(fine, asphalt);
  const Mesh* drawn = nullptr;
  renderer_->setFrameTap([&](const FrameData& f) {
    drawn = f.views.empty() || f.views[0].opaque.empty() ? nullptr : f.views[0].opaque[0].mesh;
  });
  auto frame = [&] {
    world_.Step(1.f / 60.f);
    std::vector<glm::u8vec4> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadPixels(px, w, h));
    return px;
  };
  const auto withGrid = frame();
  EXPECT_EQ(drawn, fine.get());
  tile->setPlainMesh(plain);
  const auto withPlain = frame();
  EXPECT_EQ(drawn, plain.get());
  ASSERT_EQ(withGrid.size(), withPlain.size());
  int differ = 0;
  for (size_t i = 0; i < withGrid.size(); ++i) {
    const glm::ivec4 d = glm::abs(glm::ivec4(withGrid[i]) - glm::ivec4(withPlain[i]));
    if (std::max({d.r, d.g, d.b}) > 1) ++differ;
  }
  EXPECT_EQ(differ, 0) << "the same sheet, drawn the same";
  GameObject* lamp = world_.CreateGameObject("Lamp");
  auto* l = lamp->AddComponent<Light>(LightType::Point);
  l->setRange(8.f);
  const struct {
    glm::vec3 at;
    bool reaches;
  } lamps[] = {{{0.f, 3.f, 0.f}, true}, {{0.f, 3.f, 40.f}, false}};
  for (const auto& k : lamps) {
    lamp->transform()->setPosition(k.at);
    frame();
    EXPECT_EQ(drawn, k.reaches ? fine.get() : plain.get()) << (k.reaches ? "a lamp over the tile" : "a lamp out of reach");
  }
  renderer_->setFrameTap({});
}

// A surface that no caster's shadow can reach is drawn without the shadow lookup; one a shadow
// may fall on keeps it. The sun comes from straight above, a little tilted towards +X.
TEST_F(GlRender, ShadowLookupOnlyWhereAShadowCanFall) {
  AddCamera({0.f, 14.f, -14.f}, {0.f, 0.f, 0.f});
  GameObject* sun = world_.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({70.f, 90.f, 0.f});  // light travels down and towards +X
  sun->AddComponent<Light>(LightType::Directional);
  renderer_->setQuality(3);
  auto plainWhite = Material::Create("Mobile/Diffuse", glm::vec4(1.f));
  auto pad = [&](const char* name, glm::vec3 at) {
    GameObject* g = world_.CreateGameObject(name);
    g->transform()->setPosition(at);
    auto* r = g->AddComponent<MeshRenderer>(Meshes::Box({3.f, 0.1f, 3.f}), plainWhite);
    r->setCastShadows(false);
    return r;
  };
  GameObject* post = world_.CreateGameObject("Post");
  post->transform()->setPosition({0.f, 2.f, 0.f});
  post->AddComponent<MeshRenderer>(Meshes::Box({0.5f, 4.f, 0.5f}), plainWhite);
  const struct {
    const char* name;
    glm::vec3 at;
    bool takes;
  } cases[] = {
      {"under the post", {0.f, 0.f, 0.f}, true},
      {"where the post's shadow falls, down the light", {2.5f, 0.f, 0.f}, true},
      {"against the light from the post", {-6.f, 0.f, 0.f}, false},
      {"beside the post, across the light", {0.f, 0.f, 6.f}, false},
      {"raised above the post's top", {2.5f, 4.5f, 0.f}, false},
  };
  std::vector<MeshRenderer*> pads;
  for (const auto& c : cases) pads.push_back(pad(c.name, c.at));
  std::map<size_t, bool> takes;  // by case: whether its pad was drawn with the shadow lookup
  renderer_->setFrameTap([&](const FrameData& f) {
    for (const auto& item : f.views[0].opaque) {
      for (size_t i = 0; i < pads.size(); ++i) {
        if (item.bounds.center == pads[i]->bounds().center) takes[i] = item.receiveShadows;
      }
    }
  });
  world_.Step(1.f / 60.f);
  renderer_->setFrameTap({});
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(takes.count(i)) << cases[i].name << " is in view";
    EXPECT_EQ(takes[i], cases[i].takes) << cases[i].name;
  }
}

// A level sheet is drawn without the sun's highlight where its reflection cannot fall on it
// from the eye, or where the sheet has no highlights; anything else keeps it.
TEST_F(GlRender, SunHighlightLeftOutOnlyWhereItCannotShow) {
  AddCamera({0.f, 3.f, -10.f}, {0.f, 0.f, 0.f});
  GameObject* sun = world_.CreateGameObject("Sun");
  sun->AddComponent<Light>(LightType::Directional);
  renderer_->setQuality(3);
  auto* sheet = world_.CreateGameObject("Sheet")->AddComponent<MeshRenderer>(Meshes::Plane(20.f, 20.f), Material::Create("Standard", glm::vec4(0.5f)));
  bool highlight = true;
  renderer_->setFrameTap([&](const FrameData& f) { highlight = f.views[0].opaque.at(0).sunHighlight; });
  const struct {
    const char* name;
    glm::vec3 sunAngles;
    std::shared_ptr<Mesh> mesh;
    const char* shader;
    bool shows;
  } cases[] = {
      {"the sun mirrored in the sheet, seen from the eye", {45.f, 180.f, 0.f}, Meshes::Plane(20.f, 20.f), "Standard", true},
      {"the sun behind the eye, low", {30.f, 0.f, 0.f}, Meshes::Plane(20.f, 20.f), "Standard", false},
      {"a sheet without highlights", {45.f, 180.f, 0.f}, Meshes::Plane(20.f, 20.f), "Mobile/Diffuse", false},
      {"a box is no level sheet", {30.f, 0.f, 0.f}, Meshes::Box({20.f, 0.1f, 20.f}), "Standard", true},
  };
  for (const auto& c : cases) {
    sun->transform()->setEulerAngles(c.sunAngles);
    sheet->setMesh(c.mesh);
    sheet->setMaterial(Material::Create(c.shader, glm::vec4(0.5f)));
    world_.Step(1.f / 60.f);
    EXPECT_EQ(highlight, c.shows) << c.name;
  }
  renderer_->setFrameTap({});
}

// A material's or the frame's switch (shadows taken or not, a second texture, fog) changes
// only what it names, and switched back the picture is as before.
TEST_F(GlRender, ShadowsSecondTextureAndFogApplyOnlyWhereSwitchedOn) {
  AddCamera({0.f, 8.f, -6.f}, {0.f, 0.f, 0.f});
  SunOverhead();
  auto ground = [&](const char* name, float x, bool receives) {
    GameObject* g = world_.CreateGameObject(name);
    g->transform()->setPosition({x, 0.f, 0.f});
    auto* r = g->AddComponent<MeshRenderer>(Meshes::Box({4.f, 0.1f, 6.f}), Material::Create("Mobile/Diffuse", glm::vec4(1.f)));
    r->setReceiveShadows(receives);
  };
  ground("Takes", -2.5f, true);
  ground("Ignores", 2.5f, false);
  GameObject* roof = world_.CreateGameObject("Roof");
  roof->transform()->setPosition({0.f, 2.f, 0.f});
  roof->AddComponent<MeshRenderer>(Meshes::Box({9.f, 0.2f, 1.5f}), Material::Create("Mobile/Diffuse", glm::vec4(1.f)));
  // Two signs, white; the right one blends in a black second texture.
  auto white = std::make_shared<Texture>(1, 1), black = std::make_shared<Texture>(1, 1);
  white->SetPixel(0, 0, {255, 255, 255, 255});
  black->SetPixel(0, 0, {0, 0, 0, 255});
  auto sign = [&](const char* name, float x, bool second) {
    auto m = Material::Create("Unlit", glm::vec4(1.f));
    m->setMainTexture(white);
    if (second) m->SetTexture("_SpecTex", black);
    GameObject* o = world_.CreateGameObject(name);
    o->transform()->setPosition({x, 1.f, 2.5f});
    o->transform()->LookAt({x, 8.f, -6.f});
    o->AddComponent<MeshRenderer>(Meshes::Box({1.f, 1.f, 0.05f}), m);
  };
  sign("One", -1.f, false);
  sign("Two", 1.f, true);
  renderer_->setQuality(3);
  auto at = [&](glm::vec3 p) {
    const glm::vec3 s = Camera::main(world_)->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  };
  struct Look {
    glm::u8vec4 shadowed, unshadowed, lit, plainSign, blendedSign;
  };
  auto look = [&] {
    world_.Step(1.f / 60.f);
    return Look{at({-3.5f, 0.05f, 0.f}), at({3.5f, 0.05f, 0.f}), at({-3.5f, 0.05f, -2.f}), at({-1.f, 1.f, 2.5f}),
                at({1.f, 1.f, 2.5f})};
  };
  const Look day = look();
  EXPECT_LT(day.shadowed.r + 60, day.lit.r) << "the ground that takes shadows is dark under the roof";
  EXPECT_NEAR(day.unshadowed.r, day.lit.r, 12) << "the one that takes none stays lit there";
  EXPECT_GT(day.plainSign.r, 245);
  EXPECT_NEAR(day.blendedSign.r, 128, 12) << "half of a black second texture";
  renderer_->setFog({true, {1.f, 0.f, 0.f, 1.f}, 0.f, 1.f});
  const Look fog = look();
  EXPECT_GT(fog.plainSign.r, 245);
  EXPECT_LT(fog.plainSign.g + fog.lit.g, 10) << "everything past the fog's end in its colour";
  renderer_->setFog({});
  const Look again = look();
  EXPECT_EQ(again.lit, day.lit);
  EXPECT_EQ(again.plainSign, day.plainSign);
}

// The shadow pass draws a renderer's shadow mesh in place of its mesh: its relief throws the
// same shadow, an empty one none, while the view still shows the mesh.
TEST_F(GlRender, ShadowMeshIsWhatTheShadowPassDraws) {
  AddCamera({0.f, 8.f, -6.f}, {0.f, 0.f, 0.f});
  SunOverhead();
  renderer_->setQuality(3);
  world_.CreateGameObject("Ground")->AddComponent<MeshRenderer>(Meshes::Box({12.f, 0.1f, 12.f}),
                                                                Material::Create("Mobile/Diffuse", glm::vec4(1.f)));
  GameObject* roof = world_.CreateGameObject("Roof");
  roof->transform()->setPosition({-2.f, 2.f, 0.f});
  auto* r = roof->AddComponent<MeshRenderer>(Meshes::Box({3.f, 0.4f, 1.5f}), Material::Create("Unlit", {0.f, 0.f, 1.f, 1.f}));
  auto at = [&](glm::vec3 p) {
    const glm::vec3 s = Camera::main(world_)->WorldToScreenPoint(p);
    return Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  };
  const struct {
    const char* name;
    std::shared_ptr<Mesh> shadow;
    bool dark;
  } cases[] = {
      {"the mesh itself", nullptr, true},
      {"its relief", Meshes::Relief(*r->mesh(), 4, 4), true},
      {"an empty mesh", std::make_shared<Mesh>(), false},
  };
  for (const auto& c : cases) {
    r->setShadowMesh(c.shadow);
    world_.Step(1.f / 60.f);
    const auto under = at({-2.f, 0.05f, 0.f}), open = at({2.5f, 0.05f, 0.f});
    if (c.dark) {
      EXPECT_LT(under.r + 60, open.r) << c.name;
    } else {
      EXPECT_NEAR(under.r, open.r, 12) << c.name;
    }
    EXPECT_GT(at({-2.f, 2.2f, -0.5f}).b, 200) << "the view draws the mesh, " << c.name;
  }
}

// A small self-lit lamp on black: at night light bleeds round it, by day the edge stays dark.
TEST_F(GlRender, SelfLitSurfacesGlowAtNightOnly) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  GameObject* lamp = world_.CreateGameObject("Lamp");
  auto glass = Material::Create("Standard", glm::vec4(1.f, 0.9f, 0.6f, 1.f));
  glass->SetColor("_EmissionColor", {1.f, 0.85f, 0.55f, 1.f});
  glass->SetFloat("_Intensity", 1.f);
  lamp->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(0.6f)), glass);
  // Quality 3 adds the glow in its post pass; 4 (multisampled, no post pass) blends it on.
  const struct {
    int quality;
    bool night;
    bool glows;
  } cases[] = {{3, false, false}, {3, true, true}, {4, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.night ? "night" : "day") + " at quality " + std::to_string(k.quality));
    renderer_->setQuality(k.quality);
    renderer_->SetNight(k.night);
    world_.Step(1.f / 60.f);
    EXPECT_GT(Pixel(160, 120).r, 200) << "the lamp itself";
    const auto beside = Pixel(160 + 20, 120);  // a little past the lamp's edge
    if (k.glows) {
      EXPECT_GT(beside.r, 12);
    } else {
      EXPECT_LT(beside.r, 3);
    }
  }
}

}  // namespace

namespace {

// The glow is made and added only over the cells of the frame near what glows. Beside a lamp
// whose glow covers only its cells, a huge self-lit box round the camera (all its faces turned
// away, so it draws nothing, but its box spans the view) makes the glow cover the whole frame:
// the two pictures must be the same, so nothing of the halo is cut off at the cells' edge.
TEST_F(GlRender, GlowOverTheCellsNearALampIsTheGlowOverTheWholeFrame) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  auto glass = Material::Create("Standard", glm::vec4(1.f, 0.9f, 0.6f, 1.f));
  glass->SetColor("_EmissionColor", {1.f, 0.85f, 0.55f, 1.f});
  glass->SetFloat("_Intensity", 1.f);
  GameObject* lamp = world_.CreateGameObject("Lamp");
  lamp->transform()->setPosition({-2.f, 1.f, 0.f});
  lamp->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(0.6f)), glass);
  GameObject* round = world_.CreateGameObject("RoundTheCamera");
  round->transform()->setPosition({0.f, 0.f, -10.f});
  round->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(60.f)), glass);
  renderer_->SetNight(true);
  for (int quality : {3, 5}) {  // the glow added in the post pass, and blended on
    SCOPED_TRACE("quality " + std::to_string(quality));
    renderer_->setQuality(quality);
    std::vector<glm::u8vec4> pictures[2];
    for (bool whole : {false, true}) {
      round->SetActive(whole);
      world_.Step(1.f / 60.f);
      int w = 0, h = 0;
      ASSERT_TRUE(renderer_->ReadPixels(pictures[whole], w, h));
    }
    int worst = 0, lit = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pictures[0][i][c]) - int(pictures[1][i][c])));
      lit += pictures[0][i].r > 12;
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(lit, 400) << "the lamp and its halo";
  }
}

}  // namespace

namespace {

// A white square turned on black: without smoothing its slanted edges are a stair of pure
// black and white; smoothed, the edge pixels take grey between them, while the flat inside and
// outside keep their colour and the square stays where it was.
TEST_F(GlRender, EdgesAreSmoothedOnlyWhereTheQualityAsksForIt) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  GameObject* box = world_.CreateGameObject("Box");
  box->transform()->setEulerAngles({0.f, 0.f, 20.f});
  box->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(4.f)), Material::Create("Unlit", {1.f, 1.f, 1.f, 1.f}));
  const struct {
    int quality;
    bool smooth;
  } cases[] = {{2, false}, {3, true}, {5, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE("quality " + std::to_string(k.quality));
    renderer_->setQuality(k.quality);
    world_.Step(1.f / 60.f);
    std::vector<glm::u8vec4> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->ReadPixels(px, w, h));
    int grey = 0, white = 0;
    for (const auto& p : px) {
      if (p.g > 40 && p.g < 215) ++grey;
      if (p.g >= 250) ++white;
    }
    if (k.smooth) {
      EXPECT_GT(grey, 150) << "the four edges are blended";
    } else {
      EXPECT_EQ(grey, 0);
    }
    EXPECT_GT(white, 6000) << "the inside stays white";
    EXPECT_GT(Pixel(160, 120).g, 250);
    EXPECT_LT(Pixel(5, 5).g, 5) << "the background stays black";
  }
}

}  // namespace

namespace {

// Colour grading lies over the finished scene at any quality: with it on a coloured surface
// moves further from grey (its strongest channel up, its weakest down), a dark one cools and
// a light one warms, black stays black; switched off the scene is drawn exactly as before.
TEST_F(GlRender, ColourGradingChangesTheSceneOnlyWhileOn) {
  AddCamera({0, 0, -10}, {0, 0, 0});
  struct Patch {
    float x;
    glm::vec4 colour;
  };
  // Three flat patches side by side: orange, a dark grey and a light grey.
  const Patch patches[] = {{-3.f, {0.8f, 0.45f, 0.2f, 1.f}}, {0.f, {0.2f, 0.2f, 0.2f, 1.f}}, {3.f, {0.75f, 0.75f, 0.75f, 1.f}}};
  for (const Patch& p : patches) {
    GameObject* o = world_.CreateGameObject("Patch");
    o->transform()->setPosition({p.x, 0.f, 0.f});
    o->AddComponent<MeshRenderer>(Meshes::Box(glm::vec3(2.5f, 2.5f, 0.1f)), Material::Create("Unlit", p.colour));
  }
  // Screen x of each patch's centre (+x is to the right).
  const int columns[] = {98, 160, 222};
  for (int quality : {0, 3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    renderer_->setQuality(quality);
    renderer_->setColourGrading(false);
    world_.Step(1.f / 60.f);
    glm::u8vec4 plain[3];
    for (int i = 0; i < 3; ++i) plain[i] = Pixel(columns[i], 120);
    renderer_->setColourGrading(true);
    world_.Step(1.f / 60.f);
    glm::u8vec4 graded[3];
    for (int i = 0; i < 3; ++i) graded[i] = Pixel(columns[i], 120);
    EXPECT_GT(plain[0].r, plain[0].b + 100) << "the orange patch is in view";
    EXPECT_GT(graded[0].r - graded[0].b, plain[0].r - plain[0].b + 15) << "more colour";
    EXPECT_GT(graded[1].b, graded[1].r) << "dark greys cool";
    EXPECT_GT(graded[2].r, graded[2].b) << "light greys warm";
    EXPECT_LT(Pixel(160, 5).g, 5) << "black stays black";
    renderer_->setColourGrading(false);
    world_.Step(1.f / 60.f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(columns[i], 120), plain[i]) << "off again draws as before";
  }
}

}  // namespace

namespace {

// A lamp over a finely cut ground is worked out at the ground's vertices (its highlight still
// at the pixels); over a single large square, at every pixel. The two pictures must agree:
// the pool of light, its fall-off and the lamp's highlight on the near ground.
TEST_F(GlRender, LampOverAFineGroundLightsItAsOverACoarseOne) {
  AddCamera({0.f, 3.f, -12.f}, {0.f, 0.f, 0.f});
  GameObject* lamp = world_.CreateGameObject("Lamp");
  lamp->transform()->setPosition({0.f, 6.f, 0.f});
  auto* light = lamp->AddComponent<Light>(LightType::Point);
  light->setColor({1.f, 0.85f, 0.6f, 1.f});
  light->setIntensity(3.f);
  light->setRange(24.f);
  auto asphalt = Material::Create("Standard", glm::vec4(0.4f, 0.4f, 0.42f, 1.f));
  renderer_->setQuality(3);
  std::vector<glm::u8vec4> pictures[2];
  for (int subdivisions : {10, 1}) {
    SCOPED_TRACE(subdivisions);
    GameObject* ground = world_.CreateGameObject("Ground");
    ground->AddComponent<MeshRenderer>(Meshes::Plane(40.f, 40.f, subdivisions * 2), asphalt);
    world_.Step(1.f / 60.f);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->ReadPixels(pictures[subdivisions == 1], w, h));
    ground->SetActive(false);
  }
  const int w = 320;
  int brightest = 0, darkest = 255, worst = 0;
  for (int y = 130; y < 240; y += 10) {
    for (int x = 10; x < 320; x += 20) {
      const auto a = pictures[0][static_cast<size_t>(y * w + x)], b = pictures[1][static_cast<size_t>(y * w + x)];
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
      brightest = std::max(brightest, int(a.r));
      darkest = std::min(darkest, int(a.r));
    }
  }
  EXPECT_GT(brightest - darkest, 40) << "the lamp lights a pool on the ground";
  EXPECT_LE(worst, 6) << "per vertex and per pixel differ by at most a few levels";
}

}  // namespace

namespace {

// A head light's cone reaching only the near end of a long wall whose middle lies outside it:
// the end it reaches is lit, the far end is not. (Lights are chosen per item by whether the
// cone can touch its box; a cone that misses the box's centre may still touch the box.)
TEST_F(GlRender, SpotLightsTheEndOfAWallItsConeReachesThoughNotItsMiddle) {
  AddCamera({7.f, 2.f, -6.f}, {7.f, 1.f, 9.5f});
  GameObject* wall = world_.CreateGameObject("Wall");
  wall->transform()->setPosition({12.f, 1.f, 10.f});
  wall->AddComponent<MeshRenderer>(Meshes::Box({20.f, 6.f, 1.f}),
                                   Material::Create("Mobile/Diffuse", glm::vec4(0.8f, 0.8f, 0.8f, 1.f)));
  GameObject* lamp = world_.CreateGameObject("HeadLight");
  lamp->transform()->setPosition({0.f, 1.f, 0.f});  // shining along +Z
  auto* spot = lamp->AddComponent<Light>(LightType::Spot);
  spot->setSpotAngle(60.f);
  spot->setRange(30.f);
  spot->setIntensity(3.f);
  renderer_->setQuality(3);
  renderer_->SetNight(true);  // little ambient light
  world_.Step(1.f / 60.f);
  // The wall's face at z = 9.5 from x = 2 to 22: its end (x = 2.5) is 15 degrees off the
  // beam, its middle 52 degrees, and x = 15 (58 degrees) is outside the 30 degree cone.
  auto at = [&](float x) {
    const glm::vec3 s = world_.FindWithTag("MainCamera")->GetComponent<Camera>()->WorldToScreenPoint({x, 1.f, 9.5f});
    return Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  };
  EXPECT_GT(at(2.5f).r, 60) << "the end in the cone";
  EXPECT_LT(at(15.f).r, 20) << "the middle outside it";
}

// A spot light and a point light on one wall, the spot the brighter (so it is chosen first):
// each lights what it reaches and nothing else, whichever order the item's lights come in.
TEST_F(GlRender, SpotAndPointLightOnOneItemEachLightOnlyWhatTheyReach) {
  AddCamera({7.f, 2.f, -6.f}, {7.f, 1.f, 9.5f});
  GameObject* wall = world_.CreateGameObject("Wall");
  wall->transform()->setPosition({12.f, 1.f, 10.f});
  wall->AddComponent<MeshRenderer>(Meshes::Box({20.f, 6.f, 1.f}),
                                   Material::Create("Mobile/Diffuse", glm::vec4(0.8f, 0.8f, 0.8f, 1.f)));
  GameObject* head = world_.CreateGameObject("HeadLight");
  head->transform()->setPosition({0.f, 1.f, 0.f});  // shining along +Z
  auto* spot = head->AddComponent<Light>(LightType::Spot);
  spot->setSpotAngle(60.f);
  spot->setRange(30.f);
  spot->setIntensity(3.f);
  GameObject* bulb = world_.CreateGameObject("Bulb");
  bulb->transform()->setPosition({12.f, 1.f, 7.5f});  // 2 m in front of the wall
  auto* point = bulb->AddComponent<Light>(LightType::Point);
  point->setRange(5.f);
  point->setIntensity(3.f);
  renderer_->SetNight(true);  // little ambient light
  auto at = [&](float x) {
    const glm::vec3 s = world_.FindWithTag("MainCamera")->GetComponent<Camera>()->WorldToScreenPoint({x, 1.f, 9.5f});
    return Pixel(static_cast<int>(s.x), 240 - static_cast<int>(s.y));
  };
  const struct {
    float x;
    bool lit;
    const char* what;
  } cases[] = {{2.5f, true, "the end in the spot's cone"},
               {12.f, true, "before the point light, outside the cone"},
               {17.5f, false, "out of the cone and beyond the point light's reach"}};
  for (int quality : {3, 5}) {
    renderer_->setQuality(quality);
    world_.Step(1.f / 60.f);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at quality " + std::to_string(quality));
      if (c.lit) {
        EXPECT_GT(at(c.x).r, 60);
      } else {
        EXPECT_LT(at(c.x).r, 20);
      }
    }
  }
}

}  // namespace

namespace {

// A view with a sky over the whole frame leaves its colour uncleared (the sky and what stands
// before it write every pixel and sample): a box gone from one frame to the next must leave
// no trace, multisampled or not, full size or scaled.
TEST_F(GlRender, WhatLeavesTheViewLeavesNoTraceUnderASky) {
  GameObject* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam->GetComponent<Camera>()->setClearFlags(CameraClearFlags::Skybox);
  GameObject* box = world_.CreateGameObject("Box");
  box->AddComponent<MeshRenderer>(Meshes::Box({2, 2, 2}), Material::Create("Unlit", {1.f, 0.f, 1.f, 1.f}));
  for (int quality : {0, 3, 5}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    renderer_->setQuality(quality);
    box->SetActive(false);
    world_.Step(1.f / 60.f);
    const auto sky = Pixel(160, 120);
    box->SetActive(true);
    world_.Step(1.f / 60.f);
    const auto shown = Pixel(160, 120);
    EXPECT_GT(shown.r, 240) << "the box in view";
    EXPECT_LT(shown.g, 15);
    box->SetActive(false);
    world_.Step(1.f / 60.f);
    EXPECT_EQ(Pixel(160, 120), sky) << "the sky where the box was";
  }
}

}  // namespace

namespace {

// Static lamps over a static ground keep their light at its vertices, worked out once: the
// picture must be the one the same lamps give worked out in every frame, as the lamps move,
// change, go out or outnumber the lights a frame takes, and when night comes back.
TEST_F(GlRender, StaticLampsKeptAtTheVerticesLightAsTheyDoLive) {
  AddCamera({0.f, 4.f, -14.f}, {0.f, 0.f, 0.f});
  renderer_->setQuality(3);
  renderer_->SetNight(true);
  GameObject* ground = world_.CreateGameObject("Ground");
  auto* groundRenderer = ground->AddComponent<MeshRenderer>(Meshes::Plane(40.f, 40.f, 20),
                                                            Material::Create("Standard", glm::vec4(0.5f, 0.5f, 0.52f, 1.f)));
  auto makeLamp = [&](glm::vec3 at, float intensity) {
    GameObject* lamp = world_.CreateGameObject("Lamp");
    lamp->transform()->setPosition(at);
    auto* light = lamp->AddComponent<Light>(LightType::Point);
    light->setColor({1.f, 0.85f, 0.6f, 1.f});
    light->setIntensity(intensity);
    light->setRange(24.f);
    return light;
  };
  std::vector<Light*> lamps{makeLamp({0.f, 6.f, 0.f}, 2.f)};
  std::vector<Light*> ring;  // eighteen dim lamps: more than the sixteen lights a frame takes
  // One frame kept at the vertices, then one worked out live: the two must agree.
  auto keptAgainstLive = [&] {
    std::vector<glm::u8vec4> pictures[2];
    for (bool kept : {true, false}) {
      groundRenderer->setStatic(kept);
      for (auto* l : lamps) l->setStatic(kept);
      for (auto* l : ring) l->setStatic(kept);
      world_.Step(1.f / 60.f);
      int w = 0, h = 0;
      EXPECT_TRUE(renderer_->ReadPixels(pictures[kept ? 0 : 1], w, h));
    }
    int worst = 0, brightest = 0;
    for (size_t i = 0; i < pictures[0].size() && i < pictures[1].size(); ++i) {
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pictures[0][i][c]) - int(pictures[1][i][c])));
      brightest = std::max(brightest, int(pictures[1][i].r));
    }
    EXPECT_LE(worst, 1) << "kept and live light differ by at most a level";
    return brightest;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool lit;  // the ground shows lamp light
  } steps[] = {
      {"a lamp", [] {}, true},
      {"the lamp moved", [&] { lamps[0]->transform()->setPosition({6.f, 5.f, 4.f}); }, true},
      {"the lamp brighter", [&] { lamps[0]->setIntensity(3.f); }, true},
      {"a second lamp", [&] { lamps.push_back(makeLamp({-8.f, 6.f, -4.f}, 2.f)); }, true},
      {"more lamps than a frame takes",
       [&] {
         for (int i = 0; i < 18; ++i) {
           const float a = static_cast<float>(i) * 0.349f;
           ring.push_back(makeLamp({14.f * std::cos(a), 5.f, 14.f * std::sin(a)}, 0.15f));
         }
       },
       true},
      {"the ring out", [&] { for (auto* l : ring) l->setEnabled(false); }, true},
      {"day: the lamps off", [&] { for (auto* l : lamps) l->setIntensity(0.f); }, false},
      {"night again", [&] { for (auto* l : lamps) l->setIntensity(2.f); }, true},
      {"a lamp gone", [&] { lamps[1]->gameObject()->SetActive(false); }, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const int brightest = keptAgainstLive();
    if (step.lit) {
      EXPECT_GT(brightest, 60) << "lamp light on the ground";
    } else {
      EXPECT_LT(brightest, 40) << "no lamp light left";
    }
  }
}

}  // namespace

namespace {

// A start that readies its first frame's draws from the last start's record (as a scene build's
// waits would), all of them or only the first two (the frame readies the passes after the scene
// itself), draws the picture a start without one draws; the record the first start leaves names
// what its first frame drew, at the quality it drew at.
TEST(GlFirstFrame, ReadiedFromARecordTheFirstFrameLooksTheSame) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("first-frame-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "Sample-q3.txt";
  std::vector<glm::u8vec4> pictures[3];
  for (int run : {0, 1, 2}) {
    SCOPED_TRACE(run == 0 ? "no record yet" : run == 1 ? "all readied from the record" : "two readied from the record");
    auto gl = testsupport::MakeOffscreenGl(320, 240);
    if (!gl.renderer) GTEST_SKIP() << gl.failure;
    {
      World world;
      world.AddSystem(gl.renderer.get());
      gl.renderer->setQuality(3);
      gl.renderer->RememberFirstFrame(file);
      samplescene::Build(world);
      if (run == 1) {
        EXPECT_GT(IdleWork::pending(), 2u);
        while (IdleWork::RunOne()) {
        }
      }
      if (run == 2) {
        EXPECT_TRUE(IdleWork::RunOne());
        EXPECT_TRUE(IdleWork::RunOne());
      }
      world.Step(1.f / 60.f);
      int w = 0, h = 0;
      ASSERT_TRUE(gl.renderer->ReadPixels(pictures[run], w, h));
      world.RemoveSystem(gl.renderer.get());
    }
    gl.renderer.reset();  // the record is written once the first frame is drawn, at the latest now
    if (run == 0) {
      const auto record = FirstDrawRecord::Load(file);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->quality, 3);
      auto has = [&](FirstDraw::Pass pass) {
        return std::any_of(record->draws.begin(), record->draws.end(), [pass](const FirstDraw& d) { return d.pass == pass; });
      };
      EXPECT_TRUE(has(FirstDraw::Pass::Shadow));
      EXPECT_TRUE(has(FirstDraw::Pass::Scene));
      EXPECT_TRUE(has(FirstDraw::Pass::Sky));
    }
    QualitySettings::Reset();
    Screen::Reset();
  }
  EXPECT_EQ(IdleWork::pending(), 0u);
  for (int run : {1, 2}) {
    ASSERT_EQ(pictures[0].size(), pictures[run].size());
    EXPECT_TRUE(pictures[0] == pictures[run]) << "run " << run;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
