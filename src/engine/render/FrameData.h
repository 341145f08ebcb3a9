#pragma once
// What one frame draws, decided once for both back-ends: the views with their sorted draw
// lists, the lights chosen, and the shadow casters. What the back-end draws, and what a frame tap
// (RenderSystem::setFrameTap) is shown.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/QualityPreset.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Overlay;
class Renderer;
struct SkyColors;
struct FogSettings;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.f};
  float distance = 0.f;  // from the eye, for sorting
  bool worldSpace = false;  // trails and particles: rebuilt each view, drawn double sided
  bool receiveShadows = true;
  Bounds bounds;           // world box, for choosing the lights that reach it
  uint32_t lightMask = 0;  // bit i: FrameData::lights[i] reaches this item
  // The lights of lightMask worked out at the vertices and blended across the triangles
  // (a subset of lightMask); the others are worked out at every pixel.
  uint32_t vertexLightMask = 0;
  // Of vertexLightMask, the lights whose highlight may show on this item, which its pixels add;
  // a flat sheet seen where no lamp's reflection can fall skips the others' highlights.
  uint32_t shineMask = 0;
  // Every normal of its mesh points straight up (the ground's tiles): its highlights are
  // worked out for that normal.
  bool levelSheet = false;
  // The sun's highlight may show on it; false on a level sheet (its normals straight up) without
  // highlights or seen from where the sun's reflection cannot fall on it.
  bool sunHighlight = true;
  // A static renderer's instance id (0: it may move). Its static lamps' diffuse light can be
  // kept at its vertices, worked out once: bakeMask (bit i: FrameData::staticLights[i]) holds
  // every static light that would be worked out at its vertices were it chosen, whether or not
  // the frame chose it.
  uint64_t bakeKey = 0;
  uint32_t bakeMask = 0;
  // Drawn in the mesh's place when no point or spot light reaches the item (MeshRenderer's
  // plain mesh); none when it has no such mesh.
  const Mesh* plainMesh = nullptr;
};

struct ViewData {
  Camera* camera = nullptr;
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::vec3 eye{0.f};
  glm::vec4 viewport{0.f};  // x, y, w, h in 0..1
  int clearFlags = 0;       // CameraClearFlags
  glm::vec4 background{0.f};
  std::vector<DrawItem> opaque;       // front to back
  std::vector<DrawItem> transparent;  // back to front
};

struct LightData {
  int type = 1;  // LightType
  glm::vec3 position{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 color{1.f};  // colour x intensity
  float range = 10.f;
  float cosOuter = 0.f;
  float cosInner = 0.f;
  uint64_t id = 0;        // the light's instance id
  int staticIndex = -1;   // a static light's place in FrameData::staticLights
  bool operator==(const LightData&) const = default;
};

struct ShadowData {
  bool enabled = false;
  glm::mat4 lightViewProjection{1.f};
  std::vector<DrawItem> casters;
};

// What the post pass does to the full-size frame before the overlay goes on. The pass runs
// only when one of these is on; each is a define of the one post shader.
struct PostEffects {
  bool antiAlias = false;    // luminance-edge smoothing
  bool colourGrade = false;  // the colour grading look, after the smoothing
  // The night glow added in the pass (before the grading) instead of blended over the frame
  // first; set by the back-end when the pass runs anyway, so it never runs for the glow alone.
  bool glow = false;
  bool any() const { return antiAlias || colourGrade; }
};

struct FrameData {
  std::vector<ViewData> views;
  bool hasSun = false;
  LightData sun;
  std::vector<LightData> lights;  // point and spot, at most the preset's count
  // The static point lights that shine, chosen or not, by instance id (at most 32): what a
  // static renderer's kept light is made of.
  std::vector<LightData> staticLights;
  ShadowData shadow;
  glm::vec3 ambient{0.f};
  const SkyColors* sky = nullptr;
  const FogSettings* fog = nullptr;
  bool night = false;
  QualityPreset preset;
  PostEffects post;
  const Overlay* overlay = nullptr;
};

}  // namespace engine
