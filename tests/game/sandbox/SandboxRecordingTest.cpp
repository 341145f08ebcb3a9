// The sandbox heard through OpenAL Soft for real, written by its wave-file back-end. Each case
// runs in a freshly started copy of this program, since OpenAL reads its configuration once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/Scenes.h"

namespace fs = std::filesystem;

namespace {

struct Level {
  double rms = -1.0;   // of the whole recording, as a fraction of full scale
  double peak = -1.0;  // largest sample magnitude
  double seconds = 0.0;
};

fs::path Scratch() {
  auto dir = fs::temp_directory_path() / ("baymark-sandbox-rec-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Samples of a 16-bit or float wave file; empty when it cannot be read.
std::vector<float> ReadWave(const fs::path& file, int& rate, int& channels) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at])) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<float> out;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return out;
  unsigned format = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const size_t size = u32(at + 4), body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      format = u16(body);
      channels = static_cast<int>(u16(body + 2));
      rate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
      if (format == 0xFFFE && body + 26 <= b.size()) format = u16(body + 24);  // extensible: its sub-format
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      const size_t end = std::min(b.size(), body + size);
      for (size_t p = body; p + bits / 8 <= end && bits >= 16; p += bits / 8) {
        if (format == 3 && bits == 32) {
          float f;
          std::memcpy(&f, b.data() + p, 4);
          out.push_back(f);
        } else if (format == 1 && bits == 16) {
          out.push_back(static_cast<float>(static_cast<int16_t>(u16(p))) / 32768.f);
        } else {
          return {};
        }
      }
      return out;
    }
    at = body + size + (size & 1);
  }
  return out;
}

// Runs the sandbox for about 1.6 s of real time with the stored "Sound" given, clicks the
// page's button once the page is in, and measures what OpenAL wrote. musicPercent < 0 leaves
// the music slider alone.
Level Record(int sound, float musicPercent) {
  const fs::path wave = Scratch() / "sandbox.wav";
  const fs::path conf = Scratch() / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave.string() << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);
  engine::Prefs::SetInt("Sound", sound);
  engine::Screen::SetResolution(1280, 720, false);
  Level level;
  {
    engine::InputSystem input;
    engine::UISystem ui;
    ui.setScreenSize({1280, 720});
    engine::Tweens tweens;
    engine::AudioSystem audio(engine::AudioBackend::OpenAL);
    if (audio.backend() != engine::AudioBackend::OpenAL) return level;
    engine::World world;
    for (engine::System* s : std::initializer_list<engine::System*>{&input, &ui, &tweens, &audio}) world.AddSystem(s);
    game::RegisterScenes(world, BAYMARK_SOURCE_DATA_DIR);
    world.LoadSceneNow("Sandbox");
    // Before the first frame, so the music never sounds louder than asked.
    if (musicPercent >= 0.f) {
      if (auto* s = world.FindIncludingInactive("SandboxSlider")) s->GetComponent<engine::Slider>()->setValue(musicPercent);
    }
    for (int frame = 0; frame < 100; ++frame) {
      if (frame == 75) ui.Click(world.FindIncludingInactive("SandboxButton"));
      world.Step(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    world.RemoveSystem(&audio);
  }  // the device closes here and the file is complete
  int rate = 0, channels = 0;
  const std::vector<float> samples = ReadWave(wave, rate, channels);
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  if (samples.empty() || rate <= 0 || channels <= 0) return level;
  double sum = 0.0, peak = 0.0;
  for (float v : samples) {
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, static_cast<double>(std::fabs(v)));
  }
  level.rms = std::sqrt(sum / static_cast<double>(samples.size()));
  level.peak = peak;
  level.seconds = static_cast<double>(samples.size()) / channels / rate;
  return level;
}

// The figures go to standard error, where the death-test matcher (and a reader) sees them.
[[noreturn]] void Report(const Level& l, bool pass) {
  std::fprintf(stderr, "recording rms %.6f peak %.6f seconds %.2f\n", l.rms, l.peak, l.seconds);
  std::exit(pass ? 0 : 1);
}

class SandboxRecording : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SandboxRecording, MenuMusicAndTheClickAreHeard) {
  EXPECT_EXIT(
      {
        const Level l = Record(1, -1.f);
        Report(l, l.rms > 0.01 && l.seconds > 0.5);
      },
      ::testing::ExitedWithCode(0), "recording rms");
}

// With the music slider at 0 only the click is left: it alone must reach the file.
TEST_F(SandboxRecording, TheClickAloneIsHeardWithTheMusicTurnedDown) {
  EXPECT_EXIT(
      {
        const Level l = Record(1, 0.f);
        Report(l, l.peak > 0.05);
      },
      ::testing::ExitedWithCode(0), "recording rms");
}

TEST_F(SandboxRecording, StoredSoundOffIsSilent) {
  EXPECT_EXIT(
      {
        const Level l = Record(0, -1.f);
        Report(l, l.rms >= 0.0 && l.peak < 1e-4 && l.seconds > 0.5);
      },
      ::testing::ExitedWithCode(0), "recording rms");
}

}  // namespace
