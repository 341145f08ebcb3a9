/*
 * Turns a quality level into a full set of render costs by clamping it and picking one row of a
 * fixed table.
 */
#include "engine/render/QualityPreset.h"

#include <algorithm>

namespace engine {

QualityPreset QualityPreset::ForLevel(int level) {
  QualityPreset p;
  // -2 becomes 0 and 9 becomes 5, so only 5 reaches the default case.
  p.level = std::clamp(level, 0, 5);
  switch (p.level) {
    case 0:  // phones of the low end: smaller frame, no shadows, per-vertex light
      p = {0, "Fastest", 0.6f, 0, 0, 4, false, false, 0.f, false};
      break;
    case 1:
      p = {1, "Fast", 0.75f, 0, 0, 8, false, false, 0.f, false};
      break;
    case 2:
      p = {2, "Simple", 1.f, 512, 0, 8, true, false, 40.f, true};
      break;
    case 3:
      // The extra last value sets postAntiAlias, which the other rows leave at its default of
      // false.
      p = {3, "Good", 1.f, 1024, 0, 16, true, false, 60.f, true, true};
      break;
    case 4:
      p = {4, "Beautiful", 1.f, 2048, 2, 16, true, true, 80.f, true};
      break;
    default:
      p = {5, "Fantastic", 1.f, 2048, 4, 16, true, true, 100.f, true};
      break;
  }
  return p;
}

}  // namespace engine
