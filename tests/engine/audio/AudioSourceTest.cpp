// The game-clock back-end: what a headless run sees of sources playing, pausing and ending.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestWorld.h"

using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// At 1000 samples a second a sample lasts a millisecond, so 0.25 s becomes 250 samples. The added
// 0.5 makes the cast round to the nearest count instead of cutting down. The level is constant
// because the tests look at timing, not at sound.
AudioClipPtr ClipOf(float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = "test";
  c->sampleRate = 1000;
  c->samples.assign(static_cast<size_t>(seconds * 1000.f + 0.5f), 0.25f);
  return c;
}

class GameClockAudio : public ::testing::Test {
 protected:
  GameClockAudio() : audio_(AudioBackend::GameClock) {
    w_->AddSystem(&audio_);
    object_ = w_->CreateGameObject("speaker");
    source_ = object_->AddComponent<AudioSource>();
    // With this off, playback starts only where a test asks for it. ActivityGovernsPlayback turns
    // it back on for its last part.
    source_->playOnAwake = false;
  }
  // Frames stepped until the source stops, up to a bound.
  int FramesUntilSilent() { return FramesUntilSilentOf(source_); }
  // The state is checked before a frame is stepped, so a source that is already silent gives 0.
  // One that does not end gives the bound, which fails the caller's comparison instead of hanging
  // the run.
  int FramesUntilSilentOf(AudioSource* s, int bound = 10000) {
    int n = 0;
    while (s->isPlaying() && n < bound) {
      w_.Frames(1);
      ++n;
    }
    return n;
  }

  // The fixed step makes 60 frames one second of game time; the frame counts expected below rest
  // on it.
  testsupport::TestWorld w_{1.f / 60.f};
  AudioSystem audio_;
  engine::GameObject* object_ = nullptr;
  AudioSource* source_ = nullptr;
};

TEST_F(GameClockAudio, ChoosesTheBackendItWasAskedFor) { EXPECT_EQ(audio_.backend(), AudioBackend::GameClock); }

TEST_F(GameClockAudio, ANonLoopingClipEndsAfterItsLengthOverPitchAndTimeScale) {
  struct Case {
    float length, pitch, timeScale;
    int frames;  // at 60 frames a second
  };
  // Frames are length / (pitch * timeScale) * 60: 2 s at pitch 3 takes 40 frames, and 0.5 s at
  // half time scale takes 60.
  const Case cases[] = {
      {1.f, 1.f, 1.f, 60}, {1.f, 2.f, 1.f, 30}, {1.f, 0.5f, 1.f, 120},
      {0.5f, 1.f, 0.5f, 60}, {2.f, 3.f, 1.f, 40}, {1.f, 1.f, 2.f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch << " scale " << c.timeScale);
    w_->time().timeScale = c.timeScale;
    source_->clip = ClipOf(c.length);
    source_->pitch = c.pitch;
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(FramesUntilSilent(), c.frames);
    // A clip that ends by itself goes back to position 0 rather than staying at its length.
    EXPECT_FLOAT_EQ(source_->time(), 0.f);
  }
}

TEST_F(GameClockAudio, TimeScaleZeroHoldsThePosition) {
  source_->clip = ClipOf(0.5f);
  source_->Play();
  w_.Frames(6);
  const float at = source_->time();
  EXPECT_NEAR(at, 0.1f, 1e-4f);
  w_->time().timeScale = 0.f;
  // Ten seconds' worth of frames would end the half-second clip many times over if it followed
  // anything but scaled time. The source still counts as playing: a stopped clock is not a pause.
  w_.Frames(600);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_FLOAT_EQ(source_->time(), at);
  w_->time().timeScale = 1.f;
  // Half a second is 30 frames, and 6 were played before the clock stopped.
  EXPECT_EQ(FramesUntilSilent(), 24);
}

TEST_F(GameClockAudio, ALoopingClipWrapsAndNeverEnds) {
  source_->clip = ClipOf(0.25f);
  source_->loop = true;
  source_->Play();
  for (int i = 0; i < 200; ++i) {
    w_.Frames(1);
    ASSERT_TRUE(source_->isPlaying());
    ASSERT_GE(source_->time(), 0.f);
    // The upper bound is strict: a position that reaches the length has to read as the start of
    // the next pass.
    ASSERT_LT(source_->time(), 0.25f);
  }
  // 200 frames = 3.333 s = 13 loops and 0.0833 s.
  EXPECT_NEAR(source_->time(), 0.0833f, 1e-3f);
  // Turning looping off lets the current pass finish.
  source_->loop = false;
  // A pass is 15 frames and 200 = 13 * 15 + 5, so 10 frames of the current pass are left.
  EXPECT_EQ(FramesUntilSilent(), 10);
}

TEST_F(GameClockAudio, PauseHoldsUnPauseGoesOnPlayRestartsStopRewinds) {
  source_->clip = ClipOf(1.f);
  source_->Play();
  w_.Frames(30);
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(source_->isPaused());
  // More frames than the whole clip has, so a position that still moved during the pause could not
  // go unnoticed.
  w_.Frames(100);
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4f);
  source_->UnPause();
  EXPECT_TRUE(source_->isPlaying());
  w_.Frames(15);
  EXPECT_NEAR(source_->time(), 0.75f, 1e-4f);
  // Play on a source that is already playing starts it over, which is why the full 60 frames
  // follow and not the remaining 15.
  source_->Play();
  EXPECT_FLOAT_EQ(source_->time(), 0.f);
  EXPECT_EQ(FramesUntilSilent(), 60);
  source_->Play();
  w_.Frames(10);
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_FALSE(source_->isPaused());
  EXPECT_FLOAT_EQ(source_->time(), 0.f);
  // Frames after Stop show that nothing takes the clip up again later.
  w_.Frames(10);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(GameClockAudio, OneShotsPlayOverTheClipAndStopEndsThem) {
  source_->clip = ClipOf(1.f);
  source_->PlayOneShot(ClipOf(0.5f));
  EXPECT_TRUE(source_->isPlaying()) << "a one-shot alone counts as playing";
  // Only the one-shot's 30 frames count. Had PlayOneShot also started the source's own clip, this
  // would be 60.
  EXPECT_EQ(FramesUntilSilent(), 30);

  source_->PlayOneShot(ClipOf(0.5f));
  source_->Play();
  // 40 frames outlast the one-shot (30) but not the clip (60), so the source is playing on account
  // of the clip alone.
  w_.Frames(40);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 40.f / 60.f, 1e-4f) << "the one-shot did not disturb the clip";
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());

  // Paused before any frame is stepped, the one-shot must still have its full 30 frames after
  // UnPause; the 100 paused frames take nothing from it.
  source_->PlayOneShot(ClipOf(0.5f));
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  w_.Frames(100);
  source_->UnPause();
  EXPECT_EQ(FramesUntilSilent(), 30) << "a paused one-shot resumes where it was";
  source_->PlayOneShot(nullptr);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(GameClockAudio, WithoutAClipNothingPlays) {
  source_->Play();
  EXPECT_FALSE(source_->isPlaying());
  // A clip object without samples, as opposed to the null clip above. It is checked after one
  // frame, so the test does not settle what isPlaying() says straight after Play().
  source_->clip = std::make_shared<AudioClip>();  // empty
  source_->Play();
  w_.Frames(1);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(GameClockAudio, ActivityGovernsPlayback) {
  source_->clip = ClipOf(1.f);
  // A looping clip has no end of its own, so any silence below comes from the disabling or
  // deactivating.
  source_->loop = true;

  source_->setEnabled(false);
  source_->Play();
  EXPECT_FALSE(source_->isPlaying()) << "a disabled source does not play";
  // The Play() made while disabled is not kept for later: enabling the source does not start it.
  source_->setEnabled(true);
  EXPECT_FALSE(source_->isPlaying()) << "play-on-awake is off";

  source_->Play();
  object_->SetActive(false);
  EXPECT_FALSE(source_->isPlaying()) << "deactivating stops it";
  object_->SetActive(true);
  EXPECT_FALSE(source_->isPlaying());

  source_->playOnAwake = true;
  // The object is switched off and on because activation is what starts a play-on-awake source.
  object_->SetActive(false);
  object_->SetActive(true);
  EXPECT_TRUE(source_->isPlaying()) << "play-on-awake plays on each activation";
  EXPECT_FLOAT_EQ(source_->time(), 0.f);
}

TEST_F(GameClockAudio, APlayOnAwakeSourceWithAClipStartsWhenAdded) {
  auto* other = w_->CreateGameObject("jukebox");
  auto* s = other->AddComponent<AudioSource>();
  // The component is added before it can be given a clip, so its first activation has nothing to
  // play; switching the object off and on gives it another. playOnAwake is not set here, so the
  // test relies on it being on by default.
  EXPECT_FALSE(s->isPlaying()) << "no clip yet";
  s->clip = ClipOf(1.f);
  other->SetActive(false);
  other->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(GameClockAudio, DestroyedSourcesAreDroppedWhileOthersPlayOn) {
  source_->clip = ClipOf(1.f);
  source_->Play();
  auto* other = w_->CreateGameObject("other")->AddComponent<AudioSource>();
  other->clip = ClipOf(1.f);
  other->Play();
  // source_ belongs to the destroyed object and must not be used from here on, so the count below
  // goes through FramesUntilSilentOf(other) and not FramesUntilSilent().
  w_->Destroy(object_);
  w_.Frames(30);
  EXPECT_TRUE(other->isPlaying());
  EXPECT_NEAR(other->time(), 0.5f, 1e-4f);
  EXPECT_EQ(FramesUntilSilentOf(other), 30);
}

TEST(AudioListenerVolume, IsClampedToTheUnitRange) {
  struct Case {
    float in, out;
  };
  // NaN has its own case because comparisons with it are false, so it can slip through a plain
  // range check; here it must give silence.
  const Case cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {0.f, 0.f}, {1.f, 1.f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  for (const Case& c : cases) {
    engine::AudioListener::setVolume(c.in);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.out) << c.in;
  }
  // The volume is static and outlives this test, so full volume is put back for the tests that
  // follow in the same process.
  engine::AudioListener::setVolume(1.f);
}

// A clip readied off the playing thread: held when the preparation hands its samples over,
// left to its recipe (which then finds them cheaply) when it hands nothing; a clip already
// made is not prepared again.
TEST(AudioClip, PreparedClipsHoldWhatTheyAreHandedOrLeaveItToTheirRecipe) {
  struct Case {
    const char* name;
    bool handsSamples;
  };
  for (const Case c : {Case{"kept elsewhere", false}, Case{"handed over", true}}) {
    SCOPED_TRACE(c.name);
    int recipeRuns = 0;
    AudioClip clip;
    clip.sampleRate = 1000;
    // The recipe makes 0.5 and the preparation 0.25, so the first sample tells which of them
    // filled the clip.
    clip.SetRecipe(
        [&recipeRuns] {
          ++recipeRuns;
          return std::vector<float>(4, 0.5f);
        },
        4);
    bool sawItBeingMade = false;
    clip.Prepare([&]() -> std::optional<std::vector<float>> {
      sawItBeingMade = clip.beingMade();
      if (!c.handsSamples) return std::nullopt;
      return std::vector<float>(4, 0.25f);
    });
    EXPECT_TRUE(sawItBeingMade) << "players wait while it is prepared";
    EXPECT_EQ(clip.ready(), c.handsSamples);
    // beingMade() stays true beside ready() once samples are handed over, so it does not by itself
    // mean that work is still going on.
    EXPECT_EQ(clip.beingMade(), c.handsSamples) << "nobody is making a clip left to its recipe";
    EXPECT_EQ(clip.samples.empty(), !c.handsSamples);
    // 4 samples at 1000 a second. In the first case no samples are held yet, so the length comes
    // from the count given to SetRecipe, without running the recipe.
    EXPECT_FLOAT_EQ(clip.length(), 0.004f);
    // Samples() runs the recipe when the clip holds nothing, so the checks of the unfilled state
    // have to come before it.
    EXPECT_EQ(clip.Samples().front(), c.handsSamples ? 0.25f : 0.5f);
    EXPECT_EQ(recipeRuns, c.handsSamples ? 0 : 1);
    bool preparedAgain = false;
    clip.Prepare([&]() -> std::optional<std::vector<float>> {
      preparedAgain = true;
      return std::nullopt;
    });
    EXPECT_FALSE(preparedAgain);
    EXPECT_TRUE(clip.ready());
  }
}

}  // namespace
