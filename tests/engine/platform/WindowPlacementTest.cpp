/*
 * Checks the arithmetic that fits a window to its displays: a remembered placement, a chosen size
 * and the scale for a display's density. The functions get all they need as arguments and their
 * results are compared with worked values, so no window is opened. Positions share one desktop
 * space, which is why the second display starts at x = 1366.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Two side-by-side screens: a laptop panel and a larger one to its right.
const std::vector<DisplayBounds> kDisplays{{0, 0, 1366, 768}, {1366, 0, 2560, 1440}};

WindowPlacement At(int x, int y, int w, int h, int display, bool full = false) {
  WindowPlacement p;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.display = display;
  p.fullscreen = full;
  return p;
}

TEST(WindowPlacementTest, ARememberedPlacementComesBackWholeAndReachable) {
  // What an unplugged display should give: no position, display 0, and 1600 x 900 cut to that
  // display's 1366 x 768.
  WindowPlacement centred = At(0, 0, 1366, 768, 0);
  centred.x.reset();
  centred.y.reset();
  struct Case {
    const char* what;
    WindowPlacement stored;
    WindowPlacement want;
  };
  // For the window half off the edge: the right display ends at 1366 + 2560 = 3926, so x becomes
  // 3926 - 800 = 3126, and y becomes 1440 - 600 = 840.
  const Case cases[] = {
      {"fits where it was", At(1500, 100, 1280, 720, 1), At(1500, 100, 1280, 720, 1)},
      {"full screen kept with its windowed rectangle", At(10, 20, 800, 600, 0, true), At(10, 20, 800, 600, 0, true)},
      {"half off the right edge moves in", At(3500, 900, 800, 600, 1), At(3126, 840, 800, 600, 1)},
      {"above and left of the screen moves in", At(-400, -50, 800, 600, 0), At(0, 0, 800, 600, 0)},
      {"larger than its screen shrinks to it", At(0, 0, 2560, 1440, 0), At(0, 0, 1366, 768, 0)},
      {"a screen since unplugged: centred on the first", At(5000, 100, 1600, 900, 2), centred},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitToDisplays(c.stored, kDisplays), c.want);
  }
}

TEST(WindowPlacementTest, NoPositionStaysCentredAndNoDisplaysChangeNothing) {
  // Only x is cleared, yet y must come back empty too: half a position counts as none. The width
  // is still cut from 4000 to 2560.
  WindowPlacement p = At(0, 0, 4000, 500, 1);
  p.x.reset();
  const WindowPlacement fit = FitToDisplays(p, kDisplays);
  EXPECT_FALSE(fit.x.has_value());
  EXPECT_FALSE(fit.y.has_value());
  EXPECT_EQ(fit.width, 2560);
  EXPECT_EQ(FitToDisplays(At(-9, -9, 5, 5, 7), {}), At(-9, -9, 5, 5, 7));
}

TEST(WindowPlacementTest, AChosenSizeShrinksToItsDisplayKeepingItsShape) {
  struct Case {
    int width, height;
    DisplayBounds display;
    WindowSize want;
  };
  // The tighter side sets the factor and fractions are dropped: on 1366 x 768 it is 768 / 1080, so
  // 1920 becomes 1365.3, then 1365.
  const Case cases[] = {
      {1280, 720, {0, 0, 1920, 1080}, {1280, 720}},    // fits: as asked
      {1920, 1080, {0, 0, 1920, 1080}, {1920, 1080}},  // exactly the display
      {1920, 1080, {0, 0, 1366, 768}, {1365, 768}},    // wider than the laptop: 16:9 kept
      {1920, 1080, {0, 0, 1920, 1040}, {1848, 1040}},  // a panel takes some height
      {1280, 720, {0, 0, 800, 1280}, {800, 450}},      // a portrait screen
      {900, 506, {0, 0, 0, 0}, {900, 506}},            // a display of no size: as asked
      {0, -4, {0, 0, 1920, 1080}, {1, 1}},             // never an empty window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " on " << c.display.width << " x " << c.display.height);
    EXPECT_EQ(FitSizeToDisplay(c.width, c.height, c.display), c.want);
  }
}

TEST(WindowPlacementTest, DensityGivesQuarterStepsFromOneToFour) {
  // The scale is the density over 96, kept within 1 and 4: 120 gives 1.25, 200 gives 2.08 and so
  // 2, 1000 gives 10.4 and so 4. Zero, negative and NaN densities fall back to 1.
  const std::pair<float, float> cases[] = {{96.f, 1.f},  {72.f, 1.f},  {120.f, 1.25f}, {144.f, 1.5f}, {192.f, 2.f},
                                           {200.f, 2.f}, {1000.f, 4.f}, {0.f, 1.f},     {-5.f, 1.f},   {NAN, 1.f}};
  for (const auto& [dpi, scale] : cases) EXPECT_FLOAT_EQ(ScaleForDpi(dpi), scale) << dpi << " dpi";
}

}  // namespace
