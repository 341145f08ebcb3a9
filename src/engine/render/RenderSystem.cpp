#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <limits>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/IdleWork.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Highlights.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackendImpl.h"
#include "engine/render/Texture.h"

namespace engine {

SkyColors SkyColors::Day() { return {}; }

SkyColors SkyColors::Night() {
  return {{0.01f, 0.015f, 0.05f, 1.f}, {0.06f, 0.08f, 0.16f, 1.f}, {0.03f, 0.03f, 0.04f, 1.f}};
}

RenderSystem::RenderSystem(RenderBackend backend, Window* window) : backend_(backend), window_(window) {
  if (backend_ == RenderBackend::OpenGL) {
    if (!window_) {
      Log::Error("RenderSystem: OpenGL needs a window; drawing nothing (None back-end)");
      backend_ = RenderBackend::None;
    } else {
      auto gl = GlBackend::Create(*window_);
      if (gl) {
        impl_ = std::move(gl);
      } else {
        Log::Error("RenderSystem: OpenGL could not start; drawing nothing (None back-end)");
        backend_ = RenderBackend::None;
      }
    }
  }
  preset_ = QualityPreset::ForLevel(QualitySettings::GetQualityLevel());
  QualitySettings::SetListener([this](int level, bool expensive) { ApplyPreset(QualityPreset::ForLevel(level), expensive); },
                               this);
}

RenderSystem::~RenderSystem() {
  QualitySettings::ClearListener(this);
  IdleWork::Drop(this);
  SaveFirstFrame();
  impl_.reset();
}

void RenderSystem::RememberFirstFrame(const std::filesystem::path& file) {
  if (!impl_ || !window_ || framesDrawn_ > 0) return;
  IdleWork::Drop(this);
  firstFrameFile_ = file;
  firstFrameRecord_.clear();
  const auto record = FirstDrawRecord::Load(file);
  if (!record) return;
  firstFrameRecord_ = record->Text();
  // The first frame's targets first (the driver clears each), then its draws in their order;
  // the preset is the one in force when each task runs.
  // The scene's draws first (the frame has no time to ready them but in its own draws), then
  // the frame's targets, then the passes after the scene, which the frame can still ready
  // while the rasteriser draws the scene; the preset is the one in force when each runs.
  warmQuality_ = record->quality;
  auto late = [](const FirstDraw& d) {
    return d.pass == FirstDraw::Pass::Post || d.pass == FirstDraw::Pass::Present || d.pass == FirstDraw::Pass::Overlay;
  };
  unwarmed_ = record->draws;
  std::stable_partition(unwarmed_.begin(), unwarmed_.end(), [&](const FirstDraw& d) { return !late(d); });
  auto warmNext = [this] {
    if (unwarmed_.empty()) return;
    const FirstDraw d = unwarmed_.front();
    unwarmed_.erase(unwarmed_.begin());
    if (preset_.level == warmQuality_) impl_->WarmUp(d, preset_, window_->drawableWidth(), window_->drawableHeight());
  };
  for (const FirstDraw& d : unwarmed_) {
    if (!late(d)) IdleWork::Add(this, warmNext);
  }
  IdleWork::Add(this, [this] {
    if (preset_.level == warmQuality_) impl_->MakeTargets(preset_, window_->drawableWidth(), window_->drawableHeight());
  });
  for (const FirstDraw& d : unwarmed_) {
    if (late(d)) IdleWork::Add(this, warmNext);
  }
}

void RenderSystem::SaveFirstFrame() {
  if (firstFrameSaved_ || firstFrameFile_.empty() || framesDrawn_ == 0 || !impl_) return;
  firstFrameSaved_ = true;
  FirstDrawRecord record;
  record.quality = firstFrameQuality_;
  record.draws = impl_->FirstFrameDraws();
  if (record.draws.empty() || record.Text() == firstFrameRecord_) return;
  if (!record.Save(firstFrameFile_)) Log::Info("First frame's draws: could not write " + firstFrameFile_.string());
}

void RenderSystem::setQuality(int level, bool applyExpensiveChanges) {
  // Through QualitySettings so its level and ours never disagree.
  QualitySettings::SetQualityLevel(level, applyExpensiveChanges);
}

void RenderSystem::ApplyPreset(const QualityPreset& p, bool applyExpensiveChanges) {
  const int msaa = preset_.msaaSamples;
  preset_ = p;
  // Anti-aliasing needs new frame buffers; keep the old setting unless asked.
  if (!applyExpensiveChanges) preset_.msaaSamples = msaa;
}

void RenderSystem::SetNight(bool night) {
  night_ = night;
  if (night) {
    sky_ = SkyColors::Night();
    ambient_ = {0.07f, 0.08f, 0.13f};
    fog_.color = {0.04f, 0.05f, 0.09f, 1.f};
  } else {
    sky_ = SkyColors::Day();
    ambient_ = {0.42f, 0.45f, 0.5f};
    fog_.color = {0.7f, 0.78f, 0.86f, 1.f};
  }
}

int RenderSystem::frameWidth() const {
  const int w = window_ && impl_ ? window_->drawableWidth() : Screen::width();
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * preset_.resolutionScale)));
}

int RenderSystem::frameHeight() const {
  const int h = window_ && impl_ ? window_->drawableHeight() : Screen::height();
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * preset_.resolutionScale)));
}

namespace {

LightData ToLightData(const Light& l) {
  LightData d;
  d.type = static_cast<int>(l.type());
  d.position = l.transform()->position();
  d.direction = l.transform()->forward();
  d.color = glm::vec3(l.color()) * l.intensity();
  d.range = std::max(l.range(), 1e-3f);
  const float half = glm::radians(std::clamp(l.spotAngle(), 1.f, 179.f) * 0.5f);
  d.cosOuter = std::cos(half);
  d.cosInner = std::cos(half * 0.8f);
  d.id = l.instanceId();
  return d;
}

// A point light is worked out per vertex over triangles no longer than this share of its range.
constexpr float kVertexLightEdge = 1.f / 8.f;
// ... and over meshes of at most this many vertices: a software rasteriser shades vertices on
// the thread that draws, so a fine mesh of thousands (the parked cars) would put the lamps'
// work there instead of on the threads that share the pixels.
constexpr size_t kVertexLightMostVertices = 2048;
// How far from a point's place on the shadow map its lookup reads, in texels: the soft taps'
// spread (0.75) and the filtered tap's own texel, with room to spare.
constexpr float kShadowTapReach = 3.f;

// Whether a spot light's cone may touch a box: the box's bounding sphere against the cone
// widened by the angle that sphere spans from the light. Never false for a box it lights; a
// head light's cone skips the ground behind and beside the car.
bool SpotMayReach(const LightData& l, const Bounds& box) {
  const glm::vec3 to = box.center - l.position;
  const float dist = glm::length(to);
  const float radius = glm::length(box.extents);
  if (dist <= radius) return true;  // the light is inside (or at) the sphere
  const float len = glm::length(l.direction);
  if (len <= 0.f) return true;
  const float half = std::acos(std::clamp(l.cosOuter, -1.f, 1.f)) + std::asin(radius / dist);
  if (half >= glm::pi<float>()) return true;
  return glm::dot(to / dist, l.direction / len) >= std::cos(half);
}

float Luminance(const glm::vec3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Orthographic light view around a sphere that holds the near part of the main view.
glm::mat4 SunMatrix(const glm::vec3& sunDir, const glm::vec3& centre, float radius) {
  glm::vec3 dir = glm::normalize(sunDir);
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::mat4(1.f);
  {
    // GL eye space looks down -Z, so the eye sits behind the centre against the light.
    glm::vec3 f = dir;
    glm::vec3 s = glm::normalize(glm::cross(f, up));
    glm::vec3 u = glm::cross(s, f);
    glm::vec3 eye = centre - dir * radius * 2.f;
    view[0][0] = s.x;
    view[1][0] = s.y;
    view[2][0] = s.z;
    view[0][1] = u.x;
    view[1][1] = u.y;
    view[2][1] = u.z;
    view[0][2] = -f.x;
    view[1][2] = -f.y;
    view[2][2] = -f.z;
    view[3][0] = -glm::dot(s, eye);
    view[3][1] = -glm::dot(u, eye);
    view[3][2] = glm::dot(f, eye);
  }
  glm::mat4 proj(1.f);
  const float r = radius, n = 0.f, f = radius * 4.f;
  proj[0][0] = 1.f / r;
  proj[1][1] = 1.f / r;
  proj[2][2] = -2.f / (f - n);
  proj[3][2] = -(f + n) / (f - n);
  return proj * view;
}

}  // namespace

// A surface that no caster's shadow can reach is drawn without the shadow map's taps: each
// would read it lit, so the picture is the same for less work per pixel (on a software
// rasteriser the taps are a large share of a lit pixel). A shadow falls on a point only from
// what lies above it towards the sun, so a caster can reach a surface only if some of it lies
// above the surface's lowest point and its box, grown by how far the taps read round a
// point's place on the map and swept along the light down to that point, meets the surface's
// box. (A caster no higher than the surface's lowest point lies below every ray from it to the
// sun; the taps that read it beside the ray differ from the surface's own depth by less than
// the lookup's bias.)
void RenderSystem::KeepShadowsWhereTheyFall(FrameData& frame, float radius) const {
  const glm::vec3 light = glm::normalize(frame.sun.direction);
  const float texel = 2.f * radius / static_cast<float>(std::max(1, preset_.shadowMapSize));
  const glm::vec3 reach(kShadowTapReach * texel);
  std::vector<Bounds> casters;
  casters.reserve(frame.shadow.casters.size());
  for (const auto& c : frame.shadow.casters) {
    const Bounds b = c.mesh->bounds().Transformed(c.model);
    casters.push_back(Bounds::FromMinMax(b.min() - reach, b.max() + reach));
  }
  for (auto& v : frame.views) {
    for (auto* list : {&v.opaque, &v.transparent}) {
      for (auto& item : *list) {
        if (!item.receiveShadows || !item.material->lit() || item.worldSpace) continue;
        const glm::vec3 lo = item.bounds.min(), hi = item.bounds.max();
        bool reached = false;
        for (const Bounds& c : casters) {
          const glm::vec3 cmin = c.min(), cmax = c.max();
          if (cmax.y - reach.y <= lo.y) continue;
          const glm::vec3 drop = light * ((cmax.y - lo.y) / -light.y);
          const glm::vec3 smin = glm::min(cmin, cmin + drop), smax = glm::max(cmax, cmax + drop);
          if (glm::all(glm::lessThanEqual(smin, hi)) && glm::all(glm::lessThanEqual(lo, smax))) {
            reached = true;
            break;
          }
        }
        if (!reached) item.receiveShadows = false;
      }
    }
  }
}

// The enabled renderers in scene order, listed again whenever a component changed state.
// What a mesh renderer's box and counts come from is kept with it, so a renderer that stands
// still is not read at all in a frame that only culls it: across a scene of scattered objects
// the reads, not the tests, are what a frame costs.
bool RenderSystem::RefreshEntries(World& world) {
  const uint64_t setup = Renderer::setupChanges();
  if (&world == entriesWorld_ && world.componentStateVersion() == entriesVersion_) {
    if (setup == entriesSetup_) return true;
    for (auto& e : entries_) e.fresh = false;
    entriesSetup_ = setup;
    return false;
  }
  entriesWorld_ = &world;
  entriesVersion_ = world.componentStateVersion();
  entriesSetup_ = setup;
  entries_.clear();
  entryOfTransform_.clear();
  for (auto* r : world.EnabledComponents<Renderer>()) {
    Entry e;
    e.renderer = r;
    e.meshRenderer = detail::ComponentAs<MeshRenderer>(static_cast<Component*>(r));
    e.transform = r->transform();
    e.visible = r->visible_;
    if (e.meshRenderer) {
      auto [it, first] = entryOfTransform_.emplace(e.transform, entries_.size());
      e.watched = first;
      if (!first) entries_[it->second].watched = false;  // two renderers on one object: both read
    }
    entries_.push_back(e);
  }
  // Those no longer watched stay in the map; a move heard of for them changes nothing.
  allWatched_ = std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.watched; });
  return false;
}

bool RenderSystem::HearMoves(World& world) {
  const uint64_t meshChanges = Mesh::changes();
  meshesChanged_ = meshChanges != meshChanges_;
  meshChanges_ = meshChanges;
  moved_.clear();
  // Every move since the last frame is listed only if this system ran in the last render phase.
  const bool heardAll = &world == movesWorld_ && world.renderPhases() == movesPhase_ + 1;
  movesWorld_ = &world;
  movesPhase_ = world.renderPhases();
  if (!heardAll) {
    for (auto& e : entries_) e.fresh = false;
    return false;
  }
  world.ForEachMovedTransform([this](const Transform& t) {
    auto it = entryOfTransform_.find(&t);
    if (it == entryOfTransform_.end()) return;
    entries_[it->second].fresh = false;
    moved_.push_back(it->second);
  });
  // In scene order, as a pass over every entry would visit them; a transform listed twice
  // (moved before the render phase and again during it) is visited once.
  std::sort(moved_.begin(), moved_.end());
  moved_.erase(std::unique(moved_.begin(), moved_.end()), moved_.end());
  return true;
}

Bounds RenderSystem::EntryBounds(Entry& e, bool meshesChanged) {
  if (!e.meshRenderer) return e.renderer->bounds();
  if (e.fresh && (e.watched || e.transform->version() == e.transformVersion) &&
      (!meshesChanged || !e.mesh ||
       (e.mesh->version() == e.meshVersion && e.mesh->bounds().center == e.meshBounds.center &&
        e.mesh->bounds().extents == e.meshBounds.extents))) {
    return e.bounds;
  }
  e.culled = false;
  e.bounds = e.meshRenderer->bounds();
  e.transformVersion = e.transform->version();
  e.mesh = e.meshRenderer->mesh().get();
  e.meshVersion = e.mesh ? e.mesh->version() : 0;
  e.meshBounds = e.mesh ? e.mesh->bounds() : Bounds{};
  e.triangles = e.mesh ? static_cast<int>(e.mesh->triangleCount()) : 0;
  e.hasMaterial = e.renderer->drawMaterial() != nullptr;
  e.fresh = true;
  return e.bounds;
}

void RenderSystem::Render(World& world) {
  // What is left of the warm-up is drawn by this frame itself; after the first frame, the
  // draws it made are remembered (the frame after, so the first frame does not wait on a disk).
  IdleWork::Drop(this);
  if (!unwarmed_.empty()) {
    if (impl_ && preset_.level == warmQuality_) impl_->WarmInNextFrame(std::move(unwarmed_));
    unwarmed_.clear();
  }
  if (framesDrawn_ == 1) SaveFirstFrame();
  FrameData frame;
  frame.preset = preset_;
  frame.post.antiAlias = preset_.postAntiAlias;
  frame.post.colourGrade = colourGrading_;
  frame.ambient = ambient_;
  frame.sky = &sky_;
  frame.fog = &fog_;
  frame.night = night_;
  frame.overlay = &overlay_;

  // Cameras by depth; equal depths keep scene order.
  std::vector<Camera*> cameras;
  for (auto* c : world.EnabledComponents<Camera>()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  std::vector<Frustum> frusta;
  for (auto* c : cameras) {
    ViewData v;
    v.camera = c;
    v.view = c->worldToCameraMatrix();
    v.projection = c->projectionMatrix();
    v.eye = c->transform()->position();
    v.viewport = c->rect();
    v.clearFlags = static_cast<int>(c->clearFlags());
    v.background = c->backgroundColor();
    frusta.emplace_back(v.projection * v.view);
    frame.views.push_back(std::move(v));
  }

  // Shadow volume around the main (first) view.
  glm::vec3 shadowCentre(0.f);
  float shadowRadius = 0.f;
  const bool wantShadows = preset_.shadowMapSize > 0 && !frame.views.empty();
  if (wantShadows) {
    const Camera* c = frame.views.front().camera;
    const float d = std::min(preset_.shadowDistance, c->farClipPlane());
    shadowCentre = c->transform()->position() + c->transform()->forward() * (d * 0.5f);
    shadowRadius = d * 0.5f / std::cos(glm::radians(std::min(c->fieldOfView(), 120.f) * 0.5f)) + 2.f;
  }

  // Visibility of every renderer, and the draw lists.
  struct Change {
    Ref<GameObject> object;
    bool visible;
  };
  std::vector<Change> changes;
  int visibleCount = 0;
  std::vector<std::pair<Renderer*, Bounds>> casterCandidates;
  // Only a back-end that draws needs the draw lists; without one the same counts are kept
  // as the lists would give them.
  const bool draws = impl_ != nullptr;
  int countedDraws = 0, countedTriangles = 0;
  // seen_ holds the renderers visible last frame. One that is no longer enabled on an active
  // object is seen no more; that can only have happened if some component changed state.
  if (world.componentStateVersion() != seenVersion_) {
    for (auto& ref : seen_) {
      Renderer* r = ref.get();
      if (!r || !r->visible_ || r->isActiveAndEnabled()) continue;
      r->visible_ = false;
      // A renderer whose object went inactive just forgets; its components hear nothing.
      if (r->gameObject()->activeInHierarchy()) changes.push_back({r->gameObject(), false});
    }
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](const Ref<Renderer>& ref) {
                  const Renderer* r = ref.get();
                  return !r || !r->visible_;
                }),
                seen_.end());
  }
  bool seenLost = false;
  const bool entriesHeld = RefreshEntries(world);
  const bool heardAll = HearMoves(world);
  // Nothing to draw: what the counts need was kept with the box, and a box that has not
  // changed, culled against the same views as last frame, gives what it gave then.
  const bool countOnly = !draws && !wantShadows;
  const bool sameViews = countOnly && culledValid_ && frusta == culledFrusta_;
  // ... so when only some boxes moved, only those are looked at, and the totals kept with
  // the others' shares.
  const bool onlyMoved = sameViews && entriesHeld && heardAll && !meshesChanged_ && allWatched_;
  auto visit = [&](Entry& e) {
    Renderer* r = e.renderer;
    bool seen = false;
    const Bounds b = EntryBounds(e, meshesChanged_);
    if (countOnly && e.meshRenderer) {
      if (!sameViews || !e.culled) {
        e.culledSeen = false;
        e.culledDraws = e.culledTriangles = 0;
        for (size_t i = 0; i < frame.views.size(); ++i) {
          if (!frusta[i].Intersects(b)) continue;
          e.culledSeen = true;
          if (!e.hasMaterial || e.triangles == 0) continue;
          ++e.culledDraws;
          const Mesh* shown = e.meshRenderer->farMesh() ? e.meshRenderer->ViewedMesh(frame.views[i].eye, b) : nullptr;
          e.culledTriangles += shown ? static_cast<int>(shown->triangleCount()) : e.triangles;
        }
        e.culled = true;
      }
      seen = e.culledSeen;
      countedDraws += e.culledDraws;
      countedTriangles += e.culledTriangles;
    } else {
      const Material* mat = r->drawMaterial();
      // Trails and particles are built once a frame, facing the first view that sees them.
      const Mesh* dyn = nullptr;
      bool built = false;
      for (size_t i = 0; i < frame.views.size(); ++i) {
        if (!frusta[i].Intersects(b)) continue;
        seen = true;
        if (!mat) continue;  // in view, so told so, but nothing to draw it with
        const glm::vec3 eye = frame.views[i].eye;
        if (!built) {
          dyn = r->BuildWorldMesh(eye);
          built = true;
        }
        const Mesh* mesh = dyn;
        if (!mesh && e.meshRenderer) mesh = e.meshRenderer->ViewedMesh(eye, b);
        if (!mesh || mesh->triangleCount() == 0) continue;
        if (!draws) {
          ++countedDraws;
          countedTriangles += static_cast<int>(mesh->triangleCount());
          continue;
        }
        DrawItem item;
        item.material = mat;
        item.receiveShadows = r->receiveShadows();
        item.mesh = mesh;
        if (dyn) {
          item.worldSpace = true;
        } else {
          item.model = r->transform()->localToWorldMatrix();
          if (r->isStatic()) item.bakeKey = r->instanceId();
        }
        item.distance = glm::distance(eye, b.center);
        item.bounds = b;
        if (!dyn && e.meshRenderer && e.meshRenderer->plainMesh() && e.meshRenderer->plainMesh()->triangleCount() > 0) {
          item.plainMesh = e.meshRenderer->plainMesh().get();
        }
        if (mat->isTransparent()) {
          frame.views[i].transparent.push_back(item);
        } else {
          frame.views[i].opaque.push_back(item);
        }
      }
      if (wantShadows && mat && r->castShadows()) casterCandidates.emplace_back(r, b);
    }
    if (seen) ++visibleCount;
    if (seen != e.visible) {
      e.visible = r->visible_ = seen;
      changes.push_back({r->gameObject(), seen});
      if (seen) {
        seen_.emplace_back(r);
      } else {
        seenLost = true;
      }
    }
  };
  if (onlyMoved) {
    for (size_t i : moved_) {
      Entry& e = entries_[i];
      culledTotals_.seen -= e.culledSeen;
      culledTotals_.draws -= e.culledDraws;
      culledTotals_.triangles -= e.culledTriangles;
      visit(e);
      culledTotals_.seen += e.culledSeen;
      culledTotals_.draws += e.culledDraws;
      culledTotals_.triangles += e.culledTriangles;
    }
    visibleCount = culledTotals_.seen;
    countedDraws = culledTotals_.draws;
    countedTriangles = culledTotals_.triangles;
  } else {
    for (auto& e : entries_) visit(e);
    culledTotals_ = {visibleCount, countedDraws, countedTriangles};
  }
  if (seenLost) {
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](const Ref<Renderer>& ref) {
                  const Renderer* r = ref.get();
                  return !r || !r->visible_;
                }),
                seen_.end());
  }
  seenVersion_ = world.componentStateVersion();
  culledValid_ = countOnly;
  if (countOnly) culledFrusta_ = frusta;
  // Order and per-item lights matter only to a back-end that draws; the counts do not need them.
  if (draws) {
    for (auto& v : frame.views) {
      std::stable_sort(v.opaque.begin(), v.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue() != b.material->renderQueue()) return a.material->renderQueue() < b.material->renderQueue();
        return a.distance < b.distance;
      });
      std::stable_sort(v.transparent.begin(), v.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue() != b.material->renderQueue()) return a.material->renderQueue() < b.material->renderQueue();
        return a.distance > b.distance;
      });
    }
  }

  // Lights: the brightest directional one is the sun; point and spot lights that can reach a
  // view, nearest and brightest first, up to the preset's count.
  std::vector<std::pair<float, LightData>> local;
  const glm::vec3 mainEye = frame.views.empty() ? glm::vec3(0.f) : frame.views.front().eye;
  for (auto* l : world.EnabledComponents<Light>()) {
    if (l->intensity() <= 0.f) continue;
    LightData d = ToLightData(*l);
    if (l->type() == LightType::Directional) {
      if (!frame.hasSun || Luminance(d.color) > Luminance(frame.sun.color)) {
        frame.hasSun = true;
        frame.sun = d;
        frame.shadow.enabled = wantShadows && l->shadows();
      }
      continue;
    }
    // Static lamps in view or not: what static renderers keep at their vertices.
    if (draws && preset_.perPixelLighting && l->isStatic() && l->type() == LightType::Point) {
      frame.staticLights.push_back(d);
    }
    bool reaches = frame.views.empty();
    for (const auto& f : frusta) reaches = reaches || f.IntersectsSphere(d.position, d.range);
    if (!reaches) continue;
    const float dist = glm::distance(d.position, mainEye);
    const float score = Luminance(d.color) * d.range / (1.f + dist * dist);
    local.emplace_back(score, d);
  }
  std::stable_sort(local.begin(), local.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const size_t maxLights = static_cast<size_t>(std::max(0, preset_.maxLights));
  for (size_t i = 0; i < local.size() && i < maxLights; ++i) frame.lights.push_back(local[i].second);
  // By id, so a kept light's place in the list holds from frame to frame; the chosen lights
  // say where they stand in it.
  auto byId = [](const LightData& a, const LightData& b) { return a.id < b.id; };
  std::sort(frame.staticLights.begin(), frame.staticLights.end(), byId);
  if (frame.staticLights.size() > 32) frame.staticLights.resize(32);
  for (auto& l : frame.lights) {
    const auto it = std::lower_bound(frame.staticLights.begin(), frame.staticLights.end(), l, byId);
    if (it != frame.staticLights.end() && it->id == l.id) l.staticIndex = static_cast<int>(it - frame.staticLights.begin());
  }

  // Each lit item takes only the lights whose range reaches its box. A point light over a mesh
  // whose triangles are small beside its reach (the ground's 2 m grid under a lamp) is worked
  // out at the vertices: its fall-off is smooth enough that the pixels between them see the
  // same light, for a fraction of the work. Spot lights (their cone has an edge), two-sided
  // surfaces (lit from either side) and coarse meshes keep it per pixel.
  if (draws && (!frame.lights.empty() || !frame.staticLights.empty())) {
    for (auto& v : frame.views) {
      for (auto* list : {&v.opaque, &v.transparent}) {
        for (auto& item : *list) {
          if (!item.material->lit()) continue;
          auto reachesBox = [&item](const LightData& l) {
            const glm::vec3 d = glm::max(glm::abs(l.position - item.bounds.center) - item.bounds.extents, glm::vec3(0.f));
            return glm::dot(d, d) <= l.range * l.range;
          };
          float edge = -1.f;  // world-space longest edge, worked out when a point light reaches
          // Whether a point light that reaches the item is worked out at its vertices.
          auto atVertices = [&](const LightData& l) {
            if (!preset_.perPixelLighting || l.type != static_cast<int>(LightType::Point) || item.worldSpace ||
                item.material->doubleSided()) {
              return false;
            }
            if (edge < 0.f) {
              const glm::mat3 m(item.model);
              const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
              edge = item.mesh->longestEdge() * scale;
            }
            return edge <= l.range * kVertexLightEdge && item.mesh->vertexCount() <= kVertexLightMostVertices;
          };
          // A level sheet facing up (the ground): its highlights are judged light by light.
          int level = -1;
          for (size_t i = 0; i < frame.lights.size() && i < 32; ++i) {
            const LightData& l = frame.lights[i];
            if (!reachesBox(l)) continue;
            if (l.type == static_cast<int>(LightType::Spot) && !SpotMayReach(l, item.bounds)) continue;
            item.lightMask |= 1u << i;
            if (!atVertices(l)) continue;
            item.vertexLightMask |= 1u << i;
            if (!item.material->specular()) continue;
            if (level < 0) {
              glm::vec3 n;
              level = item.mesh->flat(n) && glm::normalize(glm::inverseTranspose(glm::mat3(item.model)) * n).y > 0.9999f;
            }
            if (!level || HighlightMayShow(l, item.bounds, v.eye)) item.shineMask |= 1u << i;
          }
          item.levelSheet = level > 0;
          if (!item.bakeKey) continue;
          for (size_t i = 0; i < frame.staticLights.size(); ++i) {
            const LightData& l = frame.staticLights[i];
            if (reachesBox(l) && atVertices(l)) item.bakeMask |= 1u << i;
          }
        }
      }
    }
  }

  // A level sheet (the ground's tiles, the grass) on which the sun's highlight cannot show from
  // the eye, or which has none, is drawn without it.
  if (draws && frame.hasSun && preset_.perPixelLighting) {
    for (auto& v : frame.views) {
      for (auto* list : {&v.opaque, &v.transparent}) {
        for (auto& item : *list) {
          if (!item.material->lit() || item.worldSpace || item.material->doubleSided()) continue;
          glm::vec3 n;
          if (!item.mesh->flat(n) || glm::normalize(glm::inverseTranspose(glm::mat3(item.model)) * n).y <= 0.9999f) continue;
          item.sunHighlight = item.material->specular() &&
                              SunHighlightPeak(frame.sun.direction, frame.sun.color, item.bounds, v.eye) > kFaintestHighlight;
        }
      }
    }
  }

  // What no point or spot light reaches is drawn with its plain mesh, where it has one.
  for (auto& v : frame.views) {
    for (auto* list : {&v.opaque, &v.transparent}) {
      for (auto& item : *list) {
        if (item.plainMesh && item.lightMask == 0) item.mesh = item.plainMesh;
      }
    }
  }

  if (frame.shadow.enabled) {
    frame.shadow.lightViewProjection = SunMatrix(frame.sun.direction, shadowCentre, shadowRadius);
    Frustum sf(frame.shadow.lightViewProjection);
    // A caster is drawn only if its shadow can fall on something a view shows: its box, swept
    // along the light down to the lowest surface in view that takes shadows, must meet a view.
    float floorY = std::numeric_limits<float>::infinity();
    for (const auto& v : frame.views) {
      for (const auto* list : {&v.opaque, &v.transparent}) {
        for (const auto& item : *list) {
          if (item.receiveShadows && item.material->lit()) floorY = std::min(floorY, item.bounds.min().y);
        }
      }
    }
    const glm::vec3 light = glm::normalize(frame.sun.direction);
    const bool sweep = light.y < -0.05f;  // a sun near the horizon throws shadows too far to bound
    auto shadowInView = [&](const Bounds& b) {
      if (!sweep) return true;
      const float drop = std::isfinite(floorY) ? std::max(0.f, b.max().y - floorY) / -light.y : 0.f;
      const Bounds swept = Bounds::FromMinMax(glm::min(b.min(), b.min() + light * drop), glm::max(b.max(), b.max() + light * drop));
      for (const auto& f : frusta) {
        if (f.Intersects(swept)) return true;
      }
      return false;
    };
    for (auto& [r, b] : casterCandidates) {
      if (r->drawMaterial()->isTransparent() || !sf.Intersects(b) || !shadowInView(b)) continue;
      auto* mr = detail::ComponentAs<MeshRenderer>(static_cast<Component*>(r));
      if (!mr || !mr->mesh() || mr->mesh()->triangleCount() == 0) continue;
      const Mesh* shape = mr->shadowMesh() ? mr->shadowMesh().get() : mr->mesh().get();
      if (shape->triangleCount() == 0) continue;
      DrawItem item;
      item.mesh = shape;
      item.material = r->drawMaterial();
      item.model = r->transform()->localToWorldMatrix();
      frame.shadow.casters.push_back(item);
    }
    if (sweep) KeepShadowsWhereTheyFall(frame, shadowRadius);
  }

  // Counts, the same for both back-ends.
  FrameStats s;
  s.cameras = static_cast<int>(frame.views.size());
  s.visibleRenderers = visibleCount;
  s.lights = static_cast<int>(frame.lights.size());
  s.shadowCasters = static_cast<int>(frame.shadow.casters.size());
  for (const auto& c : frame.shadow.casters) {
    ++s.drawCalls;
    s.triangles += static_cast<int>(c.mesh->triangleCount());
  }
  for (const auto& v : frame.views) {
    if (v.clearFlags == static_cast<int>(CameraClearFlags::Skybox)) ++s.drawCalls;
    for (const auto* list : {&v.opaque, &v.transparent}) {
      for (const auto& item : *list) {
        ++s.drawCalls;
        s.triangles += static_cast<int>(item.mesh->triangleCount());
      }
    }
  }
  s.drawCalls += countedDraws;
  s.triangles += countedTriangles;
  s.drawCalls += static_cast<int>(overlay_.batches().size());
  s.overlayTriangles = static_cast<int>(overlay_.vertices().size() / 3);
  s.triangles += s.overlayTriangles;
  s.width = frameWidth();
  s.height = frameHeight();

  if (impl_) {
    // Textures painted on demand that this frame shows for the first time are painted side by
    // side on worker threads, rather than one after another as the back-end reaches them, and
    // while it sets up and draws what needs none of them (the frame's targets, the shadow pass).
    std::vector<const Texture*> unpainted;
    auto note = [&unpainted](const Texture& t) {
      if (!t.painted()) unpainted.push_back(&t);
    };
    for (const auto& v : frame.views) {
      for (const auto* list : {&v.opaque, &v.transparent}) {
        for (const auto& item : *list) item.material->ForEachTexture(note);
      }
    }
    for (const auto& b : overlay_.batches()) {
      if (b.texture) note(*b.texture);
    }
    Texture::Painting painting = Texture::StartPainting(unpainted);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    if (frameTap_) frameTap_(frame);
    impl_->Draw(frame, w, h);
    if (framesDrawn_++ == 0) firstFrameQuality_ = preset_.level;
    painting.Finish();
  }
  stats_ = s;
  overlay_.Clear();

  // Callbacks last: they may create, move or destroy objects, which the next frame sees.
  for (auto& c : changes) {
    GameObject* o = c.object.get();
    if (!o) continue;
    world.ForEachLiveComponent(o, [&](Component& comp) {
      if (c.visible) {
        comp.OnBecameVisible();
      } else {
        comp.OnBecameInvisible();
      }
    });
  }
}

bool RenderSystem::ReadPixels(std::vector<glm::u8vec4>& out, int& width, int& height) {
  if (!impl_) return false;
  return impl_->ReadPixels(out, width, height);
}

bool RenderSystem::Screenshot(const std::string& path) {
  if (!impl_) {
    Log::Error("Screenshot: the None back-end draws no pixels; nothing written to " + path);
    return false;
  }
  std::vector<glm::u8vec4> px;
  int w = 0, h = 0;
  if (!impl_->ReadPixels(px, w, h) || w <= 0 || h <= 0) {
    Log::Error("Screenshot: no frame to save yet");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::Error("Screenshot: could not write " + path);
    return false;
  }
  Log::Info("Screenshot: " + path);
  return true;
}

}  // namespace engine
