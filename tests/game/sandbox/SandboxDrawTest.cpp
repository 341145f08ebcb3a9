// The sandbox drawn through a real OpenGL context (SDL's offscreen driver): the vehicles show
// their paint by day, the page covers its corner only while shown, and the night is dark but
// for the lamps. Skipped where no context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "BuildInfo.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/sandbox/SandboxController.h"
#include "game/scenes/Scenes.h"

namespace {

// The screen, window, UI and pixel readback all share this size, so a screen coordinate is also a
// pixel index.
constexpr int kW = 1280;
constexpr int kH = 720;

// Brightness with the Rec. 709 weights, on the same 0 to 255 scale as the channels: pure green
// gives about 182, pure blue about 18.
float Luma(glm::u8vec4 p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

// Builds the whole drawing stack for each test and loads the sandbox into it. Creation goes from
// window to renderer to UI to world, since each later part holds a pointer to an earlier one;
// teardown runs the other way.
class SandboxDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment, so the tests can be run
    // on another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Prefs::DeleteAll();
    engine::QualitySettings::Reset();
    engine::Screen::Reset();
    engine::Screen::SetResolution(kW, kH, false);
    engine::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    window_ = engine::Window::Create(o);
    // A skip returns from SetUp at once and the test body is not run, but TearDown still is; it
    // then resets pointers that are still null, which does nothing.
    if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    render_ = std::make_unique<engine::RenderSystem>(engine::RenderBackend::OpenGL, window_.get());
    if (render_->backend() != engine::RenderBackend::OpenGL) GTEST_SKIP() << "OpenGL back-end did not start";
    engine::QualitySettings::SetQualityLevel(3);  // full resolution, shadows: pixels map 1:1
    ui_ = std::make_unique<engine::UISystem>(&render_->overlay());
    ui_->setScreenSize({kW, kH});
    world_ = std::make_unique<engine::World>();
    // The systems are added before the scene is loaded, so its objects find them in place. The
    // world gets plain pointers; the fixture keeps ownership.
    for (engine::System* s : std::initializer_list<engine::System*>{&input_, ui_.get(), &tweens_, render_.get()}) {
      world_->AddSystem(s);
    }
    game::RegisterScenes(*world_, BAYMARK_SOURCE_DATA_DIR);
    world_->LoadSceneNow("Sandbox");
  }
  void TearDown() override {
    // The world goes first because it points to the systems, then the UI, which draws into the
    // renderer's overlay, then the renderer, which uses the window.
    world_.reset();
    ui_.reset();
    render_.reset();
    window_.reset();
    engine::QualitySettings::Reset();
    engine::Screen::Reset();
    engine::Prefs::DeleteAll();
    // Volume, like the prefs, screen and quality settings, is shared by the whole process and must
    // not carry over into other tests.
    engine::AudioListener::setVolume(1.f);
  }

  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest whole frame: 1.5 s gives 90 steps and 0.1 s gives 6.
    for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) world_->Step(1.f / 60.f);
  }
  std::vector<glm::u8vec4> Frame() {
    std::vector<glm::u8vec4> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render_->ReadPixels(px, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return px;
  }
  static glm::u8vec4 At(const std::vector<glm::u8vec4>& px, int x, int yFromTop) {
    // After a failed or wrongly sized readback this returns an empty pixel instead of reading out
    // of range; Frame has already reported the failure.
    if (px.size() != static_cast<size_t>(kW * kH)) return {};
    return px[static_cast<size_t>(yFromTop) * kW + static_cast<size_t>(x)];
  }
  // The pixel where a world point lands.
  glm::u8vec4 Seen(const std::vector<glm::u8vec4>& px, const glm::vec3& world) {
    const glm::vec3 s = engine::Camera::main(*world_)->WorldToScreenPoint(world);
    // Screen points count y from the bottom while At counts rows from the top, so y = 0 becomes
    // row 719.
    return At(px, static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
  }
  // A point low on the side of a vehicle's painted body that faces the camera (its -X side,
  // the vehicles being turned to face -Z), below the windows and between the wheels.
  glm::vec3 LowOnBody(const char* vehicle, const char* part) {
    auto* root = world_->FindIncludingInactive(vehicle);
    EXPECT_NE(root, nullptr) << vehicle;
    if (!root) return glm::vec3(0.f);
    auto* t = root->transform()->Find(part);
    EXPECT_NE(t, nullptr) << vehicle << "/" << part;
    if (!t) return glm::vec3(0.f);
    const engine::Bounds b = t->gameObject()->GetComponent<engine::MeshRenderer>()->bounds();
    // The smallest x is the side facing the camera, a quarter of the height up from the bottom is
    // below the windows, and the middle in z is between the wheels.
    return {b.min().x, b.min().y + b.size().y * 0.25f, b.center.z};
  }
  float MeanLumaLeftOfPage(const std::vector<glm::u8vec4>& px) {
    double sum = 0.0;
    int n = 0;
    // Samples every fourth pixel both ways, 180 rows of 213 columns, and stops at x = 850 to leave
    // the page out, since its brightness would blur the difference between day and night.
    for (int y = 0; y < kH; y += 4) {
      for (int x = 0; x < 850; x += 4, ++n) sum += Luma(At(px, x, y));
    }
    return static_cast<float>(sum / n);
  }

  engine::InputSystem input_;
  engine::Tweens tweens_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<engine::UISystem> ui_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(SandboxDraw, ByDayEachVehicleShowsItsPaint) {
  Seconds(1.5f);
  const auto px = Frame();
  const auto car = Seen(px, LowOnBody("ParkedCar", "Body"));
  EXPECT_GT(car.r, 120);
  // Comparing channels tests the hue: a grey or white body could be bright enough in red but would
  // fail here.
  EXPECT_GT(car.r, 2 * car.g) << "red car";
  EXPECT_GT(car.r, 2 * car.b);
  const auto bus = Seen(px, LowOnBody("ParkedBus", "Body"));
  EXPECT_GT(bus.r, 120);
  EXPECT_GT(bus.g, 100);
  // Yellow needs red and green both strong with blue under half of green; white would pass the
  // first two checks and fail this one.
  EXPECT_LT(bus.b, bus.g / 2) << "yellow bus";
  const auto truck = Seen(px, LowOnBody("ParkedTruck", "Body/Cab"));
  EXPECT_GT(truck.b, 90);
  EXPECT_GT(truck.b, truck.r + 40) << "blue cab";
}

// A spot on the page's right margin, where no control sits.
TEST_F(SandboxDraw, PageCoversItsCornerOnlyWhileShown) {
  const int x = 1240, y = 360;
  // A single step draws the yard before the page has come in, which gives the reference for the
  // last check.
  world_->Step(1.f / 60.f);
  const auto before = At(Frame(), x, y);
  Seconds(1.5f);
  const auto shown = At(Frame(), x, y);
  EXPECT_LT(shown.r, 50);
  EXPECT_LT(shown.g, 60);
  EXPECT_GT(shown.b, shown.r) << "the panel's dark blue";
  world_->FindIncludingInactive("Sandbox")->GetComponent<game::SandboxController>()->HidePage();
  // Showing and hiding both get 1.5 s, so the page is compared at rest and not halfway through its
  // move.
  Seconds(1.5f);
  const auto hidden = At(Frame(), x, y);
  EXPECT_GT(Luma(hidden), Luma(shown) + 40.f) << "the yard is seen again";
  EXPECT_NEAR(Luma(hidden), Luma(before), 6.f) << "as it was before the page came in";
}

TEST_F(SandboxDraw, NightIsDarkButTheLampsLightTheGroundUnderThem) {
  Seconds(1.5f);
  const float day = MeanLumaLeftOfPage(Frame());
  world_->FindIncludingInactive("Sandbox")->GetComponent<game::SandboxController>()->SetNight(true);
  Seconds(0.1f);
  const auto night = Frame();
  const float dark = MeanLumaLeftOfPage(night);
  // Night is judged against this run's own day picture, so no absolute brightness is fixed: a day
  // mean of 100 asks for a night below 50.
  EXPECT_LT(dark, day * 0.5f) << "day " << day << ", night " << dark;
  // The first lamp stands left of the car; its pool is on open ground.
  const auto pool = Seen(night, {-10.f, 0.f, 2.f});
  // The pool must be over twice the night's mean: with a mean of 20 it has to exceed 40, which
  // evenly dimmed ground would not reach.
  EXPECT_GT(Luma(pool), dark * 2.f) << "lamp pool " << Luma(pool) << " against the night's mean " << dark;
}

}  // namespace
