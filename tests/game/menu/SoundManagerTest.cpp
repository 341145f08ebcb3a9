/*
 * Checks that each sound operation of the manager starts its own audio source and no other, and
 * only while the stored setting allows it. One table pairs each operation with its source; the
 * fixture builds the scene from it, and the first test runs it against each stored setting. The
 * other tests check what a repeated call does to a source already playing, which manager the
 * static instance points to, and where the manager's object stands after its first frame. Audio
 * runs on the game clock, so stepped frames alone decide how far a clip has played.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSystem.h"
#include "engine/store/Prefs.h"
#include "game/menu/SoundManager.h"
#include "game/state/GameData.h"
#include "support/TestWorld.h"

using engine::AudioSource;
using game::SoundManager;

namespace {

// A clip of 1000 samples at 1000 per second lasts exactly one second, so 60 frames of the test
// world play it to its end.
engine::AudioClipPtr Second() {
  auto c = std::make_shared<engine::AudioClip>();
  c->sampleRate = 1000;
  c->samples.assign(1000, 0.1f);
  return c;
}

// Pairs a method with the field that holds its source, both as member pointers, so that one loop
// can call the method and look up the source on the same manager.
struct Operation {
  const char* name;
  void (SoundManager::*play)();
  engine::Ref<AudioSource> SoundManager::*source;
};

const Operation kOperations[] = {
    {"OnClick", &SoundManager::OnClick, &SoundManager::ClickSound},
    {"ItemPurchaseClip", &SoundManager::ItemPurchaseClip, &SoundManager::ItemPurchase},
    {"quickTransClip", &SoundManager::quickTransClip, &SoundManager::quickTrans},
    {"OnCameraClick", &SoundManager::OnCameraClick, &SoundManager::SnapCamera},
    {"CarUnlockedClip", &SoundManager::CarUnlockedClip, &SoundManager::CarUnlock},
    {"Menu", &SoundManager::Menu, &SoundManager::MenuClip},
    {"LevelCLip1", &SoundManager::LevelCLip1, &SoundManager::LevelBG1},
    {"LevelCLip2", &SoundManager::LevelCLip2, &SoundManager::LevelBG2},
};

class Sounds : public ::testing::Test {
 protected:
  // With the game clock, playback moves by the stepped frame time, which makes the exact time()
  // checks below possible.
  Sounds() : audio_(engine::AudioBackend::GameClock) {
    // Prefs outlive a single test, so they are wiped here and again in the destructor; a leftover
    // "Sound" would decide which operations play.
    engine::Prefs::DeleteAll();
    w_->AddSystem(&audio_);
    object_ = w_->CreateGameObject("SoundManager");
    sm_ = object_->AddComponent<SoundManager>();
    for (const auto& op : kOperations) {
      auto* s = w_->CreateGameObject(op.name, object_->transform())->AddComponent<AudioSource>();
      // A source must sound only because an operation started it, or the isPlaying checks would
      // prove nothing.
      s->playOnAwake = false;
      s->clip = Second();
      // Only the menu music loops; the other clips end by themselves after a second.
      s->loop = op.play == &SoundManager::Menu;
      sm_->*op.source = s;
    }
  }
  ~Sounds() override { engine::Prefs::DeleteAll(); }
  AudioSource* Source(const Operation& op) { return (sm_->*op.source).get(); }

  testsupport::TestWorld w_{1.f / 60.f};
  engine::AudioSystem audio_;
  engine::GameObject* object_ = nullptr;
  SoundManager* sm_ = nullptr;
};

TEST_F(Sounds, EveryOperationPlaysOnlyItsSourceAndOnlyWhileSoundIsOn) {
  struct Setting {
    const char* label;
    bool stored;
    int value;
    bool plays;
  };
  // A missing key counts as on, but a stored value must be exactly 1: 2 and -1 are as silent as 0.
  const Setting settings[] = {
      {"absent", false, 0, true}, {"1", true, 1, true}, {"0", true, 0, false}, {"2", true, 2, false}, {"-1", true, -1, false},
  };
  for (const Setting& setting : settings) {
    engine::Prefs::DeleteAll();
    if (setting.stored) engine::Prefs::SetInt("Sound", setting.value);
    for (const auto& op : kOperations) {
      SCOPED_TRACE(testing::Message() << "Sound " << setting.label << ", " << op.name);
      // Sources started by the previous operation would still be sounding, as no frame is stepped
      // in between, so all are stopped before each call.
      for (const auto& other : kOperations) Source(other)->Stop();
      // Called through std::invoke: GCC's vptr check of a call through a member-function
      // pointer on a member (`(sm_->*op.play)()`) reads the fixture's `this` from a register
      // only the virtual-function branch sets, and reports (then dereferences) a null.
      std::invoke(op.play, sm_);
      for (const auto& other : kOperations) {
        // Each source is checked, not just the expected one: with sound on exactly one plays, with
        // sound off none does.
        EXPECT_EQ(Source(other)->isPlaying(), setting.plays && &other == &op) << other.name;
      }
    }
  }
}

TEST_F(Sounds, MenuNeverRestartsItsMusicWhileOthersStartOver) {
  sm_->Menu();
  w_.Frames(30);
  sm_->Menu();
  // 30 frames of 1/60 s make 0.5 s; a restart by the second call would read 0.
  EXPECT_NEAR(sm_->MenuClip->time(), 0.5f, 1e-3f) << "the second call left the music alone";

  sm_->OnClick();
  // Six frames are 0.1 s, well inside the one-second clip, so the second click meets a source
  // still playing.
  w_.Frames(6);
  EXPECT_GT(sm_->ClickSound->time(), 0.f);
  sm_->OnClick();
  EXPECT_EQ(sm_->ClickSound->time(), 0.f) << "a click still sounding starts over";

  sm_->LevelCLip1();
  w_.Frames(6);
  sm_->LevelCLip1();
  EXPECT_EQ(sm_->LevelBG1->time(), 0.f);
}

// The setting is read when an operation is called; changing it stops nothing already playing. 12
// frames before the switch and 12 after make 24/60 = 0.4 s, the time expected if the music was
// neither paused nor restarted.
TEST_F(Sounds, SwitchingSoundOffLeavesMusicPlayingAndOnAgainDoesNotRestartIt) {
  sm_->Menu();
  w_.Frames(12);
  game::GameData::SetSoundOnStateTo(0);
  sm_->Menu();
  w_.Frames(12);
  EXPECT_TRUE(sm_->MenuClip->isPlaying());
  game::GameData::SetSoundOnStateTo(1);
  sm_->Menu();
  EXPECT_NEAR(sm_->MenuClip->time(), 0.4f, 1e-3f);
}

TEST_F(Sounds, MenuStartsMusicThatHasEnded) {
  // Without looping, the 60 frames below use up the one-second clip, so the second call finds the
  // source stopped and has to start it.
  sm_->MenuClip->loop = false;
  sm_->Menu();
  w_.Frames(60);
  EXPECT_FALSE(sm_->MenuClip->isPlaying());
  sm_->Menu();
  EXPECT_TRUE(sm_->MenuClip->isPlaying());
}

TEST_F(Sounds, InstanceIsTheLiveManagerOfTheScene) {
  EXPECT_EQ(SoundManager::instance.get(), sm_);
  // A newer manager takes over the instance even though the first one is still alive.
  auto* next = w_->CreateGameObject("NextScene")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::instance.get(), next);
  w_->Destroy(next->gameObject());
  // The frame lets the destruction take effect before the instance is read.
  w_.Frames(1);
  EXPECT_FALSE(SoundManager::instance) << "reads empty once its manager is gone";
}

TEST_F(Sounds, StartRidesWithTheMainCameraWhenThereIsOne) {
  object_->transform()->setPosition({1, 2, 3});
  auto* camera = w_->CreateGameObject("Main Camera");
  camera->setTag("MainCamera");
  camera->transform()->setPosition({10, 5, -7});
  // The manager attaches itself during the first frame, so both objects have to be placed before
  // it. It ends up at the camera's position and does not keep its own offset of (1, 2, 3).
  w_.Frames(1);
  EXPECT_EQ(object_->transform()->parent(), camera->transform());
  EXPECT_NEAR(glm::distance(object_->transform()->position(), glm::vec3(10, 5, -7)), 0.f, 1e-4f);
  EXPECT_EQ(SoundManager::instance.get(), sm_);
}

TEST(SoundManagerAlone, WithoutAMainCameraItStaysWhereTheScenePutIt) {
  testsupport::TestWorld w;
  auto* o = w->CreateGameObject("SoundManager");
  o->transform()->setPosition({4, 0, 4});
  o->AddComponent<SoundManager>();
  auto* other = w->CreateGameObject("Camera1");
  // The camera here carries another tag, so it must not be taken for the main one.
  other->setTag("Camera1");
  w.Frames(1);
  EXPECT_EQ(o->transform()->parent(), nullptr);
  EXPECT_EQ(o->transform()->position(), glm::vec3(4, 0, 4));
}

}  // namespace
