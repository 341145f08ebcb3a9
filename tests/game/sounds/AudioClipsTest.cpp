// The synthesised clips: every name resolves, the sound is sane, and loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/sounds/AudioClips.h"
#include "support/TestWorld.h"

using game::AudioClips;

namespace {

struct Shape {
  float peak = 0.f;
  float rms = 0.f;
  float largestStep = 0.f;  // largest jump between neighbouring samples
};

Shape Measure(const std::vector<float>& s) {
  Shape m;
  double sum = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    m.peak = std::max(m.peak, std::fabs(s[i]));
    sum += static_cast<double>(s[i]) * s[i];
    if (i > 0) m.largestStep = std::max(m.largestStep, std::fabs(s[i] - s[i - 1]));
  }
  m.rms = s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
  return m;
}

// Runs first in this program, while no clip has been made yet. A headless run plays its
// sources on the game clock, which needs only their lengths: those must be right before the
// samples exist, and no source may make them.
TEST(AudioClips, LengthsAreKnownBeforeTheSamplesAreMadeAndMatchThem) {
  {
    engine::AudioSystem audio(engine::AudioBackend::GameClock);
    testsupport::TestWorld w;
    w->AddSystem(&audio);
    auto* source = w->CreateGameObject("speaker")->AddComponent<engine::AudioSource>();
    source->clip = AudioClips::Get("level1Music");
    source->Play();
    w.Frames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->clip->ready()) << "the game clock made the samples";
    w->RemoveSystem(&audio);
  }
  for (const auto& name : AudioClips::names()) {
    SCOPED_TRACE(name);
    auto clip = AudioClips::Get(name);
    const float before = clip->length();
    const size_t made = clip->Samples().size();
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(before, clip->length()) << "the recipe makes " << made << " samples";
  }
}

TEST(AudioClips, EveryNamedClipIsAudibleAndUnclipped) {
  struct Expect {
    const char* name;
    float minLength, maxLength;  // seconds
  };
  const Expect clips[] = {
      {"engine", 0.2f, 4.f},         {"crash", 0.3f, 3.f},        {"reverseAlarm", 0.3f, 3.f},
      {"parkingAlarm", 0.3f, 3.f},   {"click", 0.01f, 0.3f},      {"purchase", 0.1f, 2.f},
      {"quickTransition", 0.1f, 2.f}, {"cameraSnap", 0.05f, 1.f}, {"unlock", 0.2f, 3.f},
      {"success", 0.5f, 5.f},        {"lost", 0.5f, 5.f},         {"countBeep", 0.1f, 0.5f},
      {"go", 0.2f, 1.f},             {"star", 0.2f, 1.5f},        {"coinTick", 0.02f, 0.2f},
      {"menuMusic", 8.f, 120.f},
      {"level1Music", 8.f, 120.f},   {"level2Music", 8.f, 120.f}, {"ambience", 4.f, 30.f},
  };
  ASSERT_EQ(AudioClips::names().size(), std::size(clips)) << "a clip name without expectations here";
  for (const Expect& e : clips) {
    SCOPED_TRACE(e.name);
    auto clip = AudioClips::Get(e.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_GT(clip->sampleRate, 8000);
    EXPECT_GE(clip->length(), e.minLength);
    EXPECT_LE(clip->length(), e.maxLength);
    ASSERT_TRUE(std::all_of(clip->Samples().begin(), clip->Samples().end(), [](float v) { return std::isfinite(v); }));
    const Shape m = Measure(clip->Samples());
    EXPECT_LE(m.peak, 1.f);
    EXPECT_GT(m.peak, 0.3f);
    EXPECT_GT(m.rms, 0.01f);
    EXPECT_EQ(AudioClips::Get(e.name), clip) << "made once, then shared";
  }
}

TEST(AudioClips, LoopingClipsJoinWithoutAClick) {
  for (const char* name : {"engine", "menuMusic", "level1Music", "level2Music", "ambience"}) {
    SCOPED_TRACE(name);
    const auto& s = AudioClips::Get(name)->Samples();
    ASSERT_GT(s.size(), 2u);
    const Shape m = Measure(s);
    // The step from the last sample back to the first is no bigger than any step inside.
    EXPECT_LE(std::fabs(s.front() - s.back()), m.largestStep);
  }
}

TEST(AudioClips, OneShotsStartAndEndQuietly) {
  // A sudden edge at either end of a clip is heard as a click of its own.
  for (const char* name : {"reverseAlarm", "parkingAlarm", "purchase", "unlock", "success", "lost", "quickTransition",
                           "countBeep", "go", "star", "coinTick"}) {
    SCOPED_TRACE(name);
    const auto& s = AudioClips::Get(name)->Samples();
    EXPECT_LT(std::fabs(s.front()), 0.02f);
    EXPECT_LT(std::fabs(s.back()), 0.02f);
  }
}

TEST(AudioClips, UnknownNamesGiveNothing) {
  for (const char* name : {"", "Engine", "menu", "level3Music"}) EXPECT_EQ(AudioClips::Get(name), nullptr) << name;
}

}  // namespace
