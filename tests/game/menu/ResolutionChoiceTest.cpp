// The size picked on the settings page against the window the player left: at a start the pick
// applies unless the window was resized by hand since (then the window keeps its own size and
// the pick is forgotten), a size from the command line wins for its run, and full screen stays
// full screen.
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/menu/ResolutionChoice.h"

namespace {

namespace choice = game::ResolutionChoice;
using choice::AtStart;
using engine::Prefs;
using engine::Screen;
using engine::WindowSize;

TEST(ResolutionChoice, AtStartThePickAppliesUnlessTheWindowWasResizedByHandSince) {
  const struct {
    const char* what;
    int stored;                          // "Resolution"
    std::optional<WindowSize> remembered;  // the window the last run ended with
    WindowSize fitted;                   // the pick as this display fits it
    bool sizeGiven;
    AtStart then;
  } cases[] = {
      {"nothing picked", 0, WindowSize{1000, 600}, {}, false, AtStart::Keep},
      {"a number not offered", 800, WindowSize{1000, 600}, {}, false, AtStart::Keep},
      {"picked, no window remembered (first windowed run, or headless)", 720, std::nullopt, {1280, 720}, false,
       AtStart::Apply},
      {"picked and the window still so", 720, WindowSize{1280, 720}, {1280, 720}, false, AtStart::Apply},
      {"picked, fitted to a small display and left so", 1080, WindowSize{1366, 768}, {1366, 768}, false,
       AtStart::Apply},
      {"picked, then resized by hand", 720, WindowSize{1000, 600}, {1280, 720}, false, AtStart::Forget},
      {"picked, then resized by hand to the display's fit of another pick", 506, WindowSize{1366, 768},
       {900, 506}, false, AtStart::Forget},
      {"picked, but the command line gives a size", 1080, WindowSize{1000, 600}, {1920, 1080}, true, AtStart::Keep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(choice::DecideAtStart(choice::Find(c.stored), c.remembered, c.fitted, c.sizeGiven), c.then);
  }
}

// What a start does to the save and the screen: a forgotten pick is stored as none (so later
// starts keep the hand size too), an applied one sizes the window and leaves full screen on.
TEST(ResolutionChoice, ApplyingAtStartActsOnTheSaveAndTheScreen) {
  auto store = engine::Store::InMemory();
  Prefs::Bind(store.get());
  const auto fitNothing = [](int w, int h) { return WindowSize{w, h}; };

  Screen::Reset();
  Screen::SetResolution(1000, 600, false);
  Prefs::SetInt("Resolution", 720);
  EXPECT_EQ(choice::ApplyAtStart(WindowSize{1000, 600}, false, fitNothing), AtStart::Forget);
  EXPECT_EQ(Prefs::GetInt("Resolution"), 0);
  EXPECT_EQ(Screen::width(), 1000);
  EXPECT_EQ(Screen::height(), 600);
  EXPECT_EQ(choice::ApplyAtStart(WindowSize{1000, 600}, false, fitNothing), AtStart::Keep) << "the next start";
  EXPECT_EQ(Screen::width(), 1000);

  // Picked while full screen: the next start stays full screen, the pick kept for leaving it.
  Screen::Reset();
  Screen::SetResolution(1920, 1200, true);
  Prefs::SetInt("Resolution", 506);
  EXPECT_EQ(choice::ApplyAtStart(WindowSize{900, 506}, false), AtStart::Apply);
  EXPECT_TRUE(Screen::fullScreen());
  Screen::setFullScreen(false);
  EXPECT_EQ(Screen::width(), 900);
  EXPECT_EQ(Screen::height(), 506);
  EXPECT_EQ(Prefs::GetInt("Resolution"), 506);

  Screen::Reset();
  Prefs::Bind(nullptr);
}

}  // namespace
