/*
 * Checks the platform services that are reached through static functions: opening addresses,
 * quitting, the headless screen's size and the quality level. Their state outlives a single test,
 * so the fixture resets it around each one and replaces the launcher with one that only records
 * its argument lists. No program is started; the tests compare what was recorded, logged or read
 * back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Platform : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    QualitySettings::Reset();
    Application::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    Log::ClearCaptured();
  }
  void TearDown() override {
    // The launcher holds this fixture's pointer, so it must be gone before the fixture is.
    Application::ResetLauncher();
    // The quit test attaches a world that lives only in its own body; clearing the pointer keeps
    // later tests from reaching it.
    Application::AttachWorld(nullptr);
    Screen::Reset();
  }
  std::vector<std::vector<std::string>> launched;
};

TEST_F(Platform, OpenUrlHandsWebAddressesToXdgOpenAsOneArgument) {
  const std::string url = "https://play.example.com/store/apps/details?id=com.x&a=b;rm -rf";
  EXPECT_FALSE(Application::OpenURL(url)) << "a space is not part of an address";
  EXPECT_TRUE(launched.empty());
  // No space this time, so the address is accepted. The shell characters in it must arrive as
  // plain text: the expected list has exactly two entries, the program and the whole address.
  const std::string ok = "https://play.example.com/store/apps/details?id=com.x&a=b;$(reboot)`id`";
  EXPECT_TRUE(Application::OpenURL(ok));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", ok}));
  EXPECT_TRUE(Log::Contains("OpenURL: " + ok));
}

TEST_F(Platform, OpenUrlRefusesAnythingButHttpAndHttps) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"HTTPS://example.com", false},  // kept strict: the store addresses are lower case
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://-x", false},
      {"mailto:dev@example.com", false},
      {"", false},
      {"https://example.com/\nInjected log line", false},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so a refused address must leave the list at zero and an accepted one
    // at exactly one.
    launched.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.url;
  }
  // The log stays one line per call even for an address with a line break in it.
  for (const auto& line : Log::Captured()) EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_TRUE(Log::Contains("OpenURL: https://example.com/\\x0AInjected log line"));
}

TEST_F(Platform, QuitAsksTheAttachedWorld) {
  Application::Quit();  // no world: logged, nothing else
  EXPECT_TRUE(Log::Contains("no world attached"));
  testsupport::TestWorld tw;
  Application::AttachWorld(&tw.world());
  // The earlier Quit, made with no world attached, is not kept and passed on to a world attached
  // later.
  EXPECT_FALSE(tw->quitRequested());
  Application::Quit();
  EXPECT_TRUE(tw->quitRequested());
  EXPECT_FALSE(Application::isMobile());
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

TEST_F(Platform, HeadlessScreenRecordsResolutionAndRejectsEmptySizes) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FALSE(Screen::fullScreen());
  const uint64_t v = Screen::version();
  Screen::SetResolution(1920, 1080, true);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_GT(Screen::version(), v);
  // Each side is raised to at least 1 by itself: 0 and -5 both become 1.
  Screen::SetResolution(0, -5, false);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::OnWindowResized(0, 0);  // a minimised window reports nothing useful
  EXPECT_EQ(Screen::width(), 1);
}

TEST_F(Platform, AWindowedSizeResizesAWindowedScreenAndWaitsBehindFullScreen) {
  Screen::SetWindowedSize(900, 506);
  EXPECT_EQ(Screen::width(), 900);
  EXPECT_EQ(Screen::height(), 506);
  EXPECT_FALSE(Screen::fullScreen());
  Screen::setFullScreen(true);
  Screen::SetResolution(1920, 1080, true);  // what full screen on a 1080p display gives
  // Only remembered for now: the width stays 1920 until full screen is left, and then 1280 x 720
  // applies, not the earlier 900 x 506.
  Screen::SetWindowedSize(1280, 720);
  EXPECT_EQ(Screen::width(), 1920) << "full screen keeps the display's size";
  EXPECT_TRUE(Screen::fullScreen());
  Screen::setFullScreen(false);
  EXPECT_EQ(Screen::width(), 1280) << "leaving full screen gives the chosen size";
  EXPECT_EQ(Screen::height(), 720);
}

TEST_F(Platform, QualityLevelIsClampedAndForwarded) {
  std::vector<std::pair<int, bool>> heard;
  QualitySettings::SetListener([&](int l, bool e) { heard.emplace_back(l, e); });
  QualitySettings::SetQualityLevel(3);
  QualitySettings::SetQualityLevel(-1, false);
  QualitySettings::SetQualityLevel(9);
  // Levels run from 0 to 5, so -1 becomes 0 and 9 becomes 5. The listener hears the clamped level,
  // and the flag is true when the caller leaves it out.
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{3, true}, {0, false}, {5, true}}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(QualitySettings::names()[0], "Fastest");
  EXPECT_EQ(QualitySettings::names()[3], "Good");
  EXPECT_EQ(QualitySettings::names()[5], "Fantastic");
}

}  // namespace
