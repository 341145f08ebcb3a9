#pragma once
#include "engine/core/Object.h"
// Draws every enabled camera's view of the world (by camera depth), then the overlay.
// Two back-ends: OpenGL 3.3 core in a window, and None, which draws nothing but still decides
// visibility, sends the visibility callbacks and counts what it would draw.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/System.h"
#include "engine/render/Bounds.h"
#include "engine/render/Frustum.h"
#include "engine/render/Overlay.h"
#include "engine/render/QualityPreset.h"

namespace engine {

class Window;
class World;
class Texture;
class Renderer;
class MeshRenderer;
class Mesh;
class Transform;

enum class RenderBackend { OpenGL, None };

struct FrameStats {
  int drawCalls = 0;        // every draw the frame issues (or would): scene, shadows, sky, overlay
  int triangles = 0;
  int visibleRenderers = 0; // renderers in the view of at least one camera
  int cameras = 0;
  int lights = 0;           // point and spot lights used
  int shadowCasters = 0;
  int overlayTriangles = 0;
  int width = 0;            // size of the frame drawn, after the resolution scale
  int height = 0;
};

struct SkyColors {
  glm::vec4 top{0.25f, 0.48f, 0.85f, 1.f};
  glm::vec4 horizon{0.72f, 0.83f, 0.95f, 1.f};
  glm::vec4 ground{0.36f, 0.36f, 0.34f, 1.f};
  static SkyColors Day();
  static SkyColors Night();
};

struct FogSettings {
  bool enabled = false;
  glm::vec4 color{0.7f, 0.78f, 0.86f, 1.f};
  float start = 80.f;
  float end = 400.f;
};

class RenderBackendImpl;
struct FrameData;
struct FirstDraw;

class RenderSystem : public System {
 public:
  // OpenGL needs the window (its context is made current); when the window is missing or GL
  // cannot start, the system logs why and runs the None back-end instead.
  explicit RenderSystem(RenderBackend backend, Window* window = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  RenderBackend backend() const { return backend_; }

  void Render(World& world) override;

  // The UI adds its triangles here each frame; cleared after each rendered frame.
  Overlay& overlay() { return overlay_; }

  // Remembers the first frame's distinct draws in `file` (under the cache folder), and has the
  // driver ready what a record there names while the main thread waits on worker threads
  // before it (IdleWork: a scene build waiting on its meshes), at the quality it was drawn at:
  // a software rasteriser makes its code for a program and state at their first draw, several
  // milliseconds each, which the first frame then finds made. A record of another quality
  // readies nothing; one that differs from what the first frame drew is written again. Call
  // before the first frame; nothing on the None back-end.
  void RememberFirstFrame(const std::filesystem::path& file);

  // PNG of the last frame. False with a log line on the None back-end or a write failure.
  bool Screenshot(const std::string& path);
  // RGBA pixels of the last frame, top row first. False on the None back-end.
  bool ReadPixels(std::vector<glm::u8vec4>& out, int& width, int& height);

  const FrameStats& lastFrameStats() const { return stats_; }

  // Called with each frame's draw lists, culled and sorted, just before the back-end draws
  // them (tools and benchmarks that mirror a frame read it there); empty to stop.
  void setFrameTap(std::function<void(const FrameData&)> tap) { frameTap_ = std::move(tap); }

  // Quality level 0..5 (clamped); also what QualitySettings forwards here.
  void setQuality(int level, bool applyExpensiveChanges = true);
  int quality() const { return preset_.level; }
  const QualityPreset& qualityPreset() const { return preset_; }

  glm::vec3 ambient() const { return ambient_; }
  void setAmbient(const glm::vec3& c) { ambient_ = c; }
  const SkyColors& sky() const { return sky_; }
  void setSky(const SkyColors& s) { sky_ = s; }
  const FogSettings& fog() const { return fog_; }
  void setFog(const FogSettings& f) { fog_ = f; }
  // Day or night look in one call: sky, ambient and fog colour.
  void SetNight(bool night);

  // Frame size when no window exists (None back-end follows Screen).
  int frameWidth() const;
  int frameHeight() const;

  bool night() const { return night_; }

  // The colour grading step of the post pass (contrast, colour and a warm and cool split by
  // brightness over the finished scene, not the overlay), at any quality. Off by default.
  void setColourGrading(bool on) { colourGrading_ = on; }
  bool colourGrading() const { return colourGrading_; }

 private:
  void ApplyPreset(const QualityPreset& p, bool applyExpensiveChanges);
  // Writes the first frame's draws to the remembered file when they differ from its record.
  void SaveFirstFrame();

  RenderBackend backend_;
  Window* window_ = nullptr;
  std::unique_ptr<RenderBackendImpl> impl_;
  Overlay overlay_;
  FrameStats stats_;
  QualityPreset preset_;
  glm::vec3 ambient_{0.42f, 0.45f, 0.5f};
  SkyColors sky_;
  FogSettings fog_;
  bool night_ = false;
  bool colourGrading_ = false;
  std::function<void(const FrameData&)> frameTap_;
  std::filesystem::path firstFrameFile_;  // empty: nothing remembered
  std::string firstFrameRecord_;          // the record's text as read ("" when none)
  long framesDrawn_ = 0;
  int firstFrameQuality_ = -1;
  // The remembered draws not readied yet, in order, and the quality they were drawn at.
  std::vector<FirstDraw> unwarmed_;
  int warmQuality_ = -1;
  bool firstFrameSaved_ = false;
  // Renderers seen last frame: one that leaves the enabled list while seen is told it is no
  // longer visible (or, when its object went inactive, simply forgets).
  std::vector<Ref<Renderer>> seen_;  // the renderers visible in the last frame
  uint64_t seenVersion_ = ~uint64_t{0};  // the world's component state when seen_ was last checked
  struct Entry {
    Renderer* renderer = nullptr;
    const MeshRenderer* meshRenderer = nullptr;  // null for trails and particles, asked every frame
    const Transform* transform = nullptr;
    bool visible = false;  // the renderer's own flag, which only this system sets
    // What the box and the counts were made from, and are valid while it holds.
    bool fresh = false;
    uint64_t transformVersion = 0;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    Bounds meshBounds;
    Bounds bounds;
    int triangles = 0;
    bool hasMaterial = false;
    // The transform is this entry's alone, so the world's list of moved transforms says
    // when the box may have moved and the transform need not be read.
    bool watched = false;
    // A frame that draws nothing keeps what the views it culled against made of the box.
    bool culled = false;
    bool culledSeen = false;
    int culledDraws = 0;
    int culledTriangles = 0;
  };
  // False when the entries were listed again or what they draw changed.
  bool RefreshEntries(World& world);
  // Clears receiveShadows of the frame's items that no shadow caster can reach.
  void KeepShadowsWhereTheyFall(FrameData& frame, float radius) const;
  // Marks the boxes whose transform or mesh may have changed since the last frame, and lists
  // those that moved in moved_; false when it cannot know (every box is then marked).
  bool HearMoves(World& world);
  static Bounds EntryBounds(Entry& e, bool meshesChanged);
  std::vector<Entry> entries_;
  std::unordered_map<const Transform*, size_t> entryOfTransform_;  // the watched entries
  bool allWatched_ = false;
  std::vector<size_t> moved_;  // entries whose transform moved since the last frame
  const World* entriesWorld_ = nullptr;
  uint64_t entriesVersion_ = 0;
  uint64_t entriesSetup_ = 0;
  const World* movesWorld_ = nullptr;
  uint64_t movesPhase_ = 0;
  uint64_t meshChanges_ = 0;
  bool meshesChanged_ = true;
  // The views the last frame that drew nothing culled against, while culled results hold.
  std::vector<Frustum> culledFrusta_;
  bool culledValid_ = false;
  // What the last frame counted: while only moved boxes are looked at, the sums of every
  // entry's culled share.
  struct CulledTotals {
    int seen = 0;
    int draws = 0;
    int triangles = 0;
  };
  CulledTotals culledTotals_;
};

}  // namespace engine
