#pragma once
// OpenGL 3.3 core back-end: shadow map, scene frame buffer (scaled, optionally multisampled),
// sky, lit forward shading with a tone curve, transparent pass, the night glow, the post pass
// (edge smoothing, colour grading), overlay at full size, present. Internal.
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Overlay.h"
#include "engine/render/RenderBackendImpl.h"

namespace engine {

class Window;
class Texture;
struct DrawItem;
struct LightBake;  // a static renderer's lamp light kept at its vertices (GlBackend.cpp)

class GlBackend : public RenderBackendImpl {
 public:
  static std::unique_ptr<GlBackend> Create(Window& window);
  ~GlBackend() override;

  void Draw(FrameData& frame, int width, int height) override;
  bool ReadPixels(std::vector<glm::u8vec4>& out, int& width, int& height) override;
  std::vector<FirstDraw> FirstFrameDraws() const override { return firstDraws_; }
  void MakeTargets(const QualityPreset& preset, int width, int height) override;
  void WarmUp(const FirstDraw& draw, const QualityPreset& preset, int width, int height) override;
  void WarmInNextFrame(std::vector<FirstDraw> draws) override { warmInFrame_ = std::move(draws); }

 private:
  struct Program {
    uint32_t id = 0;
    std::unordered_map<std::string, int> locations;
    int Loc(const char* name);
  };
  explicit GlBackend(Window& window);
  bool Init();
  Program* SceneProgram(int variant);
  uint32_t Compile(const std::string& defines, const char* vs, const char* fs);
  void EnsureTargets(int sceneW, int sceneH, int samples, int finalW, int finalH, int shadowSize);
  // The frame's targets, one by one: a scene (colour and depth, multisampled or not) and a
  // shadow map, each with its frame buffer; samples as the GL offers at most.
  int SupportedSamples(int samples);
  void RenderBuffer(uint32_t& rb, int samples, int w, int h, uint32_t format);
  void MakeSceneTarget(int w, int h, int samples, uint32_t& fbo, uint32_t& msTex, uint32_t& tex, uint32_t& depth);
  void MakeShadowTarget(int size, uint32_t& fbo, uint32_t& tex);
  // The warm-up's small scene and shadow targets for a scene of sceneW x sceneH.
  void EnsureWarmTargets(int sceneW, int sceneH, int samples);
  void FreeWarmTargets();
  // The scene's side for a window's side at a preset.
  static int ScaledSide(int side, const QualityPreset& preset);
  // Notes a draw of the first frame (while it is drawn) unless noted already.
  void NoteFirst(const FirstDraw& d);
  // The kind (FirstDraw's texture bits) of a texture as uploaded, and a small texture of a kind
  // for warming up (made once, kept).
  int KindOf(const Texture* t);
  uint32_t StandIn(int kind);
  // The post pass's source: the full-size frame before the pass, made when first needed.
  void EnsureFinalTarget();
  void EnsurePostTarget();
  void EnsureFullSizeTarget(uint32_t& fbo, uint32_t& tex);
  void FreeTargets();
  uint32_t TextureId(const Texture* t);
  void BindMesh(const class Mesh& m, uint32_t& indexCount);
  struct PackedMesh;
  static std::unique_ptr<PackedMesh> Pack(const class Mesh& m);
  // Packs the frame's larger meshes the card lacks on worker threads (BindMesh takes them).
  void StartPacking(const FrameData& frame);
  // The shadow pass's target, state and program (its frame and its warm-up alike).
  void BeginShadowPass(uint32_t fbo, int size);
  void DrawShadows(FrameData& frame);
  void DrawView(FrameData& frame, ViewData& view, int w, int h);
  void DrawItems(FrameData& frame, ViewData& view, std::vector<DrawItem>& items, bool transparent);
  // The brightest any colour channel of the item can be drawn (before the tone curve): its
  // brightest texel, vertex colour and paint under every light it takes at its fullest
  // (perPixel: with the highlights the pixels add).
  float BrightestColour(const FrameData& frame, const DrawItem& item, const Texture* mainTex, const Texture* second,
                        bool perPixel);
  void DrawOverlay(const FrameData& frame, int w, int h);
  // Where a small clamped sprite sits on the overlay's sheet (u, v of its lower corner and its
  // size in the sheet's coordinates); false when the sheet has no room left for it.
  bool PlaceOnSheet(const Texture& t, glm::vec4& place);
  // Empties the sheet (what sat on it is placed again when next drawn), keeping its white block;
  // a size other than the sheet's makes it afresh at that size.
  void StartSheet(int width, int height);
  // Night glow of the full-size frame: what glows (alpha) blurred at an eighth of its size into
  // glowTex_[0] (false when its programs could not be made or nothing glows in view), then
  // added by the post pass or blended over the given full-size target. Each of its passes
  // covers only the cells of the glow's grid near something that glows (GlowCells).
  bool MakeGlow(uint32_t tex, int w, int h);
  void AddGlow(uint32_t fbo, int w, int h);
  // The screen rectangle of an item that glows, noted as the opaque pass draws it.
  void NoteGlow(const ViewData& view, const Bounds& box);
  // The glow grid's cells within reach of the noted rectangles, as runs of cells in rows, into
  // the glow's vertex buffer: glowCovered_ vertices of them, then glowUncovered_ of the rest.
  void GlowCells();
  // Draws the covered (or the other) cells' rectangles with the bound program.
  void DrawGlowCells(bool covered);
  // The post pass program for a set of PostEffects (built once per set); null when it failed.
  // samples: the source is the multisampled scene with that many samples (0: a plain texture).
  // byCells: drawn over rectangles of the frame (kPostQuadVertex) rather than all of it.
  Program* PostProgram(const PostEffects& post, int samples, bool byCells = false);
  Program* PresentProgram(int samples);
  // glow: the blurred glow the pass adds (0: none). cells: over the glow's covered cells (or
  // the others) only, with a program made for that.
  enum class Cells { All, Covered, Uncovered };
  void DrawPost(Program& program, uint32_t source, bool multisampled, uint32_t glow, uint32_t target, int w, int h,
                Cells cells = Cells::All);
  // The frame's last pass (post, or the scene at the window's size) into a frame buffer: the
  // window, or the full-size frame for a read-back.
  void LastPass(uint32_t target);
  // The last frame's overlay batches, already uploaded, drawn on the bound frame buffer.
  void DrawOverlayBatches(int w, int h);
  void EnsureGlowTargets(int w, int h);
  void SetFrameUniforms(Program& p, const FrameData& frame, const ViewData& view);
  // The lights of the item's mask, at most the variant's slots, into the per-pixel or the
  // per-vertex arrays; skipped when unchanged.
  enum class LightSet { Pixel, Vertex, Shine };  // which arrays of the scene shader
  // negated (per vertex only): static lights (bits of FrameData::staticLights) a kept light
  // holds that this frame leaves out, taken away again.
  void SetItemLights(Program& p, const FrameData& frame, uint32_t mask, int slots, LightSet set, uint32_t negated = 0);
  // The diffuse light of the item's static lamps (its bakeMask) at its vertices, made again
  // when the lamps, the mesh or its place changed since; null when it cannot be made.
  const LightBake* BakedLight(const FrameData& frame, const DrawItem& item);

  Window& window_;
  std::shared_ptr<bool> alive_;
  std::map<int, Program> scenePrograms_;
  std::map<int, Program> postPrograms_;  // by PostKey
  std::map<int, Program> samplePresent_;  // the present pass over a multisampled scene, by samples
  Program depth_, sky_, skyNight_, overlay_, overlayPlain_, glowDown_, glowBlur_, glowAdd_, present_;
  bool glowCompiled_ = false;  // the glow's programs are made on the first night frame
  uint32_t emptyVao_ = 0;
  uint32_t overlayVao_ = 0, overlayVbo_ = 0;
  // The overlay's small sprites (panels, icons) and the glyphs of its text share one sheet,
  // and small plain shapes take its white block: a software rasteriser pays about as much for
  // each change of texture or program as for drawing a button, and a HUD that changed them at
  // every control paid that thirty times a frame. Each sprite sits inside a one-texel rim
  // copied from its own edge, so filtering at its border reads what a clamped texture of its
  // own would.
  struct OverlaySheet {
    uint32_t texture = 0;
    int width = 0, height = 0;        // texels
    int generation = 0;               // bumped when the sheet is emptied
    int x = 0, y = 0, rowHeight = 0;  // the shelf being filled
  } sheet_;
  // The frame's overlay as drawn: sprites and glyphs moved onto the sheet, and whether a vertex
  // reads a glyph (coverage and outline) or a sprite's colours.
  struct OverlayDrawVertex {
    OverlayVertex v;
    float glyph;  // 1: the texel holds a glyph's coverage, 0: a sprite's colour
  };
  std::vector<OverlayDrawVertex> overlayVertices_;
  // Targets: scene (scaled, maybe MSAA), resolve (scaled, when MSAA and scaled), final (full),
  // post (full, the post pass's source when the scene cannot be).
  // Scene colour: a multisampled texture (the last pass reads its samples), or a texture
  // without multisampling.
  uint32_t sceneFbo_ = 0, sceneMsTex_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
  uint32_t resolveFbo_ = 0, resolveColor_ = 0;
  uint32_t finalFbo_ = 0, finalTex_ = 0;  // a texture, so the glow pass can read it
  uint32_t postFbo_ = 0, postTex_ = 0;    // full size: the frame the post pass reads
  uint32_t glowFbo_[2] = {0, 0}, glowTex_[2] = {0, 0};
  int glowW_ = 0, glowH_ = 0;
  // What glows in the frame, as rectangles in its 0..1 coordinates (x0, y0, x1, y1), and the
  // glow grid's cells they reach, drawn as rectangles from glowVbo_.
  std::vector<glm::vec4> glowRects_;
  std::vector<uint8_t> glowGrid_;
  std::vector<glm::vec2> glowQuads_;
  uint32_t glowVao_ = 0, glowVbo_ = 0;
  int glowCovered_ = 0, glowUncovered_ = 0;  // vertices
  bool windowAlpha_ = true;   // the window's frame buffer has an alpha channel
  float maxAnisotropy_ = 1.f;  // 1: the GL offers no anisotropic filtering
  std::shared_ptr<Texture> softSprite_;  // particles drawn without a texture of their own
  uint32_t shadowFbo_ = 0, shadowTex_ = 0;
  int sceneW_ = 0, sceneH_ = 0, samples_ = -1, finalW_ = 0, finalH_ = 0, shadowSize_ = 0;
  // What the last frame's final pass and overlay drew, so a read-back can draw them again:
  // their sources stay untouched until the next frame.
  struct OverlayBatch {
    uint32_t texture;  // GL name, 0 for plain shapes (drawn without a texture)
    int first, count;
    int kind;  // what it reads, as FirstDraw notes it
  };
  struct LastFrame {
    Program* post = nullptr;
    Program* present = nullptr;  // without a post pass: the program that shows the source
    uint32_t source = 0;
    int samples = 0;  // the source is the multisampled scene with these samples
    uint32_t glow = 0;  // the glow the post pass adds, 0 when blended on already or none
    Program* plainPost = nullptr;  // with a glow: the same pass without it, for the cells it misses
    int width = 0, height = 0;
    bool inFinal = false;  // the full-size frame already holds the finished picture
    std::vector<OverlayBatch> overlay;
  } last_;
  uint64_t frameStamp_ = 0;
  std::map<uint32_t, uint64_t> programStamp_;
  // Per LightSet and program: the frame stamp and light masks last set.
  struct LightsSet {
    uint64_t stamp = 0;
    uint32_t mask = 0, negated = 0;
  };
  std::map<uint32_t, LightsSet> programLights_[3];
  // A draw list's items with their program variant, textures and lights, in drawing order.
  struct Plan {
    const DrawItem* item;
    int variant;
    std::shared_ptr<Texture> mainTex, second;
    uint32_t pixelLights, vertexLights, shineLights;
    const LightBake* baked;  // the static lamps' light kept at the vertices, or null
    uint32_t negated;        // static lights it holds that this frame leaves out
  };
  std::vector<Plan> plans_;
  // The first frame's distinct draws, noted while it is drawn.
  bool firstFrame_ = true;
  std::vector<FirstDraw> firstDraws_;
  std::vector<FirstDraw> warmInFrame_;
  std::unordered_map<const class Mesh*, std::future<std::unique_ptr<PackedMesh>>> packing_;  // readied by the next frame where it would wait
  // What warm-up draws are made of: a triangle with no area, and small textures by kind.
  std::shared_ptr<class Mesh> warmTriangle_;
  std::map<int, std::shared_ptr<Texture>> standIns_;
  struct WarmTargets {
    uint32_t sceneFbo = 0, sceneMsTex = 0, sceneTex = 0, sceneDepth = 0, shadowFbo = 0, shadowTex = 0;
    int samples = -1, width = 0, height = 0;
  } warm_;
};

}  // namespace engine
