// The garage camera: its station order and wrap, the glide's length and landing, one glide at a
// time, and the requests that must not crash or stall (no stations, a station number, a paused
// clock).
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/menu/GarageCamera.h"
#include "support/TestWorld.h"

namespace {

using game::GarageCamera;

// Station 0 is home. The other two lie 10 units away on different axes, so x shows progress toward
// station 1 and z toward station 2.
const std::vector<glm::vec3> kStations = {{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}};

// Owns the preference store the camera writes to, so the store has to be bound before the camera's
// first frame. The destructor unbinds it while the store still exists, because members are
// destroyed after the destructor body.
struct CameraWorld {
  std::unique_ptr<engine::Store> store = engine::Store::InMemory();
  testsupport::TestWorld w{0.01f};
  GarageCamera* cam = nullptr;

  explicit CameraWorld(std::vector<glm::vec3> stations = kStations, float speed = 1.f) {
    engine::Prefs::Bind(store.get());
    auto* o = w->CreateGameObject("MainCamera");
    cam = o->AddComponent<GarageCamera>();
    cam->camPosition = std::move(stations);
    cam->cameraMoveSpeed = speed;
    // The stations and speed are in place before this first frame, so the camera starts with its
    // final settings.
    w.Frames(1);
  }
  ~CameraWorld() { engine::Prefs::Bind(nullptr); }
  glm::vec3 at() const { return cam->transform()->position(); }
};

TEST(GarageCamera, NextTargetVisitsEachStationAndWrapsHome) {
  struct Case {
    size_t stations;
    std::vector<int> visits;
  };
  // Each list holds the station expected after each successive call. With three stations the
  // fourth call is back at 1; with a single station the next one is always 0.
  const Case cases[] = {{3, {1, 2, 0, 1}}, {2, {1, 0, 1}}, {1, {0, 0}}};
  for (const Case& c : cases) {
    CameraWorld cw(std::vector<glm::vec3>(kStations.begin(), kStations.begin() + static_cast<long>(c.stations)));
    for (int expected : c.visits) {
      cw.cam->NextTarget();
      // The target number changes as soon as the call returns, before the camera has arrived.
      EXPECT_EQ(cw.cam->targetPosition, expected) << c.stations << " stations";
      // A glide at speed 1 takes one second; the extra 0.1 s leaves room for the frame it lands
      // on.
      cw.w.Seconds(1.1);
      EXPECT_EQ(cw.at(), kStations[static_cast<size_t>(expected)]) << c.stations << " stations";
    }
  }
}

TEST(GarageCamera, GlideLastsOneOverItsSpeedAndLandsExactlyOnTheStation) {
  struct Case {
    float speed;
    double seconds;
  };
  // The duration is 1 / speed, so speed 2 takes 0.5 s and speed 0.5 takes 2 s over the same path.
  for (const Case c : {Case{1.f, 1.0}, Case{2.f, 0.5}, Case{0.5f, 2.0}}) {
    CameraWorld cw(kStations, c.speed);
    cw.cam->NextTarget();
    cw.w.Seconds(c.seconds * 0.5);
    // Linear in time: half way at half the time, within two frames (the glide's first step is
    // taken when it is asked for, and the clock may step once past the half).
    EXPECT_NEAR(cw.at().x, 5.f, 2.f * 10.f * c.speed * cw.w.dt() + 0.01f) << "speed " << c.speed;
    EXPECT_TRUE(cw.cam->gliding());
    // Two spare frames of 0.01 s absorb rounding in the step count; after that the position must
    // equal the station exactly.
    cw.w.Seconds(c.seconds * 0.5 + 0.02);
    EXPECT_FALSE(cw.cam->gliding()) << "speed " << c.speed;
    EXPECT_EQ(cw.at(), kStations[1]) << "speed " << c.speed;
  }
}

TEST(GarageCamera, ANewGlideReplacesTheOneUnderWay) {
  CameraWorld cw;
  cw.cam->GoTarget(1);
  cw.w.Seconds(0.5);  // half way to (10, 0, 0)
  // The second glide must start here, so the path below is measured from this point and not from a
  // station.
  const glm::vec3 from = cw.at();
  cw.cam->GoTarget(2);
  // From here on only the second glide moves the camera: straight from where it was to
  // (0, 0, 10), its x falling steadily, never pulled on toward station 1.
  float lastX = from.x;
  for (int i = 0; i < 100; ++i) {
    cw.w.Frames(1);
    EXPECT_LE(cw.at().x, lastX + 1e-4f);
    // The share of the second glide already covered, taken from x. As z moves linearly over the
    // same time, it must match: starting at x = 5, an x of 2 gives 0.6 and so z = 6. A leftover
    // pull from the first glide would break this relation.
    const float done = (from.x - cw.at().x) / from.x;
    EXPECT_NEAR(cw.at().z, 10.f * done, 1e-3f);
    lastX = cw.at().x;
  }
  cw.w.Seconds(0.1);
  EXPECT_EQ(cw.at(), kStations[2]);
  EXPECT_EQ(cw.cam->targetPosition, 2);
}

TEST(GarageCamera, GoTargetGoesToTheNumberItIsGivenAndRefusesOthers) {
  CameraWorld cw;
  cw.cam->GoTarget(2);
  EXPECT_EQ(cw.cam->targetPosition, 2);
  cw.w.Seconds(1.1);
  EXPECT_EQ(cw.at(), kStations[2]);
  // Covers a negative number, the first index past the end of three stations, and one far beyond
  // it. The earlier target stays and no glide starts.
  for (int bad : {-1, 3, 100}) {
    cw.cam->GoTarget(bad);
    EXPECT_EQ(cw.cam->targetPosition, 2) << bad;
    EXPECT_FALSE(cw.cam->gliding()) << bad;
  }
}

TEST(GarageCamera, DeActivateTargetReturnsHomeFromStationOneOnly) {
  CameraWorld cw;
  cw.cam->GoTarget(2);
  cw.w.Seconds(1.1);
  // The camera is at station 2 here, so the call must leave both target and position alone.
  cw.cam->DeActivateTarget();
  EXPECT_EQ(cw.cam->targetPosition, 2);
  EXPECT_FALSE(cw.cam->gliding());
  cw.cam->GoTarget(1);
  cw.w.Seconds(1.1);
  cw.cam->DeActivateTarget();
  cw.w.Seconds(1.1);
  EXPECT_EQ(cw.cam->targetPosition, 0);
  EXPECT_EQ(cw.at(), kStations[0]);
}

TEST(GarageCamera, WithoutStationsEveryRequestDoesNothing) {
  CameraWorld cw(std::vector<glm::vec3>{});
  cw.cam->NextTarget();
  // Station 0 is normally valid, but with an empty list even that index is out of range.
  cw.cam->GoTarget(0);
  cw.cam->DeActivateTarget();
  cw.w.Frames(3);
  EXPECT_FALSE(cw.cam->gliding());
  EXPECT_EQ(cw.cam->targetPosition, 0);
}

TEST(GarageCamera, GlidesWhileTheGameClockIsStopped) {
  CameraWorld cw;
  cw.w->time().timeScale = 0.f;  // as a paused level leaves it
  cw.cam->GoTarget(1);
  // 110 frames of 0.01 s are 1.1 s of unscaled time, enough for the one-second glide even though
  // scaled time stands still.
  cw.w.Frames(110);
  EXPECT_EQ(cw.at(), kStations[1]);
}

TEST(GarageCamera, StoresItsGarageClassAndShowsOnlyThatClassesPanelAndSpawnPoint) {
  for (game::VehicleType type : {game::VehicleType::Car, game::VehicleType::Bus, game::VehicleType::Truck}) {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    engine::Prefs::Bind(store.get());
    testsupport::TestWorld w;
    auto* cam = w->CreateGameObject("MainCamera")->AddComponent<GarageCamera>();
    cam->vehicleType = type;
    // Slot c belongs to the vehicle type with that numeric value, so the order of the enumeration
    // decides which menu and spawn point stay active.
    for (size_t c = 0; c < 3; ++c) {
      cam->menus[c] = w->CreateGameObject("Menu" + std::to_string(c));
      cam->spawnPoints[c] = w->CreateGameObject("Spawn" + std::to_string(c));
    }
    w.Frames(1);
    EXPECT_EQ(engine::Prefs::GetString("gamemode"), GarageCamera::GameMode(type));
    for (size_t c = 0; c < 3; ++c) {
      const bool mine = c == static_cast<size_t>(type);
      EXPECT_EQ(cam->menus[c]->activeSelf(), mine) << GarageCamera::GameMode(type) << " " << c;
      EXPECT_EQ(cam->spawnPoints[c]->activeSelf(), mine) << GarageCamera::GameMode(type) << " " << c;
    }
    // The store is destroyed when this pass of the loop ends, so the binding must be dropped
    // first.
    engine::Prefs::Bind(nullptr);
  }
}

TEST(GarageCamera, FacesItsTargetAndTheNKeyMovesOnOnlyWithOne) {
  CameraWorld cw;
  engine::InputSystem input;
  cw.w->AddSystem(&input);
  input.SetKey("n", true);
  cw.w.Frames(1);
  // The release gets a frame of its own so that the later press counts as a new one.
  input.SetKey("n", false);
  cw.w.Frames(1);
  EXPECT_EQ(cw.cam->targetPosition, 0) << "no target: the key is not heard";

  auto* aim = cw.w->CreateGameObject("LookAt");
  aim->transform()->setPosition({0.f, 0.f, -5.f});
  // From here the camera both turns toward this object and hears the key.
  cw.cam->SetTarget(aim);
  input.SetKey("n", true);
  cw.w.Frames(1);
  input.SetKey("n", false);
  EXPECT_EQ(cw.cam->targetPosition, 1);
  cw.w.Seconds(1.2);
  const glm::vec3 forward = cw.cam->transform()->forward();
  const glm::vec3 want = glm::normalize(aim->transform()->position() - cw.at());
  // The dot product of two unit vectors is 1 when they point the same way. From station 1 at (10,
  // 0, 0) to the aim at (0, 0, -5) that direction is about (-0.894, 0, -0.447).
  EXPECT_NEAR(glm::dot(forward, want), 1.f, 1e-4f);
  // The input system is declared after the world and so is destroyed before it; removing it keeps
  // the world from holding a dangling pointer.
  cw.w->RemoveSystem(&input);
}

}  // namespace
