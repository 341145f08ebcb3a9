#pragma once
// What each quality level costs. Levels 0..5; 0, 3 and 5 are the ones the settings offer.
#include <string>

namespace engine {

struct QualityPreset {
  int level = 3;
  std::string name = "Good";
  float resolutionScale = 1.f;  // of the window size
  int shadowMapSize = 1024;     // 0: no shadows
  int msaaSamples = 0;
  int maxLights = 16;           // point and spot lights per frame
  bool perPixelLighting = true; // false: lights evaluated per vertex, no specular
  bool softShadows = false;
  float shadowDistance = 60.f;  // metres from the camera covered by the shadow map
  bool glow = true;             // at night, lamps and vehicle lights bleed light round them
  bool postAntiAlias = false;   // edges smoothed in the post pass (where multisampling is too dear)

  static QualityPreset ForLevel(int level);
};

}  // namespace engine
