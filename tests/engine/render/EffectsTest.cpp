// Trails, particles and textures: the parts that change over simulated frames.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Textures.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(TrailRenderer, RecordsMovesAndForgetsPointsOlderThanItsTime) {
  testsupport::TestWorld tw(0.1f);
  GameObject* o = tw->CreateGameObject("Skid");
  auto* t = o->AddComponent<TrailRenderer>();
  t->setTime(0.5f);
  t->setMinVertexDistance(0.05f);
  for (int i = 0; i < 10; ++i) {
    o->transform()->setPosition({0, 0, static_cast<float>(i)});
    tw.Frames(1);
  }
  // Points live 0.5 s at 0.1 s a frame: the newest five or six remain, oldest first.
  ASSERT_GE(t->positionCount(), 5);
  ASSERT_LE(t->positionCount(), 6);
  EXPECT_EQ(t->GetPosition(t->positionCount() - 1), glm::vec3(0, 0, 9));
  EXPECT_LT(t->GetPosition(0).z, t->GetPosition(1).z);

  // Standing still adds nothing; stopped emitting adds nothing either; old points still go.
  tw.Frames(3);
  EXPECT_LE(t->positionCount(), 3);
  t->setEmitting(false);
  o->transform()->setPosition({0, 0, 20});
  tw.Frames(10);
  EXPECT_EQ(t->positionCount(), 0);
}

TEST(TrailRenderer, LocalAlignmentLiesFlatOnTheGround) {
  testsupport::TestWorld tw(0.1f);
  GameObject* o = tw->CreateGameObject("Skid");
  auto* t = o->AddComponent<TrailRenderer>();
  t->setAlignment(TrailAlignment::Local);
  t->setWidth(0.3f);
  for (int i = 0; i < 4; ++i) {
    o->transform()->setPosition({0, 0.02f, static_cast<float>(i)});
    tw.Frames(1);
  }
  const Mesh* m = t->BuildWorldMesh({0, 10, -10});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->triangleCount(), 6u);
  for (const auto& v : m->vertices()) {
    EXPECT_NEAR(v.y, 0.02f, 1e-5f);
    EXPECT_NEAR(std::abs(v.x), 0.15f, 1e-4f);
  }
}

TEST(ParticleSystem, EmitsAtItsRateStopsAndFinishes) {
  testsupport::TestWorld tw(0.1f);
  auto* p = tw->CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
  p->setEmissionRate(20.f);
  p->setStartLifetime(1.f);
  EXPECT_TRUE(p->isPlaying()) << "plays on awake";
  tw.Frames(5);  // 0.5 s
  EXPECT_NEAR(p->particleCount(), 10, 1);
  tw.Frames(10);  // steady state: rate x lifetime
  EXPECT_NEAR(p->particleCount(), 20, 2);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  tw.Frames(11);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isStopped());
  // A paused world (time scale 0) freezes the particles.
  p->Play();
  tw.Frames(3);
  const int before = p->particleCount();
  tw->time().timeScale = 0.f;
  tw.Frames(5);
  EXPECT_EQ(p->particleCount(), before);
}

TEST(ParticleSystem, OneShotBurstEndsByItselfAndRespectsTheCap) {
  testsupport::TestWorld tw(0.1f);
  auto* p = tw->CreateGameObject("Burst")->AddComponent<ParticleSystem>();
  p->setLoop(false);
  p->setDuration(0.3f);
  p->setEmissionRate(100.f);
  p->setMaxParticles(12);
  p->setStartLifetime(0.5f);
  tw.Frames(3);
  EXPECT_EQ(p->particleCount(), 12);
  tw.Frames(10);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0);
  // Billboards face the eye: every quad's normal points at it.
  p->Emit(3);
  const glm::vec3 eye(0, 0, -5);
  const Mesh* m = p->BuildWorldMesh(eye);
  ASSERT_EQ(m->triangleCount(), 6u);
  for (size_t i = 0; i < m->vertexCount(); ++i) {
    EXPECT_GT(glm::dot(m->normals()[i], glm::normalize(eye - m->vertices()[i])), 0.9f);
  }
}

TEST(Texture, PixelsAreClampedOnReadAndIgnoredOutsideOnWrite) {
  Texture t(4, 2, Texture::Pixel(0, 0, 0, 255));
  const uint64_t v = t.version();
  t.SetPixel(3, 1, {255, 0, 0, 255});
  t.SetPixel(9, 9, {0, 255, 0, 255});
  t.SetPixel(-1, 0, {0, 255, 0, 255});
  EXPECT_GT(t.version(), v);
  EXPECT_EQ(t.GetPixel(3, 1), Texture::Pixel(255, 0, 0, 255));
  EXPECT_EQ(t.GetPixel(50, 50), Texture::Pixel(255, 0, 0, 255));
  for (const auto& p : t.pixels()) EXPECT_EQ(p.g, 0);
  t.SetPixels(std::vector<Texture::Pixel>(3));  // wrong size: ignored
  EXPECT_EQ(t.GetPixel(3, 1), Texture::Pixel(255, 0, 0, 255));
  EXPECT_EQ(Texture::Load("no/such/picture.png"), nullptr);
}

TEST(Texture, AGpuOnlyTextureGivenBackReadsWhiteIgnoresPixelWritesAndTakesNewPixels) {
  Texture kept(2, 1, Texture::Pixel(0, 0, 0, 255));
  kept.ReleaseUploaded();
  EXPECT_TRUE(kept.readable());
  Texture t(2, 1, Texture::Pixel(0, 0, 0, 255));
  t.setGpuOnly(true);
  t.ReleaseUploaded();
  EXPECT_FALSE(t.readable());
  EXPECT_EQ(t.width(), 2);
  EXPECT_TRUE(t.pixels().empty());
  EXPECT_EQ(t.GetPixel(1, 0), Texture::Pixel(255));
  EXPECT_EQ(t.Sample({0.5f, 0.5f}), glm::vec4(1.f));
  const uint64_t v = t.version();
  t.SetPixel(0, 0, {255, 0, 0, 255});
  EXPECT_EQ(t.version(), v) << "nothing to write into";
  t.SetPixels(std::vector<Texture::Pixel>(2, Texture::Pixel(0, 255, 0, 255)));
  EXPECT_TRUE(t.readable());
  EXPECT_EQ(t.GetPixel(1, 0), Texture::Pixel(0, 255, 0, 255));
  EXPECT_GT(t.version(), v);
}

TEST(Texture, DeferredTextureIsPaintedOnceWhenItsPixelsAreFirstNeeded) {
  int paints = 0;
  auto red = [&paints] {
    ++paints;
    return std::vector<Texture::Pixel>(6, Texture::Pixel(255, 0, 0, 255));
  };
  // Reading a pixel, sampling, listing the pixels or writing one: each paints first, once.
  auto t = Texture::Deferred(3, 2, "red", red);
  EXPECT_FALSE(t->painted());
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->name(), "red");
  t->setWrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(paints, 0) << "size, name and sampler settings need no pixels";
  t->SetPixel(0, 0, {0, 0, 255, 255});
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(t->GetPixel(0, 0), Texture::Pixel(0, 0, 255, 255)) << "the write lands on the painted pixels";
  EXPECT_EQ(t->GetPixel(2, 1), Texture::Pixel(255, 0, 0, 255));
  EXPECT_EQ(t->Sample({0.9f, 0.9f}).r, 1.f);
  EXPECT_EQ(t->pixels().size(), 6u);
  EXPECT_EQ(paints, 1);
  // Pixels set before painting replace it; a painter of the wrong size leaves white, logged.
  auto replaced = Texture::Deferred(3, 2, "replaced", red);
  replaced->SetPixels(std::vector<Texture::Pixel>(6, Texture::Pixel(0, 255, 0, 255)));
  EXPECT_EQ(replaced->GetPixel(1, 1), Texture::Pixel(0, 255, 0, 255));
  EXPECT_EQ(paints, 1);
  Log::ClearCaptured();
  auto wrong = Texture::Deferred(4, 4, "wrong", red);
  EXPECT_EQ(wrong->GetPixel(3, 3), Texture::Pixel(255));
  EXPECT_TRUE(Log::Contains("Texture wrong: painted 6 pixels for 4 x 4"));
}

// Painted side by side, each as it would be alone, each once; what is painted, repeated or
// missing is passed over.
TEST(Texture, PaintAllPaintsEachDeferredTextureOnceAsAloneWould) {
  std::vector<std::shared_ptr<Texture>> textures;
  for (uint32_t seed = 1; seed <= 12; ++seed) textures.push_back(Textures::Asphalt(32, seed));
  auto wrong = Texture::Deferred(4, 4, "wrong", [] { return std::vector<Texture::Pixel>(3); });
  std::vector<const Texture*> list;
  for (auto& t : textures) list.push_back(t.get());
  list.push_back(textures[0].get());
  list.push_back(nullptr);
  list.push_back(wrong.get());
  textures[5]->GetPixel(0, 0);  // painted already
  Texture::PaintAll(list);
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    EXPECT_TRUE(textures[seed - 1]->painted()) << seed;
    EXPECT_EQ(textures[seed - 1]->pixels(), Textures::Asphalt(32, seed)->pixels()) << seed;
  }
  EXPECT_TRUE(wrong->painted());
  EXPECT_EQ(wrong->GetPixel(2, 2), Texture::Pixel(255));
}

// Painting started for a frame lets the caller go on: a texture read meanwhile is painted
// there (or waited for) as alone, one whose pixels are set meanwhile keeps them, and at the end
// each is painted once. A painter held back until after the start shows the start returned
// without waiting for it.
TEST(Texture, StartPaintingReturnsAtOnceAndEachTextureIsPaintedOnceAsAloneWould) {
  auto counts = std::make_shared<std::array<std::atomic<int>, 12>>();
  std::vector<std::shared_ptr<Texture>> textures;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    auto asphalt = Textures::Asphalt(32, seed);
    textures.push_back(Texture::Deferred(32, 32, "counted", [asphalt, counts, seed] {
      ++(*counts)[seed - 1];
      return asphalt->pixels();
    }));
  }
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto held = Texture::Deferred(2, 1, "held", [released] {
    released.wait();
    return std::vector<Texture::Pixel>(2, Texture::Pixel(9, 8, 7, 255));
  });
  auto throws = Texture::Deferred(2, 2, "throws", []() -> std::vector<Texture::Pixel> { throw std::runtime_error("no"); });
  std::vector<const Texture*> list{held.get(), throws.get()};
  for (auto& t : textures) list.push_back(t.get());
  Log::ClearCaptured();
  Texture::Painting painting = Texture::StartPainting(list);
  EXPECT_FALSE(held->painted()) << "its painter is still held back";
  EXPECT_EQ(textures[3]->pixels(), Textures::Asphalt(32, 4)->pixels()) << "read while the others are painted";
  textures[7]->SetPixels(std::vector<Texture::Pixel>(32 * 32, Texture::Pixel(1, 2, 3, 255)));
  release->set_value();
  painting.Finish();
  EXPECT_TRUE(held->painted());
  EXPECT_EQ(held->GetPixel(1, 0), Texture::Pixel(9, 8, 7, 255));
  EXPECT_EQ(throws->GetPixel(1, 1), Texture::Pixel(255)) << "a painter that fails leaves white";
  EXPECT_TRUE(Log::Contains("Texture throws: painted 0 pixels for 2 x 2"));
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    EXPECT_TRUE(textures[seed - 1]->painted());
    EXPECT_LE((*counts)[seed - 1], 1);
    if (seed != 8) {
      EXPECT_EQ((*counts)[seed - 1], 1);
      EXPECT_EQ(textures[seed - 1]->pixels(), Textures::Asphalt(32, seed)->pixels());
    }
  }
  EXPECT_EQ(textures[7]->GetPixel(5, 5), Texture::Pixel(1, 2, 3, 255)) << "pixels set meanwhile win over the painting";
  // What is painted already, or missing, is passed over by a later start.
  Texture::StartPainting({textures[0].get(), nullptr}).Finish();
  EXPECT_EQ((*counts)[0], 1);
}

TEST(Texture, HalfSizeAveragesEachTwoByTwo) {
  using P = Texture::Pixel;
  struct Case {
    const char* what;
    int w, h;
    std::vector<P> px;
    int hw, hh;
    std::vector<P> half;
  };
  const Case cases[] = {
      {"2 x 2 to its mean, rounded", 2, 2, {P(0), P(255), P(10), P(20)}, 1, 1, {P(71)}},
      {"4 x 2 to 2 x 1", 4, 2, {P(0), P(0), P(100), P(100), P(0), P(0), P(200), P(200)}, 2, 1, {P(0), P(150)}},
      {"an odd width leaves the last column out", 3, 1, {P(10), P(30), P(90)}, 1, 1, {P(20)}},
      {"a single column is its own neighbour", 1, 2, {P(10), P(30)}, 1, 1, {P(20)}},
      {"1 x 1 stays", 1, 1, {P(7)}, 1, 1, {P(7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int hw = 0, hh = 0;
    EXPECT_EQ(Texture::HalfSize(c.px, c.w, c.h, hw, hh), c.half);
    EXPECT_EQ(hw, c.hw);
    EXPECT_EQ(hh, c.hh);
  }
}

TEST(Textures, ProceduralTexturesAreDeterministicAndLookTheirPart) {
  auto a = Textures::Asphalt(64, 7), b = Textures::Asphalt(64, 7), c = Textures::Asphalt(64, 8);
  EXPECT_EQ(a->pixels(), b->pixels());
  EXPECT_NE(a->pixels(), c->pixels());
  // Asphalt is a dark grey, opaque.
  glm::vec4 mean(0.f);
  for (const auto& p : a->pixels()) mean += glm::vec4(p) / 255.f;
  mean /= static_cast<float>(a->pixels().size());
  EXPECT_GT(mean.r, 0.15f);
  EXPECT_LT(mean.r, 0.45f);
  EXPECT_NEAR(mean.r, mean.b, 0.05f);
  EXPECT_FLOAT_EQ(mean.a, 1.f);
  // Painted textures take their colour from the function at each pixel centre; the noise tiles.
  auto painted = Textures::Painted(8, 4, "halves", [](float u, float v) {
    return u < 0.5f ? glm::vec4(1.f, 0.f, 0.f, 1.f) : glm::vec4(0.f, 0.f, 1.f, v);
  });
  EXPECT_EQ(painted->GetPixel(3, 0), Texture::Pixel(255, 0, 0, 255));
  EXPECT_EQ(painted->GetPixel(4, 0).b, 255);
  EXPECT_EQ(painted->GetPixel(4, 0).a, 32) << "v = 1/8 at the first row's centre";
  for (float t : {0.f, 0.3f, 0.77f}) {
    EXPECT_NEAR(Textures::Noise(0.f, t, 8, 3, 5), Textures::Noise(1.f, t, 8, 3, 5), 1e-5f);
    EXPECT_NEAR(Textures::Noise(t, 0.f, 8, 3, 5), Textures::Noise(t, 1.f, 8, 3, 5), 1e-5f);
  }
  // The sky is bright blue above and the colour given for the ground below.
  // Painted later, from colours the caller no longer holds.
  auto sky = Textures::SkyGradient({0, 0, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, 64);
  EXPECT_FALSE(sky->painted());
  EXPECT_GT(sky->GetPixel(0, 63).b, 240);
  EXPECT_LT(sky->GetPixel(0, 63).r, 40);
  EXPECT_EQ(sky->GetPixel(0, 0).r, 51);
}

}  // namespace
