/*
 * Checks how the camera manager collects five camera slots by tag and moves between them, with one
 * camera enabled at a time. The fixture builds a world with a main camera and a sound manager; a
 * test adds the vehicle and manager it needs, then lets 0.15 s pass, because the vehicle cameras
 * are looked up 0.1 s after start. NextCam then moves on to the next filled slot, and the tests
 * read CameraID, the enabled flags and the click's play position to see what the press did.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/camera/CameraManager.h"
#include "game/camera/VehicleCameraRig.h"
#include "game/menu/SoundManager.h"
#include "support/TestWorld.h"

using engine::Camera;
using game::CameraManager;

namespace {

// 5000 samples at 1000 per second make a five-second click in one channel, so it is still sounding
// when the next press comes a few frames later.
engine::AudioClipPtr LongClick() {
  auto c = std::make_shared<engine::AudioClip>();
  c->sampleRate = 1000;
  c->samples.assign(5000, 0.1f);
  return c;
}

// A level's camera set: the scene's main camera, a vehicle tagged "Player" with the four
// vehicle cameras, the manager and a sound manager whose click we listen to.
class Cameras : public ::testing::Test {
 protected:
  Cameras() : audio_(engine::AudioBackend::GameClock) {
    // A Sound value of 0 left in the preferences by another test would mute the click these tests
    // listen for.
    engine::Prefs::DeleteAll();
    w_->AddSystem(&audio_);
    auto* sound = w_->CreateGameObject("SoundManager");
    sm_ = sound->AddComponent<game::SoundManager>();
    auto* click = w_->CreateGameObject("Snap", sound->transform())->AddComponent<engine::AudioSource>();
    click->playOnAwake = false;
    click->clip = LongClick();
    sm_->SnapCamera = click;

    auto* mainObject = w_->CreateGameObject("Main Camera");
    mainObject->setTag("MainCamera");
    main_ = mainObject->AddComponent<Camera>();
  }
  ~Cameras() override { engine::Prefs::DeleteAll(); }

  engine::GameObject* Vehicle(bool withCameras = true) {
    auto* v = w_->CreateGameObject("Car");
    v->setTag("Player");
    if (withCameras) game::VehicleCameraRig::Mount(*v, game::VehicleCameraRig::PlacementFor({1.8f, 1.45f, 4.3f}, 0.12f));
    return v;
  }
  CameraManager* Manager(int cameraId = 0) {
    auto* m = w_->CreateGameObject("CameraManager")->AddComponent<CameraManager>();
    // Set before the world runs a frame, so start-up already sees the chosen slot.
    m->CameraID = cameraId;
    return m;
  }
  // Slot of the one enabled camera, or -1 when none or several are enabled.
  static int OnlyEnabled(const CameraManager& m) {
    int found = -1;
    for (int i = 0; i < CameraManager::kSlots; ++i) {
      const Camera* c = m.Cams[static_cast<size_t>(i)].get();
      if (!c || !c->enabled()) continue;
      if (found >= 0) return -1;
      found = i;
    }
    return found;
  }
  engine::AudioSource* click() { return sm_->SnapCamera.get(); }

  // Declared before w_, so the world, which was handed a pointer to it, is destroyed first.
  engine::AudioSystem audio_;
  testsupport::TestWorld w_;
  game::SoundManager* sm_ = nullptr;
  Camera* main_ = nullptr;
};

TEST_F(Cameras, StartFillsTheSlotsByTagAndShowsOnlyTheChosenOne) {
  auto* vehicle = Vehicle();
  auto* m = Manager();
  w_.Frames(1);
  EXPECT_EQ(m->Cams[0].get(), main_) << "the main camera is taken at once";
  EXPECT_FALSE(m->Cams[1]) << "the vehicle cameras only after 0.1 s";
  w_.Seconds(0.15);
  const char* tags[] = {"MainCamera", "Camera1", "Camera2", "Camera3", "Camera4"};
  for (int i = 0; i < CameraManager::kSlots; ++i) {
    ASSERT_TRUE(m->Cams[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(m->Cams[static_cast<size_t>(i)]->tag(), tags[i]);
    if (i > 0) {
      EXPECT_TRUE(m->Cams[static_cast<size_t>(i)]->transform()->IsChildOf(vehicle->transform()));
    }
  }
  EXPECT_EQ(OnlyEnabled(*m), 0);
  EXPECT_FALSE(click()->isPlaying()) << "start-up makes no click";
}

TEST_F(Cameras, FivePressesVisitEverySlotAndComeBackWithOneClickEach) {
  Vehicle();
  auto* m = Manager();
  w_.Seconds(0.15);
  const int expected[] = {1, 2, 3, 4, 0};
  for (int slot : expected) {
    // Lets the previous click move on from 0, so that the zero position after the press shows a
    // restart. Before the first press, the one to slot 1, nothing has sounded.
    w_.Frames(3);
    const float before = click()->time();
    m->NextCam();
    EXPECT_EQ(m->CameraID, slot);
    EXPECT_EQ(OnlyEnabled(*m), slot);
    EXPECT_TRUE(click()->isPlaying());
    EXPECT_EQ(click()->time(), 0.f) << "the click starts over on every press";
    if (slot != 1) {
      EXPECT_GT(before, 0.f) << "the previous click was sounding";
    }
  }
}

TEST_F(Cameras, ChosenStartCameraIsShownAndTheNextPressWrapsToTheMainCamera) {
  Vehicle();
  auto* m = Manager(4);
  w_.Seconds(0.15);
  EXPECT_EQ(OnlyEnabled(*m), 4);
  EXPECT_EQ(m->Cams[4]->tag(), "Camera4");
  m->NextCam();
  EXPECT_EQ(m->CameraID, 0);
  EXPECT_EQ(OnlyEnabled(*m), 0);
}

TEST_F(Cameras, PressesAreSilentWhileSoundIsOff) {
  engine::Prefs::SetInt("Sound", 0);
  Vehicle();
  auto* m = Manager();
  w_.Seconds(0.15);
  m->NextCam();
  EXPECT_EQ(OnlyEnabled(*m), 1);
  EXPECT_FALSE(click()->isPlaying());
}

TEST_F(Cameras, PressWithoutSoundManagerStillSwitches) {
  Vehicle();
  auto* m = Manager();
  // Once this takes effect sm_ points at a destroyed component, so click() must not be called in
  // this test.
  w_->Destroy(sm_->gameObject());
  w_.Seconds(0.15);
  m->NextCam();
  EXPECT_EQ(OnlyEnabled(*m), 1);
}

TEST_F(Cameras, MissingVehicleCamerasAreLoggedAndSkippedInsteadOfShowingNothing) {
  Vehicle();
  // A vehicle without its top view and orbit cameras.
  for (const char* tag : {"Camera2", "Camera4"}) w_->Destroy(w_->FindWithTag(tag));
  // Asks to start on slot 4, one of the two just emptied, to force the fallback.
  auto* m = Manager(4);
  w_.Seconds(0.15);
  EXPECT_TRUE(engine::Log::Contains("Please add top view camera to car"));
  EXPECT_TRUE(engine::Log::Contains("Please add orbit view camera to car"));
  EXPECT_FALSE(engine::Log::Contains("Please add dashboard camera to car"));
  EXPECT_FALSE(engine::Log::Contains("Please add front view camera to car"));
  EXPECT_EQ(OnlyEnabled(*m), 0) << "an empty start slot falls back to the main camera";
  EXPECT_EQ(m->CameraID, 0);

  // From slot 0 the presses go to 1, over the empty 2 to 3, over the empty 4 back to 0, then to 1
  // again.
  const int expected[] = {1, 3, 0, 1};
  for (int slot : expected) {
    m->NextCam();
    EXPECT_EQ(m->CameraID, slot);
    EXPECT_EQ(OnlyEnabled(*m), slot);
  }
}

TEST_F(Cameras, NoVehicleAndNoMainCameraLeavesAllSlotsEmptyWithoutHarm) {
  w_->Destroy(main_->gameObject());
  // Lets the main camera's destruction finish before the manager looks for it.
  w_.Frames(1);
  auto* m = Manager();
  w_.Seconds(0.15);
  EXPECT_TRUE(engine::Log::Contains("Please add dashboard camera to car"));
  EXPECT_TRUE(engine::Log::Contains("main camera"));
  // With every slot empty, the search for a filled one must still end. The -1 below then means
  // that none is enabled.
  m->NextCam();
  m->NextCam();
  EXPECT_EQ(OnlyEnabled(*m), -1);
}

TEST_F(Cameras, ACameraDestroyedWithItsVehicleLeavesItsSlotEmpty) {
  auto* vehicle = Vehicle();
  auto* m = Manager();
  w_.Seconds(0.15);
  m->NextCam();
  ASSERT_EQ(OnlyEnabled(*m), 1);
  w_->Destroy(vehicle);
  w_.Frames(1);
  // From slot 1 the search passes the emptied 2, 3 and 4 and wraps to 0, whose camera the first
  // press had switched off.
  m->NextCam();
  EXPECT_EQ(m->CameraID, 0) << "the vehicle slots are gone, so the press lands on the main camera";
  EXPECT_TRUE(main_->enabled());
}

// The driver's cabin is drawn from the seat only: seen from outside it would poke through
// the body's glass.
TEST_F(Cameras, TheCabinIsDrawnOnlyWhileTheDashboardViewShows) {
  Vehicle();
  auto* m = Manager();
  w_.Seconds(0.15);
  auto* cabin = w_->Find("Dashboard");
  ASSERT_NE(cabin, nullptr);
  auto* mesh = cabin->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  auto* wheelObject = w_->FindIncludingInactive("CabinWheel");
  ASSERT_NE(wheelObject, nullptr);
  auto* wheel = wheelObject->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(wheel, nullptr);
  // Six presses, one more than there are slots, so the cabin is also seen to come back when the
  // cycle returns to slot 1.
  const bool drawn[] = {true, false, false, false, false, true};  // slots 1, 2, 3, 4, 0, 1
  EXPECT_FALSE(mesh->enabled()) << "not from the follow camera";
  for (bool expected : drawn) {
    m->NextCam();
    w_.Frames(1);
    EXPECT_EQ(mesh->enabled(), expected) << "camera " << m->CameraID;
    EXPECT_EQ(wheel->enabled(), expected) << "the wheel with it, camera " << m->CameraID;
  }
}

}  // namespace
