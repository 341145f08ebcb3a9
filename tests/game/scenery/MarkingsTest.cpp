#include <gtest/gtest.h>

#include "game/scenery/Markings.h"

namespace {

using game::Markings;

TEST(Markings, PaintWhereTheLinesAreAndSeeThroughElsewhere) {
  // Bay: both sides and the far end painted, open toward +v (the entrance).
  auto bay = Markings::Bay(64);
  EXPECT_EQ(bay->GetPixel(32, 32).a, 0);
  EXPECT_EQ(bay->GetPixel(32, 62).a, 0) << "the entrance is open";
  int side = 0, end = 0;
  for (int i = 0; i < 64; ++i) {
    side += bay->GetPixel(1, i).a > 128 ? 1 : 0;
    end += bay->GetPixel(i, 1).a > 128 ? 1 : 0;
  }
  EXPECT_GT(side, 40);
  EXPECT_GT(end, 40);
  // Line along v through the middle; the dashed line is painted only in its middle half.
  auto line = Markings::Line(64), dashed = Markings::Dashed(64);
  int lineOn = 0, dashOn = 0;
  for (int v = 0; v < 64; ++v) {
    lineOn += line->GetPixel(32, v).a > 128 ? 1 : 0;
    EXPECT_EQ(line->GetPixel(4, v).a, 0);
    if (v < 14 || v > 49) {
      EXPECT_EQ(dashed->GetPixel(32, v).a, 0) << v;
    }
    dashOn += dashed->GetPixel(32, v).a > 128 ? 1 : 0;
  }
  EXPECT_GT(lineOn, 40);
  EXPECT_GT(dashOn, 20);
  EXPECT_LT(dashOn, 33);
  // Deterministic, in the colour asked for.
  auto yellow = Markings::Bay(64, {1.f, 0.8f, 0.f, 1.f});
  EXPECT_EQ(Markings::Bay(64, {1.f, 0.8f, 0.f, 1.f})->pixels(), yellow->pixels());
  EXPECT_EQ(yellow->GetPixel(1, 32).g, 204);
}

}  // namespace
