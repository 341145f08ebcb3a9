/*
 * Checks that the mix orders its sources by loudness, music lowest, then engine, alarm and crash,
 * including a source added after the mix has started, and that a missing car or a destroyed source
 * does no harm.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/scenery/SoundMix.h"
#include "support/TestWorld.h"

namespace {

engine::AudioSource* Source(engine::World& w, const char* name, engine::Transform* parent = nullptr) {
  auto* s = w.CreateGameObject(name, parent)->AddComponent<engine::AudioSource>();
  // Keeps the source silent at start; the tests read volumes alone.
  s->playOnAwake = false;
  return s;
}

TEST(SoundMixTest, MusicSitsUnderTheEngineWhichSitsUnderAlarmAndCrash) {
  testsupport::TestWorld w;
  auto* car = w->CreateGameObject("PlayerCar");
  car->setTag("Player");
  auto* crash = Source(w.world(), "CrashSound", car->transform());
  auto* alarm = Source(w.world(), "ReverseAlarm", car->transform());
  auto* music = Source(w.world(), "LevelMusic1");
  auto* click = Source(w.world(), "ClickSound");
  auto* mix = w->CreateGameObject("Mix")->AddComponent<game::SoundMix>();
  mix->music.push_back(music);
  mix->interface.push_back(click);
  w.Frames(1);
  // The engine source is made by the car's audio at its start, after the mix's.
  auto* engineSound = car->AddComponent<engine::AudioSource>();
  engineSound->playOnAwake = false;
  // Gives the running mix time to find the late engine source and set its volume.
  w.Frames(2);
  EXPECT_LT(music->volume, engineSound->volume);
  EXPECT_LT(engineSound->volume, alarm->volume);
  EXPECT_LE(alarm->volume, crash->volume);
  EXPECT_GT(music->volume, 0.f) << "still heard";
  EXPECT_FLOAT_EQ(click->volume, mix->interfaceVolume);
}

TEST(SoundMixTest, NoCarOrGoneSourcesAreSkipped) {
  testsupport::TestWorld w;
  auto* music = Source(w.world(), "LevelMusic1");
  auto* mix = w->CreateGameObject("Mix")->AddComponent<game::SoundMix>();
  mix->music.push_back(music);
  w->Destroy(music->gameObject());
  w.Frames(3);
  // Called directly as well, with the list's one entry already destroyed; the entry stays in the
  // list and reads as empty.
  mix->Apply();
  EXPECT_FALSE(mix->music.front());
}

}  // namespace
