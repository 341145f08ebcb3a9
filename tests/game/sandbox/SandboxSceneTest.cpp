// The yard: what scripts find by name, what the camera sees, and vehicles that stay parked.
#include <cmath>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "SandboxFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/state/Keys.h"

using sandboxtest::SandboxFixture;

namespace {

class SandboxScene : public SandboxFixture {};

// The trailer is not listed, since it is found by its tag and not by a name. Tests that need it
// add it to their roots; the head lamp count leaves it out.
const char* const kVehicles[] = {"ParkedCar", "ParkedBus", "ParkedTruck"};

TEST_F(SandboxScene, ScriptsFindEveryControlAndSourceByName) {
  Load();
  // The check is a plain function pointer, which lambdas without captures convert to, so one table
  // can ask for a different component type in each row.
  struct Case {
    const char* name;
    bool (*has)(engine::GameObject*);
  };
  const Case cases[] = {
      {"SandboxPage", [](engine::GameObject* o) { return o->GetComponent<game::PageTween>() != nullptr; }},
      {"SandboxButton", [](engine::GameObject* o) { return o->GetComponent<engine::Button>() != nullptr; }},
      {"ShowButton", [](engine::GameObject* o) { return o->GetComponent<engine::Button>() != nullptr; }},
      {"HideButton", [](engine::GameObject* o) { return o->GetComponent<engine::Button>() != nullptr; }},
      {"SandboxToggle", [](engine::GameObject* o) { return o->GetComponent<engine::Toggle>() != nullptr; }},
      {"NightToggle", [](engine::GameObject* o) { return o->GetComponent<engine::Toggle>() != nullptr; }},
      {"SandboxSlider", [](engine::GameObject* o) { return o->GetComponent<engine::Slider>() != nullptr; }},
      {"SandboxText", [](engine::GameObject* o) { return o->GetComponent<engine::Text>() != nullptr; }},
      {"SandboxSliderLabel", [](engine::GameObject* o) { return o->GetComponent<engine::Text>() != nullptr; }},
      {"SandboxImage", [](engine::GameObject* o) { return o->GetComponent<engine::Image>() != nullptr; }},
      {"MenuMusic", [](engine::GameObject* o) { return o->GetComponent<engine::AudioSource>() != nullptr; }},
      {"ClickSound", [](engine::GameObject* o) { return o->GetComponent<engine::AudioSource>() != nullptr; }},
      {"SoundManager", [](engine::GameObject* o) { return o->GetComponent<game::SoundManager>() != nullptr; }},
  };
  for (const Case& c : cases) {
    auto* o = Named(c.name);
    // Stops before the check below would use a null object. Named also finds inactive objects,
    // which SandboxImage needs, as it is still inactive right after loading.
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(c.has(o)) << c.name;
  }
  ASSERT_NE(tw->FindWithTag("MainCamera"), nullptr);
  EXPECT_NE(tw->FindWithTag("MainCamera")->GetComponent<engine::Camera>(), nullptr);
  EXPECT_NE(tw->FindWithTag("Trailer"), nullptr) << "the truck comes with its trailer";
}

// Every drawn part of every vehicle lies inside the screen, clear of the page on the right.
TEST_F(SandboxScene, CameraFramesAllThreeVehiclesLeftOfThePage) {
  Load();
  tw.Frames(2);
  auto* cam = engine::Camera::main(tw.world());
  ASSERT_NE(cam, nullptr);
  std::vector<engine::GameObject*> roots;
  for (const char* n : kVehicles) roots.push_back(Named(n));
  roots.push_back(tw->FindWithTag("Trailer"));
  for (auto* root : roots) {
    ASSERT_NE(root, nullptr);
    const auto parts = root->GetComponentsInChildren<engine::MeshRenderer>();
    // Without any part the loop below would check nothing and pass.
    ASSERT_FALSE(parts.empty()) << root->name();
    for (auto* r : parts) {
      const engine::Bounds b = r->bounds();
      for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on x, y and z, so 0 to 7 visits each corner of
        // the box once: i = 5 (binary 101) gives +x, -y, +z.
        const glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec3 s = cam->WorldToScreenPoint(corner);
        // Depth comes first: a point behind the camera can still project to x and y values that
        // look as if they were on the screen.
        EXPECT_GT(s.z, 0.f) << root->name() << "/" << r->name();
        EXPECT_GE(s.x, 0.f) << root->name() << "/" << r->name();
        // The screen is 1280 wide, so this leaves the right-hand 420 pixels to the page.
        EXPECT_LE(s.x, 860.f) << root->name() << "/" << r->name() << " would be under the page";
        EXPECT_GE(s.y, 0.f) << root->name() << "/" << r->name();
        EXPECT_LE(s.y, 720.f) << root->name() << "/" << r->name();
      }
    }
  }
}

// Kinematic bodies with the controls off: three seconds of physics move nothing, and the
// wheels stand on the asphalt instead of floating or sinking.
TEST_F(SandboxScene, VehiclesStayParkedWithTheirWheelsOnTheGround) {
  Load();
  std::vector<engine::GameObject*> roots;
  for (const char* n : kVehicles) roots.push_back(Named(n));
  roots.push_back(tw->FindWithTag("Trailer"));
  // Kept in the same order as roots, so that index i means the same vehicle in both.
  std::vector<glm::vec3> before;
  for (auto* r : roots) {
    ASSERT_NE(r, nullptr);
    before.push_back(r->transform()->position());
  }
  tw.Seconds(3.0);
  for (size_t i = 0; i < roots.size(); ++i) {
    EXPECT_LT(glm::distance(roots[i]->transform()->position(), before[i]), 0.01f) << roots[i]->name();
    // An up vector with y = 0.999 leans by about 2.6 degrees, so this catches a tilt that the
    // distance check could miss.
    EXPECT_GT(roots[i]->transform()->up().y, 0.999f) << roots[i]->name() << " tipped";
    int wheels = 0;
    for (auto* r : roots[i]->GetComponentsInChildren<engine::MeshRenderer>()) {
      // rfind with position 0 can match only at the start, so this is a prefix test: numbered or
      // otherwise extended names still count.
      if (r->name().rfind("WheelMesh", 0) != 0) continue;
      ++wheels;
      // The ground is at y = 0, so the lowest point of each wheel may be at most 4 cm above or
      // below it.
      EXPECT_NEAR(r->bounds().min().y, 0.f, 0.04f) << roots[i]->name() << "/" << r->name();
    }
    // Guards the loop above: if the wheel meshes were renamed, it would skip them all and prove
    // nothing.
    EXPECT_GE(wheels, 4) << roots[i]->name();
  }
  EXPECT_FALSE(Playing("ParkedCar")) << "parked engines are off";
}

// A data folder without vehicles leaves the yard without them, says so, and the page (from
// the folder's ui/) still works.
TEST_F(SandboxScene, MissingVehicleDataIsLoggedAndTheRestStillWorks) {
  namespace fs = std::filesystem;
  // The process id keeps test programs that run at the same time out of each other's folder; the
  // remove_all below clears what an earlier process with the same id may have left.
  const fs::path data = fs::temp_directory_path() / ("baymark-novehicles-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  fs::copy(fs::path(BAYMARK_SOURCE_DATA_DIR) / "ui", data / "ui", fs::copy_options::recursive);
  // Its destructor removes the folder also when an ASSERT below returns early.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{data};
  Load(data);
  // Asks the world directly, because Named would report a failure for the very absence expected
  // here.
  for (const char* n : kVehicles) EXPECT_EQ(tw->FindIncludingInactive(n), nullptr) << n;
  EXPECT_FALSE(engine::Log::CapturedErrors().empty());
  tw.Seconds(1.5);
  std::string why;
  ASSERT_TRUE(ui.Click(Named("SandboxButton"), &why)) << why;
  EXPECT_EQ(Get<engine::Text>("SandboxText")->text(), "Clicks: 1");
  Tap("n");
  EXPECT_TRUE(render.night());
}

// The stored night mode of the levels lights the vehicles' lamps at their start; the sandbox
// starts by day whatever it holds, and its own switch drives them from then on.
TEST_F(SandboxScene, DayAndNightSwitchSkySunLampsAndHeadLamps) {
  // Must be stored before Load, so that the vehicles find night mode set when they start. The
  // check at the start then shows that the sandbox overrules it: no head lamps, and a day sky.
  engine::Prefs::SetInt(game::Keys::kNightMode, game::Keys::kYes);
  Load();
  tw.Frames(2);
  auto* sun = Get<engine::Light>("Sun");
  ASSERT_NE(sun, nullptr);
  // Counts vehicles whose NightLights object is itself active. One without such an object counts
  // as dark, so a result of 3 also proves that all three have it.
  auto nightLightsOn = [&] {
    int on = 0;
    for (const char* n : kVehicles) {
      auto* lights = Named(n)->transform()->Find("NightLights");
      if (lights && lights->gameObject()->activeSelf()) ++on;
    }
    return on;
  };
  struct State {
    bool night;
    bool lampsActive;
    int headLamps;
  };
  // Compares everything that follows the switch, so that no way of switching can leave one part
  // behind: renderer, toggle, four yard lamps, head lamps and sun. The text in how names the step
  // that failed.
  auto check = [&](const State& s, const char* how) {
    EXPECT_EQ(render.night(), s.night) << how;
    EXPECT_EQ(Get<engine::Toggle>("NightToggle")->isOn(), s.night) << how;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(Named("LampLight" + std::to_string(i))->activeSelf(), s.lampsActive) << how << " lamp " << i;
    }
    EXPECT_EQ(nightLightsOn(), s.headLamps) << how;
    if (s.night) {
      EXPECT_LT(sun->intensity(), 0.2f) << how;
    } else {
      EXPECT_FLOAT_EQ(sun->intensity(), 1.f) << how;
    }
  };
  check({false, false, 0}, "at start");
  // Sets the toggle from code, and no frame runs before the check, so the change has to reach
  // every part at once.
  Get<engine::Toggle>("NightToggle")->setIsOn(true);
  check({true, true, 3}, "toggle on");
  Tap("n");
  check({false, false, 0}, "key N");
  Tap("n");
  check({true, true, 3}, "key N again");
  tw.Seconds(1.5);  // the page has slid in: the toggle is on the screen to be tapped
  std::string why;
  ASSERT_TRUE(ui.Click(Named("NightToggle"), &why)) << why;
  check({false, false, 0}, "clicked off");
  EXPECT_TRUE(engine::Log::Contains("Sandbox: night"));
  EXPECT_TRUE(engine::Log::Contains("Sandbox: day"));
}

TEST_F(SandboxScene, KeyQStepsThroughTheQualityLevelsAndWraps) {
  Load();
  tw.Frames(1);
  auto* hint = Get<engine::Text>("SandboxHint");
  EXPECT_NE(hint->text().find("(Fastest)"), std::string::npos) << hint->text();
  // The scene starts at level 0, so five taps climb to 5 and the sixth has to wrap to 0.
  for (int expected : {1, 2, 3, 4, 5, 0}) {
    Tap("q");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), expected);
    EXPECT_EQ(render.quality(), expected) << "the renderer follows";
    const std::string name = engine::QualitySettings::names()[static_cast<size_t>(expected)];
    // The brackets are part of the search, so a level's name cannot match merely as a piece of a
    // longer one.
    EXPECT_NE(hint->text().find("(" + name + ")"), std::string::npos) << hint->text();
  }
}

}  // namespace
