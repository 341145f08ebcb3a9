// OpenAL Soft playing for real, into its wave-file writer. Each case runs in a fresh process
// (OpenAL reads its configuration once per process), with its own configuration and file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;
using engine::AudioBackend;
using engine::AudioSystem;

namespace {

fs::path ScratchDir() {
  auto dir = fs::temp_directory_path() / ("baymark-audio-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Points OpenAL Soft at the given driver list (and wave file); call before any OpenAL use.
void ConfigureOpenAl(const std::string& drivers, const fs::path& wave) {
  const fs::path conf = ScratchDir() / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = " << drivers << "\n[wave]\nfile = " << wave.string() << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
}

// RMS of the samples of a wave file as a fraction of full scale; negative when unreadable.
double WaveRms(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return -1.0;
  unsigned format = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const size_t size = u32(at + 4);
    const size_t body = at + 8;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      format = u16(body);
      bits = u16(body + 14);
      if (format == 0xFFFE) format = u16(body + 24);  // extensible: the sub-format's tag
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      const size_t end = std::min(bytes.size(), body + size);
      const size_t step = bits / 8;
      if (step == 0) return -1.0;
      double sum = 0.0;
      size_t n = 0;
      for (size_t p = body; p + step <= end; p += step, ++n) {
        double v = 0.0;
        if (format == 3 && bits == 32) {
          float f;
          std::memcpy(&f, bytes.data() + p, 4);
          v = f;
        } else if (format == 1 && bits == 16) {
          v = static_cast<int16_t>(u16(p)) / 32768.0;
        } else if (format == 1 && bits == 8) {
          v = (static_cast<unsigned char>(bytes[p]) - 128) / 128.0;
        } else {
          return -1.0;
        }
        sum += v * v;
      }
      return n ? std::sqrt(sum / static_cast<double>(n)) : -1.0;
    }
    at = body + size + (size & 1);
  }
  return -1.0;
}

// A looping chord for music (made from a recipe, as the game's tracks are) and a short beep
// for a click (made at once), on the synthesiser.
engine::AudioClipPtr Music() {
  namespace synth = engine::synth;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = synth::kRate;
  clip->SetRecipe(
      [] {
        synth::Track t(2.0, true);
        for (int midi : {57, 60, 64}) synth::Pad(t, 0.0, 2.0, synth::NoteHz(midi), 0.3f);
        synth::Pluck(t, 0.5, 0.5, synth::NoteHz(69), 0.4f);
        synth::Normalise(t.data, 0.6f);
        return std::move(t.data);
      },
      static_cast<size_t>(2 * synth::kRate));
  return clip;
}

engine::AudioClipPtr Click() {
  engine::synth::Track t(0.05);
  engine::synth::Beep(t, 0.0, 0.04, 2000.0, 0.5f);
  return engine::synth::MakeClip(std::move(t.data));
}

// Plays music with a click over it for half a second of real time, then closes the device so
// the file is complete. Returns the recording's RMS.
double RecordMusicAndClick(float listenerVolume) {
  const fs::path wave = ScratchDir() / "out.wav";
  ConfigureOpenAl("wave", wave);
  engine::AudioListener::setVolume(listenerVolume);
  auto music = Music();
  auto click = Click();
  {
    auto audio = std::make_unique<AudioSystem>(AudioBackend::OpenAL);
    if (audio->backend() != AudioBackend::OpenAL) return -2.0;
    engine::World world;
    world.AddSystem(audio.get());
    auto* source = world.CreateGameObject("music")->AddComponent<engine::AudioSource>();
    source->clip = music;
    source->loop = true;
    source->Play();
    auto* ui = world.CreateGameObject("ui")->AddComponent<engine::AudioSource>();
    for (int frame = 0; frame < 30; ++frame) {
      if (frame % 10 == 0) ui->PlayOneShot(click);
      world.Step(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!source->isPlaying()) return -3.0;
    // OpenAL holds its own copy of what it plays: the recipe's samples are given back (and made
    // again when asked), a clip without a recipe keeps its own.
    if (!music->samples.empty() || music->length() < 1.99f) return -4.0;
    if (click->samples.empty()) return -5.0;
    world.RemoveSystem(audio.get());
  }
  if (music->Samples().size() != static_cast<size_t>(2 * engine::synth::kRate)) return -6.0;
  const double rms = WaveRms(wave);
  std::error_code ec;
  fs::remove_all(ScratchDir(), ec);
  return rms;
}

// Music asked for while it is being readied off the main thread into a copy kept elsewhere
// (the clip holds none of it): the source waits, then plays once the recipe can run cheaply.
// Returns the recording's RMS.
double RecordPreparedMusic() {
  const fs::path wave = ScratchDir() / "prepared.wav";
  ConfigureOpenAl("wave", wave);
  engine::AudioListener::setVolume(1.f);
  auto music = Music();
  {
    auto audio = std::make_unique<AudioSystem>(AudioBackend::OpenAL);
    if (audio->backend() != AudioBackend::OpenAL) return -2.0;
    engine::World world;
    world.AddSystem(audio.get());
    std::atomic<bool> readied{false};
    std::thread preparer([&] {
      music->Prepare([&]() -> std::optional<std::vector<float>> {
        while (!readied) std::this_thread::yield();
        return std::nullopt;
      });
    });
    while (!music->beingMade()) std::this_thread::yield();
    auto* source = world.CreateGameObject("music")->AddComponent<engine::AudioSource>();
    source->clip = music;
    source->loop = true;
    source->Play();
    for (int frame = 0; frame < 5; ++frame) world.Step(1.f / 60.f);
    const bool waited = source->isPlaying() && music->samples.empty();
    readied = true;
    preparer.join();
    if (!waited) return -3.0;
    if (music->ready() || music->beingMade()) return -4.0;
    for (int frame = 0; frame < 30; ++frame) {
      world.Step(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!source->isPlaying()) return -5.0;
    world.RemoveSystem(audio.get());
  }
  const double rms = WaveRms(wave);
  std::error_code ec;
  fs::remove_all(ScratchDir(), ec);
  return rms;
}

class OpenAlRecording : public ::testing::Test {
 protected:
  // "threadsafe" runs the case in a freshly started copy of this program.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAlRecording, MusicAndClickAreHeard) {
  EXPECT_EXIT(
      {
        const double rms = RecordMusicAndClick(1.f);
        std::fprintf(stderr, "rms %f\n", rms);
        std::exit(rms > 0.01 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "rms");
}

TEST_F(OpenAlRecording, MusicReadiedOffTheMainThreadStartsOnceReadyAndIsHeard) {
  EXPECT_EXIT(
      {
        const double rms = RecordPreparedMusic();
        std::fprintf(stderr, "rms %f\n", rms);
        std::exit(rms > 0.01 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "rms");
}

TEST_F(OpenAlRecording, ListenerVolumeZeroIsSilent) {
  EXPECT_EXIT(
      {
        const double rms = RecordMusicAndClick(0.f);
        std::fprintf(stderr, "rms %f\n", rms);
        std::exit(rms >= 0.0 && rms < 1e-5 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "rms");
}

TEST_F(OpenAlRecording, WithoutADeviceItFallsBackToTheGameClockWithOneLine) {
  EXPECT_EXIT(
      {
        ConfigureOpenAl("no-such-driver", ScratchDir() / "unused.wav");
        engine::Log::ClearCaptured();
        AudioSystem audio(AudioBackend::OpenAL);
        const auto lines = engine::Log::Captured();
        std::error_code ec;
        fs::remove_all(ScratchDir(), ec);
        std::fprintf(stderr, "lines %zu\n", lines.size());
        std::exit(audio.backend() == AudioBackend::GameClock && lines.size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "lines");
}

}  // namespace
