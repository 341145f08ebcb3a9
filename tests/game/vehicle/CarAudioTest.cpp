/*
 * Checks the vehicle's sounds: first the mapping from revs to engine pitch on a bare component,
 * then the engine source, the crash sound and the silence of a garage on a spawned vehicle. Each
 * scene test calls Build first, because audio_ stays null until the scene is loaded and one frame
 * has run. Hits go straight into OnCollisionEnter, so the speed is exact and no physics contact is
 * needed.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Collision.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "support/TestWorld.h"
#include "VehicleTestKit.h"

namespace {

// Revs blend the pitch from 1 to 6, so 0.5 gives 1 + 5 * 0.5 = 3.5. A multiplier of 2 makes that
// 7, past the bound of 6.
TEST(CarAudio, EnginePitchFollowsRevs) {
  struct Case {
    float revs;
    float multiplier;
    float pitch;
  };
  const Case cases[] = {
      {0.f, 1.f, 1.f}, {0.5f, 1.f, 3.5f}, {1.f, 1.f, 6.f},
      {1.4f, 1.f, 6.f},  // PitchMax bounds it
      {0.5f, 2.f, 7.f},  // the multiplier applies after the bound
  };
  game::CarAudio audio;
  for (const auto& c : cases) {
    audio.pitchMultiplier = c.multiplier;
    EXPECT_FLOAT_EQ(audio.EnginePitch(c.revs), c.pitch) << "revs " << c.revs << " x" << c.multiplier;
  }
  EXPECT_FLOAT_EQ(game::CarAudio::ULerp(1.f, 6.f, 0.5f), 3.5f);
}

class CarAudioScene : public ::testing::Test {
 protected:
  void Build(const std::string& scene) {
    tw_->AddSystem(&audioSystem_);
    tw_->RegisterScene(scene, 0, [this](engine::World& w) { built_ = vehicletest::Spawn(w, vehicletest::DefaultCar()); });
    tw_->LoadSceneNow(scene);
    tw_.Frames(1);
    audio_ = built_.body->GetComponent<game::CarAudio>();
  }
  // The direction is normalised, so the length equals speed, while no single axis carries all of
  // it.
  static engine::Collision Hit(float speed) {
    engine::Collision c;
    c.relativeVelocity = glm::normalize(glm::vec3(1.f, 0.f, 2.f)) * speed;
    return c;
  }

  // Declared before tw_, so it is destroyed after the world that was given its address.
  engine::AudioSystem audioSystem_{engine::AudioBackend::GameClock};
  testsupport::TestWorld tw_;
  game::BuiltVehicle built_;
  game::CarAudio* audio_ = nullptr;
};

TEST_F(CarAudioScene, StartMakesTheLoopingEngineSourceOnTheVehicleObject) {
  Build("GameScene");
  ASSERT_TRUE(audio_->audioSource);
  EXPECT_EQ(audio_->audioSource->gameObject(), built_.body);
  EXPECT_EQ(audio_->audioSource.get(), built_.body->GetComponent<engine::AudioSource>());
  EXPECT_EQ(audio_->audioSource->clip, audio_->EngineSound);
  EXPECT_TRUE(audio_->audioSource->loop);
  EXPECT_TRUE(audio_->audioSource->isPlaying());
  EXPECT_EQ(audio_->m_CarController.get(), built_.body->GetComponent<game::CarController>());
  EXPECT_FALSE(audio_->isGarage);
  // At rest Revs is 0, so the engine idles at PitchMin.
  tw_.Frames(2);
  EXPECT_FLOAT_EQ(audio_->audioSource->pitch, 1.f);
}

TEST_F(CarAudioScene, CrashSoundAboveTheThresholdOnly) {
  Build("GameScene");
  auto* crash = audio_->crashSound.get();
  ASSERT_NE(crash, nullptr);
  audio_->OnCollisionEnter(Hit(10.f));
  EXPECT_FALSE(crash->isPlaying());
  audio_->OnCollisionEnter(Hit(10.01f));
  EXPECT_TRUE(crash->isPlaying());
  // A second hit while it plays does not restart it.
  tw_.Frames(6);
  const float played = crash->time();
  ASSERT_GT(played, 0.f);
  audio_->OnCollisionEnter(Hit(30.f));
  EXPECT_GE(crash->time(), played);
}

TEST_F(CarAudioScene, NoCrashSoundInAGarage) {
  Build("Garage Car");
  EXPECT_TRUE(audio_->isGarage);
  EXPECT_FALSE(audio_->enabled());  // the drive model turned it off
  // A direct call runs even on a disabled component, so the handler itself must stay silent.
  audio_->OnCollisionEnter(Hit(50.f));
  EXPECT_FALSE(audio_->crashSound->isPlaying());
}

}  // namespace
