#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <future>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/packing.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Textures.h"

namespace engine {

namespace {
enum Variant {
  kLit = 1,
  // (no switch for highlights: the shininess is a uniform, and the highlights the pixels add
  // for lamps lit at the vertices come with their count, so a material with highlights and
  // one without share their programs by day)
  kBakedLight = 2,  // the static lamps' diffuse light comes with the vertices (LightBake)
  kVertexLighting = 4,
  kShadows = 8,
  kSoftShadows = 16,
  kTransparent = 32,
  kParticle = 64,
  kTextured = 128,  // the material has a main texture (else its texel is plain white)
  kLightShift = 8,  // bits 8..12: how many lights the pixels work out, 0 to 16
  kVertexLightShift = 13,  // bits 13..15: index into kLightSlots, the lights worked out per vertex
  kShineShift = 16,  // bits 16..20: how many of those have their highlights added per pixel
  kSecondTexture = 1 << 21,  // the material blends a second texture (_SpecTex) into the main one
  kFog = 1 << 22,            // the frame's fog is on
  kSpotShift = 23,  // bits 23..27: how many of the pixels' lights are spot lights (the last ones)
  kBelowKnee = 1 << 28,  // no colour of the item reaches the tone curve's knee: drawn without it
  kLevelSheet = 1 << 29,  // the highlights of the vertices' lights are added on normals straight up
  // The sun's highlight cannot show on the item (a level sheet without highlights, or seen
  // from where the sun's reflection cannot fall on it): compiled without it.
  kNoSunHighlight = 1 << 30,
};
// Where the scene shader's tone curve starts to bend (its ToneMap), less a margin for rounding.
constexpr float kToneKnee = 0.8f - 1e-3f;
constexpr int kCountBits = 31;
constexpr int kMostLights = 16;


// Shader variants by how many point and spot lights an item takes. The pixels' lights are
// counted exactly: a software rasteriser runs both sides of every branch, so a variant with
// room for eight lights costs eight at every pixel whatever the uniform count says. The
// vertices' lights run in a loop that stops at the count, so those variants come in steps.
constexpr int kLightSlots[] = {0, 1, 2, 4, 8, 16};

// Whether a number is a scene program variant this renderer makes (a remembered first frame's
// draws are checked before anything is compiled for them).
bool KnownVariant(int v) {
  constexpr int kSwitches = kLit | kVertexLighting | kShadows | kSoftShadows | kTransparent | kParticle | kTextured |
                            kSecondTexture | kFog | kBelowKnee | kLevelSheet | kBakedLight | kNoSunHighlight;
  constexpr int kCounts = kCountBits << kLightShift | 7 << kVertexLightShift | kCountBits << kShineShift |
                          kCountBits << kSpotShift;
  if (v < 0 || (v & ~(kSwitches | kCounts)) != 0) return false;
  const int pixel = (v >> kLightShift) & kCountBits, shine = (v >> kShineShift) & kCountBits;
  const int spots = (v >> kSpotShift) & kCountBits, vertex = (v >> kVertexLightShift) & 7;
  return pixel <= kMostLights && shine <= kMostLights && spots <= pixel &&
         vertex < static_cast<int>(std::size(kLightSlots));
}

int LightSlotIndex(int count) {
  int i = 0;
  while (i + 1 < static_cast<int>(std::size(kLightSlots)) && kLightSlots[i] < count) ++i;
  return i;
}

// A vertex as the card holds it: 32 bytes instead of 48 as plain floats. Normals keep ten bits
// a component (the shaders normalise them again), colours half floats (so over-bright vertex
// colours stay over-bright).
struct PackedVertex {
  glm::vec3 position;
  uint32_t normal;
  glm::vec2 uv;
  uint64_t colour;
};
static_assert(sizeof(PackedVertex) == 32);

// The bound vertex array reads position, normal, uv and colour from the bound buffer's
// PackedVertex records (attributes 0 to 3 of the scene shader).
void PackedVertexAttributes() {
  const GLsizei stride = sizeof(PackedVertex);
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
  glVertexAttribPointer(3, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, colour)));
}

// GPU copies. They free their GL objects only while the context that made them lives.
struct GpuTexture : GpuResource {
  GLuint id = 0;  // 0 while the texture is only drawn from the overlay's sheet
  std::shared_ptr<bool> alive;
  // Its place on the overlay's sheet, valid while the sheet's generation is this one and the
  // texture's version is the one copied there.
  int sheetGeneration = -1;
  uint64_t sheetVersion = 0;
  float brightest = 1.f;  // the largest colour channel of its pixels, 0..1
  int kind = 0;           // as uploaded: FirstDraw's texture bits
  glm::vec4 sheetPlace{0.f};
  ~GpuTexture() override {
    if (alive && *alive && id) glDeleteTextures(1, &id);
  }
};

}  // namespace

// The diffuse light of a static renderer's static lamps at its mesh's vertices, worked out on
// the processor once instead of by the vertex shader in every frame: a software rasteriser
// shades vertices on the thread that draws, and the lamps and what they light never move. A
// vertex array of its own reads the mesh's vertices with this light beside them.
struct LightBake {
  GLuint vao = 0, vbo = 0;
  glm::mat4 model{1.f};
  uint64_t meshVersion = 0;
  std::vector<LightData> lights;  // what it holds, in the order of FrameData::staticLights
};

namespace {

struct GpuMesh;
void StoreBake(GpuMesh& g, LightBake& bake, const std::vector<uint64_t>& light);

struct GpuMesh : GpuResource {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  float brightest = 1.f;  // the largest colour channel of its vertex colours (no bound above 1)
  bool painted = true;    // every vertex takes the material's paint (its colour's alpha is 1)
  size_t vboBytes = 0, iboBytes = 0;
  std::shared_ptr<bool> alive;
  // By the static renderer's id: a mesh drawn at several places (the ground's tiles) keeps
  // each place's light.
  std::unordered_map<uint64_t, LightBake> bakes;
  ~GpuMesh() override {
    if (!alive || !*alive) return;
    for (auto& [key, bake] : bakes) {
      glDeleteBuffers(1, &bake.vbo);
      glDeleteVertexArrays(1, &bake.vao);
    }
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
  }
};

// The light at the mesh's vertices (half floats, four a vertex) into the bake, with a vertex
// array that reads the mesh's vertices and it; the mesh's own array is left bound.
void StoreBake(GpuMesh& g, LightBake& bake, const std::vector<uint64_t>& light) {
  if (!bake.vbo) {
    glGenBuffers(1, &bake.vbo);
    glGenVertexArrays(1, &bake.vao);
    glBindVertexArray(bake.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    PackedVertexAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, bake.vbo);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_HALF_FLOAT, GL_FALSE, sizeof(uint64_t), nullptr);
  }
  glBindBuffer(GL_ARRAY_BUFFER, bake.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(light.size() * sizeof(uint64_t)), light.data(), GL_STATIC_DRAW);
  glBindVertexArray(g.vao);
}

// A frame-buffer texture: no mipmaps, linear, clamped at the edges; left bound.
GLuint TargetTexture(int w, int h, GLint internalFormat, GLenum format, GLenum type) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// One bit per post step, the source's samples, and whether it is drawn over the glow's cells;
// the key of a compiled post program.
int PostKey(const PostEffects& post, int samples, bool byCells) {
  return (post.antiAlias ? 1 : 0) | (post.colourGrade ? 2 : 0) | (post.glow ? 4 : 0) | samples << 3 | (byCells ? 1 << 8 : 0);
}

// The glow reaches this many cells of its grid beyond the cells under what glows: three of the
// blur's taps and one of the bilinear read that adds it to the frame's pixels.
constexpr int kGlowReach = 4;

constexpr float kGlowStrength = 2.4f;

// How much a material's surfaces glow (the frame's alpha): by their emission, more when turned
// up (brake lights).
float GlowOf(const Material& m) {
  const glm::vec4 e = m.GetColor("_EmissionColor");
  const float emission = std::max(e.r, std::max(e.g, e.b));
  return std::clamp(emission * (0.35f + m.GetFloat("_Intensity")), 0.f, 1.f);
}

void SetMat4(GLint loc, const glm::mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
}  // namespace

int GlBackend::Program::Loc(const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  const int l = glGetUniformLocation(id, name);
  locations.emplace(name, l);
  return l;
}

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
  std::unique_ptr<GlBackend> b(new GlBackend(window));
  if (!b->Init()) return nullptr;
  return b;
}

GlBackend::GlBackend(Window& window) : window_(window), alive_(std::make_shared<bool>(true)) {}

GlBackend::~GlBackend() {
  window_.MakeCurrent();
  FreeTargets();
  FreeWarmTargets();
  for (auto& [k, p] : scenePrograms_) glDeleteProgram(p.id);
  for (auto* programs : {&postPrograms_, &samplePresent_}) {
    for (auto& [k, p] : *programs) {
      if (p.id) glDeleteProgram(p.id);
    }
  }
  for (auto* p : {&depth_, &sky_, &skyNight_, &overlay_, &overlayPlain_, &glowDown_, &glowBlur_, &glowAdd_, &present_}) {
    if (p->id) glDeleteProgram(p->id);
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
  if (overlayVbo_) glDeleteBuffers(1, &overlayVbo_);
  if (glowVao_) glDeleteVertexArrays(1, &glowVao_);
  if (glowVbo_) glDeleteBuffers(1, &glowVbo_);
  if (sheet_.texture) glDeleteTextures(1, &sheet_.texture);
  // Meshes and textures that outlive us must not touch this context any more.
  *alive_ = false;
}

uint32_t GlBackend::Compile(const std::string& defines, const char* vs, const char* fs) {
  auto stage = [&](GLenum type, const char* src) -> GLuint {
    const std::string text = "#version 330 core\n" + defines + src;
    GLuint s = glCreateShader(type);
    const char* p = text.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      Log::Error(std::string("GL shader compile failed: ") + log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint v = stage(GL_VERTEX_SHADER, vs);
  GLuint f = stage(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, v);
  glAttachShader(prog, f);
  glLinkProgram(prog);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    Log::Error(std::string("GL program link failed: ") + log);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

bool GlBackend::Init() {
  window_.MakeCurrent();
  depth_.id = Compile("", glsl::kDepthVertex, glsl::kDepthFragment);
  sky_.id = Compile("", glsl::kSkyVertex, glsl::kSkyFragment);
  overlay_.id = Compile("", glsl::kOverlayVertex, glsl::kOverlayFragment);
  overlayPlain_.id = Compile("", glsl::kOverlayVertex, glsl::kOverlayPlainFragment);
  if (!depth_.id || !sky_.id || !overlay_.id || !overlayPlain_.id || !SceneProgram(kLit)) return false;
  // The frame reaches the window by a draw of our own: a software driver runs a frame-buffer
  // blit with a shader it compiles afresh in every process, a tenth of a second of the start.
  // Without this program the frame is blitted.
  present_.id = Compile("", glsl::kPostVertex, glsl::kPresentFragment);
  // A rasteriser in software pays for every extra texture sample on the processor:
  // anisotropic filtering there costs two to four times the whole frame, so it is left to
  // graphics cards, where it is nearly free.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string rendererName = renderer ? renderer : "";
  const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                        rendererName.find("softpipe") != std::string::npos ||
                        rendererName.find("swrast") != std::string::npos;
  if (!software && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                    epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
    GLfloat most = 1.f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    maxAnisotropy_ = std::clamp(most, 1.f, 8.f);
  }
  {
    // A window without an alpha channel shows every frame opaque; one with it needs the
    // frame's alpha (the glow mask) set to one before it is shown.
    GLint alphaBits = 8;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    if (glGetError() != GL_NO_ERROR) alphaBits = 8;
    windowAlpha_ = alphaBits > 0;
  }
  softSprite_ = Textures::RadialGlow();
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayVbo_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  const GLsizei stride = sizeof(OverlayDrawVertex);
  auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayDrawVertex, v) + offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayDrawVertex, v) + offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayDrawVertex, v) + offsetof(OverlayVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayDrawVertex, v) + offsetof(OverlayVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(OverlayDrawVertex, glyph)));
  glBindVertexArray(0);
  return glGetError() == GL_NO_ERROR;
}

GlBackend::Program* GlBackend::SceneProgram(int variant) {
  auto it = scenePrograms_.find(variant);
  if (it != scenePrograms_.end()) return it->second.id ? &it->second : nullptr;
  std::string defs;
  if (variant & kLit) defs += "#define LIT\n";
  if (variant & kVertexLighting) defs += "#define VERTEX_LIGHTING\n";
  if (variant & kShadows) defs += "#define SHADOWS\n";
  if (variant & kSoftShadows) defs += "#define SOFT_SHADOWS\n";
  if (variant & kTransparent) defs += "#define TRANSPARENT\n";
  if (variant & kParticle) defs += "#define PARTICLE\n";
  if (variant & kTextured) defs += "#define TEXTURED\n";
  if (variant & kSecondTexture) defs += "#define SECOND_TEXTURE\n";
  if (variant & kFog) defs += "#define FOG\n";
  if (variant & kBelowKnee) defs += "#define BELOW_KNEE\n";
  defs += "#define NUM_LIGHTS " + std::to_string((variant >> kLightShift) & kCountBits) + "\n";
  defs += "#define NUM_SPOT_LIGHTS " + std::to_string((variant >> kSpotShift) & kCountBits) + "\n";
  defs += "#define NUM_VERTEX_LIGHTS " + std::to_string(kLightSlots[(variant >> kVertexLightShift) & 7]) + "\n";
  defs += "#define NUM_SHINE_LIGHTS " + std::to_string((variant >> kShineShift) & kCountBits) + "\n";
  if (variant & kLevelSheet) defs += "#define LEVEL_SHEET\n";
  if (variant & kNoSunHighlight) defs += "#define NO_SUN_HIGHLIGHT\n";
  if (variant & kBakedLight) defs += "#define BAKED_LIGHT\n";
  Program p;
  p.id = Compile(defs, glsl::kSceneVertex, glsl::kSceneFragment);
  auto& slot = scenePrograms_[variant];
  slot = std::move(p);
  if (!slot.id) return nullptr;
  glUseProgram(slot.id);
  glUniform1i(slot.Loc("uMainTex"), 0);
  glUniform1i(slot.Loc("uSecondTex"), 1);
  glUniform1i(slot.Loc("uShadowMap"), 2);
  return &slot;
}

GlBackend::Program* GlBackend::PostProgram(const PostEffects& post, int samples, bool byCells) {
  const int key = PostKey(post, samples, byCells);
  auto it = postPrograms_.find(key);
  if (it != postPrograms_.end()) return it->second.id ? &it->second : nullptr;
  std::string defs;
  if (post.antiAlias) defs += "#define ANTIALIAS\n";
  if (post.colourGrade) defs += "#define GRADE\n";
  if (post.glow) defs += "#define GLOW\n";
  if (samples > 0) defs += "#define SAMPLES " + std::to_string(samples) + "\n";
  auto& slot = postPrograms_[key];
  slot.id = Compile(defs, byCells ? glsl::kPostQuadVertex : glsl::kPostVertex, glsl::kPostFragment);
  return slot.id ? &slot : nullptr;
}

GlBackend::Program* GlBackend::PresentProgram(int samples) {
  if (samples <= 0) return present_.id ? &present_ : nullptr;
  auto it = samplePresent_.find(samples);
  if (it != samplePresent_.end()) return it->second.id ? &it->second : nullptr;
  auto& slot = samplePresent_[samples];
  slot.id = Compile("#define SAMPLES " + std::to_string(samples) + "\n", glsl::kPostVertex, glsl::kPresentFragment);
  return slot.id ? &slot : nullptr;
}

void GlBackend::FreeTargets() {
  for (GLuint* f : {&sceneFbo_, &resolveFbo_, &finalFbo_, &postFbo_, &shadowFbo_, &glowFbo_[0], &glowFbo_[1]}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  for (GLuint* r : {&sceneDepth_, &resolveColor_}) {
    if (*r) glDeleteRenderbuffers(1, r);
    *r = 0;
  }
  for (GLuint* t : {&shadowTex_, &sceneTex_, &sceneMsTex_, &finalTex_, &postTex_, &glowTex_[0], &glowTex_[1]}) {
    if (*t) glDeleteTextures(1, t);
    *t = 0;
  }
  glowW_ = glowH_ = 0;
  sceneW_ = sceneH_ = finalW_ = finalH_ = shadowSize_ = 0;
  samples_ = -1;
}

int GlBackend::SupportedSamples(int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  return std::min(samples, static_cast<int>(maxSamples));
}

void GlBackend::RenderBuffer(uint32_t& rb, int samples, int w, int h, uint32_t format) {
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  }
}

void GlBackend::MakeSceneTarget(int w, int h, int samples, uint32_t& fbo, uint32_t& msTex, uint32_t& tex, uint32_t& depth) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (samples > 0) {
    // A texture too, so the last pass can read its samples and resolve it as it draws (the
    // depth buffer beside it needs the samples at fixed places).
    glGenTextures(1, &msTex);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msTex);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, w, h, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msTex, 0);
  } else {
    // A texture, so a full-size scene can be the post pass's source without a copy.
    tex = TargetTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  }
  RenderBuffer(depth, samples, w, h, GL_DEPTH_COMPONENT24);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GlBackend::MakeShadowTarget(int size, uint32_t& fbo, uint32_t& tex) {
  // Sixteen bits of depth: the light's box is at most a few hundred metres deep, so a step is
  // a few millimetres beside a bias of decimetres, and the pass and the taps move half the
  // memory of a 24-bit map.
  tex = TargetTexture(size, size, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

void GlBackend::EnsureWarmTargets(int sceneW, int sceneH, int samples) {
  samples = SupportedSamples(samples);
  // Each side a power of two where the frame's is, so what reads them is drawn as it will be.
  const int w = std::has_single_bit(static_cast<unsigned>(sceneW)) ? 16 : 17;
  const int h = std::has_single_bit(static_cast<unsigned>(sceneH)) ? 16 : 17;
  if (warm_.sceneFbo && warm_.samples == samples && warm_.width == w && warm_.height == h) return;
  FreeWarmTargets();
  MakeSceneTarget(w, h, samples, warm_.sceneFbo, warm_.sceneMsTex, warm_.sceneTex, warm_.sceneDepth);
  MakeShadowTarget(16, warm_.shadowFbo, warm_.shadowTex);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  warm_.samples = samples;
  warm_.width = w;
  warm_.height = h;
}

void GlBackend::FreeWarmTargets() {
  for (GLuint* f : {&warm_.sceneFbo, &warm_.shadowFbo}) {
    if (*f) glDeleteFramebuffers(1, f);
    *f = 0;
  }
  if (warm_.sceneDepth) glDeleteRenderbuffers(1, &warm_.sceneDepth);
  warm_.sceneDepth = 0;
  for (GLuint* t : {&warm_.sceneTex, &warm_.sceneMsTex, &warm_.shadowTex}) {
    if (*t) glDeleteTextures(1, t);
    *t = 0;
  }
  warm_.samples = -1;
}

void GlBackend::EnsureTargets(int sceneW, int sceneH, int samples, int finalW, int finalH, int shadowSize) {
  if (sceneW == sceneW_ && sceneH == sceneH_ && samples == samples_ && finalW == finalW_ && finalH == finalH_ &&
      shadowSize == shadowSize_) {
    return;
  }
  FreeTargets();
  samples = SupportedSamples(samples);
  MakeSceneTarget(sceneW, sceneH, samples, sceneFbo_, sceneMsTex_, sceneTex_, sceneDepth_);
  if (samples > 0 && (sceneW != finalW || sceneH != finalH)) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    RenderBuffer(resolveColor_, 0, sceneW, sceneH, GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  }
  if (shadowSize > 0) MakeShadowTarget(shadowSize, shadowFbo_, shadowTex_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneW_ = sceneW;
  sceneH_ = sceneH;
  samples_ = samples;
  finalW_ = finalW;
  finalH_ = finalH;
  shadowSize_ = shadowSize;
}

// The full-size frame: the scaled or resolved scene's copy when no pass reads the scene
// itself, and what a read-back draws into; a frame shown straight from its scene never needs
// it, so it is made (a full-size allocation the driver clears) only when first wanted.
void GlBackend::EnsureFinalTarget() { EnsureFullSizeTarget(finalFbo_, finalTex_); }

void GlBackend::EnsurePostTarget() { EnsureFullSizeTarget(postFbo_, postTex_); }

// A full-size colour target, made the first time it is wanted.
void GlBackend::EnsureFullSizeTarget(uint32_t& fbo, uint32_t& tex) {
  if (fbo) return;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  tex = TargetTexture(finalW_, finalH_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

uint32_t GlBackend::TextureId(const Texture* t) {
  if (!t) t = Texture::White().get();
  auto* g = static_cast<GpuTexture*>(t->gpu().get());
  if (g && g->alive == alive_ && g->id && g->version == t->version()) return g->id;
  if (!g || g->alive != alive_) {
    auto fresh = std::make_unique<GpuTexture>();
    fresh->alive = alive_;
    g = fresh.get();
    t->gpu().set(std::move(fresh));
  }
  if (!g->id) glGenTextures(1, &g->id);
  glBindTexture(GL_TEXTURE_2D, g->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool readable = t->readable();
  if (!readable) {
    static bool told = false;
    if (!told) Log::Error("Texture " + t->name() + " was given back after an earlier upload; drawn blank");
    told = true;
  }
  auto upload = [&](int level, int w, int h, const std::vector<Texture::Pixel>* px) {
    const void* data = px && !px->empty() ? px->data() : nullptr;
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  };
  upload(0, t->width(), t->height(), readable ? &t->pixels() : nullptr);
  {
    // Its smaller levels average these pixels, so none is brighter.
    uint8_t most = readable && !t->pixels().empty() ? 0 : 255;
    if (readable) {
      for (const auto& p : t->pixels()) most = std::max({most, p.r, p.g, p.b});
    }
    g->brightest = static_cast<float>(most) / 255.f;
  }
  const bool mips = t->filterMode() == FilterMode::Trilinear && readable;
  if (mips) {
    // Made here rather than by glGenerateMipmap, which a software driver runs as a draw per
    // level with a shader it first has to compile: most of a start's texture time.
    std::vector<Texture::Pixel> level;
    const std::vector<Texture::Pixel>* from = &t->pixels();
    int w = t->width(), h = t->height(), n = 0;
    while (w > 1 || h > 1) {
      int hw = 0, hh = 0;
      level = Texture::HalfSize(*from, w, h, hw, hh);
      upload(++n, hw, hh, &level);
      w = hw;
      h = hh;
      from = &level;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  const GLint mag = t->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  // Ground and road paint seen at a glancing angle stay sharp instead of smearing.
  if (mips && maxAnisotropy_ > 1.f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy_);
  const GLint wrap = t->wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g->kind = FirstDraw::kTexture | (mips ? FirstDraw::kMipmaps : 0) | (wrap == GL_REPEAT ? FirstDraw::kRepeat : 0) |
            (mag == GL_NEAREST ? FirstDraw::kNearest : 0) |
            (std::has_single_bit(static_cast<unsigned>(std::max(1, t->width()))) ? FirstDraw::kPowerOfTwoWide : 0) |
            (std::has_single_bit(static_cast<unsigned>(std::max(1, t->height()))) ? FirstDraw::kPowerOfTwoHigh : 0);
  g->version = t->version();
  t->ReleaseUploaded();  // a gpu-only texture's pixels now live on the card
  return g->id;
}

// A mesh's vertices as the card holds them, with what the draws want to know of its colours.
struct GlBackend::PackedMesh {
  std::vector<PackedVertex> vertices;
  float brightest = 1.f;  // the largest colour channel of its vertex colours
  bool painted = true;    // every vertex takes the material's paint
};

std::unique_ptr<GlBackend::PackedMesh> GlBackend::Pack(const Mesh& m) {
  // Interleaved position, normal, uv, colour; missing channels get their defaults.
  auto packed = std::make_unique<PackedMesh>();
  const auto& v = m.vertices();
  const size_t n = v.size();
  std::vector<PackedVertex>& data = packed->vertices;
  data.resize(n);
  const auto& nn = m.normals();
  const auto& uv = m.uv();
  const auto& c = m.colors();
  float brightest = n > c.size() ? 1.f : 0.f;  // vertices without a colour are white
  bool painted = true;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3 nr = i < nn.size() ? nn[i] : glm::vec3(0, 1, 0);
    if (i < c.size()) {
      brightest = std::max({brightest, std::abs(c[i].r), std::abs(c[i].g), std::abs(c[i].b)});
      painted = painted && c[i].a == 1.f;
    }
    data[i].position = v[i];
    data[i].normal = glm::packSnorm3x10_1x2(glm::vec4(glm::clamp(nr, -1.f, 1.f), 0.f));
    data[i].uv = i < uv.size() ? uv[i] : glm::vec2(0.f);
    data[i].colour = glm::packHalf4x16(i < c.size() ? c[i] : glm::vec4(1.f));
  }
  packed->brightest = brightest;
  packed->painted = painted;
  return packed;
}

void GlBackend::StartPacking(const FrameData& frame) {
  // A first frame uploads a few dozen meshes, the car park's cells thousands of vertices each:
  // packed side by side on worker threads from the frame's start, each is waited for only when
  // first bound (the shadow pass binds the first ones). Small ones are packed where bound.
  constexpr size_t kPackApart = 2048;  // vertices
  auto start = [this](const Mesh* m) {
    const auto* g = static_cast<const GpuMesh*>(m->gpu().get());
    if ((g && g->alive == alive_ && g->version == m->version()) || !m->readable() || m->vertexCount() < kPackApart ||
        packing_.count(m)) {
      return;
    }
    packing_.emplace(m, std::async(std::launch::async, [m] { return Pack(*m); }));
  };
  for (const auto& c : frame.shadow.casters) start(c.mesh);
  for (const auto& v : frame.views) {
    for (const auto* list : {&v.opaque, &v.transparent}) {
      for (const auto& item : *list) start(item.mesh);
    }
  }
}

void GlBackend::BindMesh(const Mesh& m, uint32_t& indexCount) {
  auto* g = static_cast<GpuMesh*>(m.gpu().get());
  if (!g || g->alive != alive_) {
    auto fresh = std::make_unique<GpuMesh>();
    fresh->alive = alive_;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    PackedVertexAttributes();
    g = fresh.get();
    m.gpu().set(std::move(fresh));
  } else {
    glBindVertexArray(g->vao);
  }
  if (g->version != m.version()) {
    // Packed on a worker thread when the frame started it there, else here.
    std::unique_ptr<PackedMesh> packed;
    if (auto it = packing_.find(&m); it != packing_.end()) {
      packed = it->second.get();
      packing_.erase(it);
    } else {
      packed = Pack(m);
    }
    const std::vector<PackedVertex>& data = packed->vertices;
    const float brightest = packed->brightest;
    const bool painted = packed->painted;
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    const size_t vbytes = data.size() * sizeof(PackedVertex);
    if (vbytes > g->vboBytes) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), data.data(), GL_DYNAMIC_DRAW);
      g->vboBytes = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), data.data());
    }
    const auto& idx = m.triangles();
    const size_t ibytes = idx.size() * sizeof(uint32_t);
    if (ibytes > g->iboBytes) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), idx.data(), GL_DYNAMIC_DRAW);
      g->iboBytes = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
    }
    g->indexCount = static_cast<GLsizei>(idx.size());
    g->brightest = brightest;
    g->painted = painted;
    g->version = m.version();
    if (!m.readable()) {
      static bool told = false;
      if (!told) Log::Error("Mesh \"" + m.name() + "\" was given back after an earlier upload; drawn empty");
      told = true;
    }
    m.ReleaseUploaded();  // a gpu-only mesh's data now lives on the card
  }
  indexCount = static_cast<uint32_t>(g->indexCount);
}

const LightBake* GlBackend::BakedLight(const FrameData& frame, const DrawItem& item) {
  uint32_t count = 0;
  BindMesh(*item.mesh, count);  // the card's copy is the one read
  auto* g = static_cast<GpuMesh*>(item.mesh->gpu().get());
  std::vector<LightData> lights;
  for (size_t i = 0; i < frame.staticLights.size(); ++i) {
    if (item.bakeMask & (1u << i)) lights.push_back(frame.staticLights[i]);
  }
  LightBake& bake = g->bakes[item.bakeKey];
  if (bake.vbo && bake.meshVersion == g->version && bake.model == item.model && bake.lights == lights) return &bake;
  // The vertices as the shader reads them (a gpu-only mesh has given its own copy back), no
  // more than the card holds (none for a mesh given back before it was ever uploaded: its
  // draws read no light).
  const size_t total = item.mesh->vertexCount();
  const size_t n = std::min(total, g->vboBytes / sizeof(PackedVertex));
  std::vector<PackedVertex> vertices(n);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  if (n) glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(PackedVertex)), vertices.data());
  // The scene shader's sum for point lights, diffuse only (AddLight in GlShaders.cpp), at the
  // world position and normal its vertex stage works out.
  const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(item.model));
  std::vector<uint64_t> light(total, 0);
  for (size_t v = 0; v < n; ++v) {
    const glm::vec3 p(item.model * glm::vec4(vertices[v].position, 1.f));
    const glm::vec3 normal = glm::normalize(normalMat * glm::vec3(glm::unpackSnorm3x10_1x2(vertices[v].normal)));
    glm::vec3 diffuse(0.f);
    for (const LightData& l : lights) {
      const glm::vec3 d = l.position - p;
      const float dist2 = glm::dot(d, d);
      if (dist2 >= l.range * l.range) continue;
      const float dist = std::sqrt(dist2);
      const glm::vec3 toLight = d / std::max(dist, 1e-4f);
      float att = 1.f - dist / l.range;
      att *= att;
      diffuse += l.color * (std::max(glm::dot(normal, toLight), 0.f) * att);
    }
    light[v] = glm::packHalf4x16(glm::vec4(diffuse, 0.f));
  }
  StoreBake(*g, bake, light);
  bake.model = item.model;
  bake.meshVersion = g->version;
  bake.lights = std::move(lights);
  return &bake;
}

void GlBackend::BeginShadowPass(uint32_t fbo, int size) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // as every other pass: one state, one readied program
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.f);
  glDisable(GL_CULL_FACE);  // thin props (planes, boards) must cast too
  glUseProgram(depth_.id);
}

void GlBackend::DrawShadows(FrameData& frame) {
  BeginShadowPass(shadowFbo_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  NoteFirst({FirstDraw::Pass::Shadow});
  SetMat4(depth_.Loc("uViewProj"), frame.shadow.lightViewProjection);
  const GLint modelLoc = depth_.Loc("uModel");
  for (const auto& item : frame.shadow.casters) {
    uint32_t count = 0;
    BindMesh(*item.mesh, count);
    SetMat4(modelLoc, item.model);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::SetFrameUniforms(Program& p, const FrameData& frame, const ViewData& view) {
  auto& stamp = programStamp_[p.id];
  if (stamp == frameStamp_) return;
  stamp = frameStamp_;
  SetMat4(p.Loc("uViewProj"), view.projection * view.view);
  SetMat4(p.Loc("uLightVP"), frame.shadow.lightViewProjection);
  glUniform3fv(p.Loc("uEye"), 1, glm::value_ptr(view.eye));
  glUniform3fv(p.Loc("uAmbient"), 1, glm::value_ptr(frame.ambient));
  glUniform1i(p.Loc("uHasSun"), frame.hasSun ? 1 : 0);
  glUniform3fv(p.Loc("uSunDir"), 1, glm::value_ptr(glm::normalize(frame.sun.direction)));
  glUniform3fv(p.Loc("uSunColor"), 1, glm::value_ptr(frame.sun.color));
  glUniform3fv(p.Loc("uFogColor"), 1, glm::value_ptr(glm::vec3(frame.fog->color)));
  glUniform2f(p.Loc("uFogRange"), frame.fog->start, frame.fog->end);
  glUniform1f(p.Loc("uShadowTexel"), shadowSize_ > 0 ? 1.f / static_cast<float>(shadowSize_) : 0.f);
}

void GlBackend::SetItemLights(Program& p, const FrameData& frame, uint32_t mask, int slots, LightSet set,
                              uint32_t negated) {
  if (slots == 0) return;
  auto& last = programLights_[static_cast<int>(set)][p.id];
  if (last.stamp == frameStamp_ && last.mask == mask && last.negated == negated) return;
  last = {frameStamp_, mask, negated};
  glm::vec4 pos[16], col[16], spot[16];
  float inner[16];
  int n = 0;
  // Point lights first, then the spot lights: the shader tests the cone only of the last ones.
  for (const bool cones : {false, true}) {
    for (size_t i = 0; i < frame.lights.size() && n < slots; ++i) {
      const auto& l = frame.lights[i];
      if (!(mask & (1u << i)) || (l.type == static_cast<int>(LightType::Spot)) != cones) continue;
      pos[n] = glm::vec4(l.position, l.range);
      col[n] = glm::vec4(l.color, static_cast<float>(l.type));
      if (set == LightSet::Shine) {
        // The highlights alone take the reach's inverse and the colour at the highlight's share.
        pos[n].w = 1.f / l.range;
        col[n] = glm::vec4(l.color * 0.35f, col[n].w);
      }
      spot[n] = glm::vec4(glm::normalize(l.direction), l.cosOuter);
      inner[n] = l.cosInner;
      ++n;
    }
  }
  // Point lights a kept light holds though this frame leaves them out: the same light with
  // its colour turned negative takes away what was added.
  for (size_t i = 0; i < frame.staticLights.size() && n < slots; ++i) {
    if (!(negated & (1u << i))) continue;
    const auto& l = frame.staticLights[i];
    pos[n] = glm::vec4(l.position, l.range);
    col[n] = glm::vec4(-l.color, static_cast<float>(l.type));
    spot[n] = glm::vec4(glm::normalize(l.direction), l.cosOuter);
    inner[n] = l.cosInner;
    ++n;
  }
  static const char* const names[3][5] = {
      {"uLightCount", "uLightPos", "uLightColor", "uLightSpot", "uLightInner"},
      {"uVertexLightCount", "uVertexLightPos", "uVertexLightColor", "uVertexLightSpot", "uVertexLightInner"},
      {"uShineLightCount", "uShineLightPos", "uShineLightColor", "uShineLightSpot", "uShineLightInner"}};
  const auto& name = names[static_cast<int>(set)];
  glUniform1i(p.Loc(name[0]), n);  // -1 (ignored) where the shader has no count
  if (n > 0) {
    glUniform4fv(p.Loc(name[1]), n, glm::value_ptr(pos[0]));
    glUniform4fv(p.Loc(name[2]), n, glm::value_ptr(col[0]));
    glUniform4fv(p.Loc(name[3]), n, glm::value_ptr(spot[0]));
    glUniform1fv(p.Loc(name[4]), n, inner);
  }
}

namespace {
float Brightest(const glm::vec3& c) { return std::max({std::abs(c.r), std::abs(c.g), std::abs(c.b)}); }
}  // namespace

float GlBackend::BrightestColour(const FrameData& frame, const DrawItem& item, const Texture* mainTex, const Texture* second,
                                 bool perPixel) {
  const Material& m = *item.material;
  // The albedo: texel, vertex colour and paint (a paint darker than white still leaves the
  // vertex colour where the mask keeps it); a transparent one is tinted too.
  auto brightestTexel = [this](const Texture* t) {
    TextureId(t);
    return static_cast<const GpuTexture*>(t->gpu().get())->brightest;
  };
  float albedo = mainTex ? brightestTexel(mainTex) : 1.f;
  if (second) albedo = std::max(albedo, brightestTexel(second));
  uint32_t count = 0;
  BindMesh(*item.mesh, count);
  const auto* mesh = static_cast<const GpuMesh*>(item.mesh->gpu().get());
  albedo *= mesh->brightest;
  const float paint = Brightest(glm::vec3(m.color()));
  albedo *= mesh->painted ? paint : std::max(1.f, paint);
  if (m.blendMode() != BlendMode::Opaque) albedo *= Brightest(glm::vec3(m.GetColor("_TintColor")));
  // Every light at its fullest (facing it, no fall-off, no shadow), and the highlights of all
  // but the ambient light. A flat mesh (a ground tile) meets the sun at one angle everywhere,
  // give or take its normals' rounding to ten bits a component.
  float sunFacing = 1.f;
  glm::vec3 normal;
  if (frame.hasSun && !item.worldSpace && item.mesh->flat(normal)) {
    const glm::vec3 n = glm::normalize(glm::inverseTranspose(glm::mat3(item.model)) * normal);
    const float c = glm::dot(n, -glm::normalize(frame.sun.direction));
    sunFacing = std::min(1.f, (m.doubleSided() ? std::abs(c) : std::max(c, 0.f)) + 0.01f);
  }
  const float direct = frame.hasSun ? Brightest(frame.sun.color) : 0.f;
  float lamps = 0.f;
  for (size_t i = 0; i < frame.lights.size() && i < 32; ++i) {
    if (item.lightMask & (1u << i)) lamps += Brightest(frame.lights[i].color);
  }
  const float light = Brightest(frame.ambient) + direct * sunFacing + lamps;
  const float highlight = perPixel && m.specular() ? ((item.sunHighlight ? direct : 0.f) + lamps) * 0.35f : 0.f;
  float brightest = albedo * (light + std::abs(m.GetFloat("_Intensity"))) + highlight +
                    Brightest(glm::vec3(m.GetColor("_EmissionColor")));
  if (frame.fog->enabled) brightest = std::max(brightest, Brightest(glm::vec3(frame.fog->color)));
  return brightest;
}

void GlBackend::DrawItems(FrameData& frame, ViewData& view, std::vector<DrawItem>& items, bool transparent) {
  const bool shadows = frame.shadow.enabled && shadowTex_;
  // Where the night glow has to be made: round the self-lit surfaces the opaque pass draws.
  const bool noteGlow = !transparent && frame.night && frame.preset.glow;
  uint32_t spots = 0;  // the frame's spot lights, by bit
  for (size_t i = 0; i < frame.lights.size() && i < 32; ++i) {
    if (frame.lights[i].type == static_cast<int>(LightType::Spot)) spots |= 1u << i;
  }
  // What each item is drawn with, worked out before any is drawn, so that the opaque ones can
  // be drawn grouped by program and textures.
  plans_.clear();
  plans_.reserve(items.size());
  for (auto& item : items) {
    const Material& m = *item.material;
    const BlendMode blend = m.blendMode();
    const bool particle = m.shaderName().rfind("Particles/", 0) == 0;
    int variant = 0;
    if (particle) {
      variant = kParticle;
    } else {
      if (m.lit()) {
        variant |= kLit;
        if (!frame.preset.perPixelLighting) {
          variant |= kVertexLighting;
        } else {
          // An item that takes no shadows compiles without the shadow map's taps.
          if (shadows && item.receiveShadows) variant |= kShadows | (frame.preset.softShadows ? kSoftShadows : 0);
        }
      }
      if (blend != BlendMode::Opaque) variant |= kTransparent;
    }
    // A rasteriser in software pays for every texture fetch: a material without a main
    // texture (most of them) samples nothing instead of a white texel.
    auto mainTex = m.GetTexture("_MainTex");
    if (!mainTex && particle) mainTex = softSprite_;  // soft round puffs, never hard squares
    if (mainTex) variant |= kTextured;
    // Switches of the material and the frame are variants, not uniforms: a rasteriser in
    // software runs both sides of a branch, so a switched-off step would still cost its work
    // (a second texture fetch, the fog's distance) at every pixel.
    auto second = m.GetTexture("_SpecTex");
    if (second) variant |= kSecondTexture;
    if (frame.fog->enabled && !particle) variant |= kFog;
    // The item's lights worked out per pixel and those worked out per vertex (when its
    // pixels are lit one by one; the cheap presets work out all of them per vertex).
    uint32_t pixelLights = item.lightMask, vertexLights = 0, shineLights = 0, negated = 0;
    const LightBake* baked = nullptr;
    if ((variant & kLit) && !(variant & kVertexLighting)) {
      vertexLights = item.vertexLightMask & item.lightMask;
      pixelLights &= ~vertexLights;
      if (m.specular()) shineLights = item.shineMask & vertexLights;
      // The static lamps at its vertices come with them; the vertex stage takes only the other
      // lights, and takes away a kept lamp this frame leaves out (past the frame's count of
      // lights, say). Kept only while that is less work than the lamps themselves.
      if (item.bakeMask && vertexLights) {
        uint32_t covered = 0, held = 0;  // the frame's lights kept, and their static bits
        for (size_t i = 0; i < frame.lights.size() && i < 32; ++i) {
          const int s = frame.lights[i].staticIndex;
          if (!(vertexLights & (1u << i)) || s < 0 || !(item.bakeMask & (1u << s))) continue;
          covered |= 1u << i;
          held |= 1u << s;
        }
        const uint32_t left = item.bakeMask & ~held;
        if (covered && std::popcount(left) < std::popcount(covered) && (baked = BakedLight(frame, item))) {
          vertexLights &= ~covered;
          negated = left;
          variant |= kBakedLight;
        }
      }
    }
    if (variant & kLit) {
      variant |= std::min(std::popcount(pixelLights), kMostLights) << kLightShift;
      variant |= std::min(std::popcount(pixelLights & spots), kMostLights) << kSpotShift;
      variant |= LightSlotIndex(std::popcount(vertexLights) + std::popcount(negated)) << kVertexLightShift;
      variant |= std::min(std::popcount(shineLights), kMostLights) << kShineShift;
      if (shineLights && item.levelSheet) variant |= kLevelSheet;
      if (!(variant & kVertexLighting) && !item.sunHighlight) variant |= kNoSunHighlight;
    }
    if ((variant & kLit) &&
        BrightestColour(frame, item, mainTex.get(), second.get(), !(variant & kVertexLighting)) <= kToneKnee) {
      variant |= kBelowKnee;
    }
    plans_.push_back(
        {&item, variant, std::move(mainTex), std::move(second), pixelLights, vertexLights, shineLights, baked, negated});
  }
  // Opaque items of a queue in runs of one program and one set of textures, nearest first
  // within each run: Mesa's software rasteriser spends on the drawing thread for every change
  // of program or texture about what a small mesh costs to draw, and the distance order
  // changed them at every other item. The depth test gives the same opaque picture in any
  // order (but where two surfaces lie at one depth); overdraw grows a little, and a pixel
  // hidden by what was drawn before it is not shaded.
  if (!transparent) {
    std::stable_sort(plans_.begin(), plans_.end(), [](const Plan& a, const Plan& b) {
      const int qa = a.item->material->renderQueue(), qb = b.item->material->renderQueue();
      if (qa != qb) return qa < qb;
      if (a.variant != b.variant) return a.variant < b.variant;
      if (a.mainTex != b.mainTex) return std::less<>()(a.mainTex.get(), b.mainTex.get());
      return std::less<>()(a.second.get(), b.second.get());
    });
  }
  GLuint lastProgram = 0;
  const Material* lastMaterial = nullptr;
  for (const Plan& plan : plans_) {
    const DrawItem& item = *plan.item;
    const Material& m = *item.material;
    const BlendMode blend = m.blendMode();
    const int variant = plan.variant;
    const auto& mainTex = plan.mainTex;
    const auto& second = plan.second;
    const uint32_t pixelLights = plan.pixelLights, vertexLights = plan.vertexLights, shineLights = plan.shineLights;
    Program* p = SceneProgram(variant);
    if (!p) continue;
    glUseProgram(p->id);
    SetFrameUniforms(*p, frame, view);
    SetItemLights(*p, frame, pixelLights, (variant >> kLightShift) & kCountBits, LightSet::Pixel);
    SetItemLights(*p, frame, vertexLights, kLightSlots[(variant >> kVertexLightShift) & 7], LightSet::Vertex,
                  plan.negated);
    SetItemLights(*p, frame, shineLights, (variant >> kShineShift) & kCountBits, LightSet::Shine);

    if (transparent) {
      glEnable(GL_BLEND);
      // Alpha holds what glows: a veil in front hides it by its cover, light added keeps it.
      if (blend == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
      }
    }
    const bool noCull = item.worldSpace || m.doubleSided();
    if (noCull) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    if (firstFrame_) {
      const int state = (transparent ? FirstDraw::kBlend : 0) | (transparent && blend == BlendMode::Additive ? FirstDraw::kAdditive : 0) |
                        (noCull ? FirstDraw::kNoCull : 0);
      NoteFirst({FirstDraw::Pass::Scene, variant, state, {KindOf(mainTex.get()), KindOf(second.get())}});
    }
    SetMat4(p->Loc("uModel"), item.model);
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(p->Loc("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    if (noteGlow && GlowOf(m) > 0.f) NoteGlow(view, item.bounds);
    uint32_t count = 0;
    // The material's uniforms and textures are those of the draw before when it used the same
    // program and material (a run of the parked cars' or the ground's cells).
    if (p->id == lastProgram && &m == lastMaterial) {
      BindMesh(*item.mesh, count);
      if (plan.baked) glBindVertexArray(plan.baked->vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
      continue;
    }
    lastProgram = p->id;
    lastMaterial = &m;
    glUniform4fv(p->Loc("uColor"), 1, glm::value_ptr(m.color()));
    glUniform4fv(p->Loc("uTint"), 1, glm::value_ptr(m.GetColor("_TintColor")));
    glUniform3fv(p->Loc("uEmission"), 1, glm::value_ptr(glm::vec3(m.GetColor("_EmissionColor"))));
    const float intensity = m.GetFloat("_Intensity");
    glUniform1f(p->Loc("uIntensity"), intensity);
    glUniform1f(p->Loc("uGlow"), GlowOf(m));
    glUniform1f(p->Loc("uShininess"), m.specular() ? 48.f : 0.f);
    const glm::vec2 s0 = m.GetTextureScale("_MainTex"), o0 = m.GetTextureOffset("_MainTex");
    glUniform4f(p->Loc("uMainST"), s0.x, s0.y, o0.x, o0.y);
    glActiveTexture(GL_TEXTURE0);
    if (mainTex) glBindTexture(GL_TEXTURE_2D, TextureId(mainTex.get()));
    if (second) {
      const glm::vec2 s1 = m.GetTextureScale("_SpecTex"), o1 = m.GetTextureOffset("_SpecTex");
      glUniform4f(p->Loc("uSecondST"), s1.x, s1.y, o1.x, o1.y);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, TextureId(second.get()));
    }
    if (variant & kShadows) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    glActiveTexture(GL_TEXTURE0);
    BindMesh(*item.mesh, count);
    if (plan.baked) glBindVertexArray(plan.baked->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
  }
}

void GlBackend::DrawView(FrameData& frame, ViewData& view, int w, int h) {
  ++frameStamp_;  // per-view uniforms are set again for each view
  const glm::vec4 r = view.viewport;
  const GLint x = static_cast<GLint>(r.x * static_cast<float>(w));
  const GLint y = static_cast<GLint>(r.y * static_cast<float>(h));
  const GLsizei vw = std::max(1, static_cast<GLsizei>(r.z * static_cast<float>(w)));
  const GLsizei vh = std::max(1, static_cast<GLsizei>(r.w * static_cast<float>(h)));
  glViewport(x, y, vw, vh);
  glScissor(x, y, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const auto flags = static_cast<CameraClearFlags>(view.clearFlags);
  if (flags == CameraClearFlags::SolidColor) {
    glClearColor(view.background.r, view.background.g, view.background.b, 0.f);  // alpha: nothing glows
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (flags != CameraClearFlags::Nothing) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawItems(frame, view, view.opaque, false);
  // The sky after the opaque pass, at the far plane behind the depth test: only the pixels
  // nothing covers run its shader.
  if (flags == CameraClearFlags::Skybox) {
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Day and night are two programs (the sun's disc by day, the stars by night): a
    // rasteriser in software would work out both at every pixel of one.
    if (frame.night && !skyNight_.id) skyNight_.id = Compile("#define NIGHT\n", glsl::kSkyVertex, glsl::kSkyFragment);
    Program& sky = frame.night && skyNight_.id ? skyNight_ : sky_;
    glUseProgram(sky.id);
    NoteFirst({FirstDraw::Pass::Sky, &sky == &skyNight_ ? 1 : 0});
    SetMat4(sky.Loc("uInvViewProj"), glm::inverse(view.projection * view.view));
    glUniform3fv(sky.Loc("uEye"), 1, glm::value_ptr(view.eye));
    glUniform3fv(sky.Loc("uTop"), 1, glm::value_ptr(glm::vec3(frame.sky->top)));
    glUniform3fv(sky.Loc("uHorizon"), 1, glm::value_ptr(glm::vec3(frame.sky->horizon)));
    glUniform3fv(sky.Loc("uGround"), 1, glm::value_ptr(glm::vec3(frame.sky->ground)));
    glUniform3fv(sky.Loc("uSunDir"), 1, glm::value_ptr(glm::normalize(frame.sun.direction)));
    glUniform1i(sky.Loc("uHasSun"), frame.hasSun ? 1 : 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDepthMask(GL_FALSE);
  DrawItems(frame, view, view.transparent, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {

constexpr int kSheetSide = 512;      // the sheet's side at first
constexpr int kLargestSheet = 1024;  // what its sides may grow to (the width first) when a frame needs more
constexpr int kSheetSprite = 128;    // the largest side a sprite on the sheet may have
// A plain shape larger than this (in overlay pixels) is drawn without a texture: a texel read
// over that many pixels costs more than the change of program it saves.
constexpr float kPlainOnItsOwn = 65536.f;
constexpr int kWhiteBlock = 4;  // texels each way at the sheet's corner

}  // namespace

void GlBackend::StartSheet(int width, int height) {
  if (!sheet_.texture || sheet_.width != width || sheet_.height != height) {
    if (!sheet_.texture) glGenTextures(1, &sheet_.texture);
    sheet_.width = width;
    sheet_.height = height;
    glBindTexture(GL_TEXTURE_2D, sheet_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<Texture::Pixel> white(kWhiteBlock * kWhiteBlock, Texture::Pixel(255));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  }
  ++sheet_.generation;
  sheet_.x = kWhiteBlock;
  sheet_.y = 0;
  sheet_.rowHeight = kWhiteBlock;
}

bool GlBackend::PlaceOnSheet(const Texture& t, glm::vec4& place) {
  auto* g = static_cast<GpuTexture*>(t.gpu().get());
  if (!g || g->alive != alive_) {
    auto fresh = std::make_unique<GpuTexture>();
    fresh->alive = alive_;
    g = fresh.get();
    t.gpu().set(std::move(fresh));
  }
  const bool placed = g->sheetGeneration == sheet_.generation;
  if (placed && g->sheetVersion == t.version()) {
    place = g->sheetPlace;
    return true;
  }
  const int w = t.width(), h = t.height();
  const glm::vec2 side(sheet_.width, sheet_.height);
  int x = 0, y = 0;
  if (placed) {
    // Changed since it was copied: the same place takes the new pixels (the size is the same).
    x = static_cast<int>(std::lround(g->sheetPlace.x * side.x)) - 1;
    y = static_cast<int>(std::lround(g->sheetPlace.y * side.y)) - 1;
  } else {
    if (sheet_.x + w + 2 > sheet_.width) {
      sheet_.x = 0;
      sheet_.y += sheet_.rowHeight;
      sheet_.rowHeight = 0;
    }
    if (sheet_.y + h + 2 > sheet_.height) return false;
    x = sheet_.x;
    y = sheet_.y;
    sheet_.x += w + 2;
    sheet_.rowHeight = std::max(sheet_.rowHeight, h + 2);
  }
  // The sprite inside a rim of its own edge texels.
  const auto& px = t.pixels();
  std::vector<Texture::Pixel> rimmed(static_cast<size_t>((w + 2) * (h + 2)));
  for (int j = 0; j < h + 2; ++j) {
    const int sy = std::clamp(j - 1, 0, h - 1);
    for (int i = 0; i < w + 2; ++i) {
      const int sx = std::clamp(i - 1, 0, w - 1);
      rimmed[static_cast<size_t>(j * (w + 2) + i)] = px[static_cast<size_t>(sy * w + sx)];
    }
  }
  glBindTexture(GL_TEXTURE_2D, sheet_.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w + 2, h + 2, GL_RGBA, GL_UNSIGNED_BYTE, rimmed.data());
  g->sheetGeneration = sheet_.generation;
  g->sheetVersion = t.version();
  g->sheetPlace = {static_cast<float>(x + 1) / side.x, static_cast<float>(y + 1) / side.y, static_cast<float>(w) / side.x,
                   static_cast<float>(h) / side.y};
  place = g->sheetPlace;
  return true;
}

void GlBackend::DrawOverlay(const FrameData& frame, int w, int h) {
  const Overlay& o = *frame.overlay;
  last_.overlay.clear();
  if (o.batches().empty()) return;
  if (!sheet_.texture) StartSheet(kSheetSide, kSheetSide);
  overlayVertices_.resize(o.vertices().size());
  for (size_t i = 0; i < o.vertices().size(); ++i) overlayVertices_[i] = {o.vertices()[i], 0.f};
  // What each batch is drawn with: the sheet (a sprite or glyph placed on it, or a small plain
  // shape on its white block), a texture of its own, or no texture.
  enum class Source { Sheet, White, Own, Plain };
  struct Plan {
    Source source;
    glm::vec4 place;
  };
  std::vector<Plan> plans(o.batches().size());
  auto onSheet = [&](const Overlay::Batch& b) {
    const Texture* t = b.texture;
    if (t->gpuOnly() || !t->readable() || t->wrapMode() != TextureWrapMode::Clamp ||
        t->filterMode() != FilterMode::Bilinear || t->width() > kSheetSprite || t->height() > kSheetSprite) {
      return false;
    }
    // Only coordinates inside the sprite: beyond its edge the sheet holds its neighbours.
    for (size_t i = b.first; i < b.first + b.count; ++i) {
      const glm::vec2 uv = o.vertices()[i].uv;
      if (uv.x < 0.f || uv.y < 0.f || uv.x > 1.f || uv.y > 1.f) return false;
    }
    return true;
  };
  auto area = [&](const Overlay::Batch& b) {
    float sum = 0.f;
    for (size_t i = b.first; i + 2 < b.first + b.count; i += 3) {
      const glm::vec2 a = o.vertices()[i].position, e1 = o.vertices()[i + 1].position - a, e2 = o.vertices()[i + 2].position - a;
      sum += std::abs(e1.x * e2.y - e1.y * e2.x) * 0.5f;
    }
    return sum;
  };
  // A sheet that fills up mid-frame is emptied once and the frame placed afresh, and grown
  // when the frame alone needs more room; what still finds none is drawn from its own texture.
  bool emptied = false;
  for (size_t i = 0; i < o.batches().size(); ++i) {
    const auto& b = o.batches()[i];
    Plan& p = plans[i];
    if (!b.texture) {
      p.source = area(b) > kPlainOnItsOwn ? Source::Plain : Source::White;
    } else if (onSheet(b)) {
      p.source = Source::Sheet;
      if (!PlaceOnSheet(*b.texture, p.place)) {
        if (!emptied || sheet_.height < kLargestSheet) {
          if (!emptied) {
            StartSheet(sheet_.width, sheet_.height);
          } else if (sheet_.width < kLargestSheet) {
            StartSheet(sheet_.width * 2, sheet_.height);
          } else {
            StartSheet(sheet_.width, sheet_.height * 2);
          }
          emptied = true;
          i = static_cast<size_t>(-1);  // again from the first batch
          continue;
        }
        p.source = Source::Own;
      }
    } else {
      p.source = Source::Own;
    }
  }
  const glm::vec2 white = static_cast<float>(kWhiteBlock) * 0.5f / glm::vec2(sheet_.width, sheet_.height);
  for (size_t i = 0; i < o.batches().size(); ++i) {
    const auto& b = o.batches()[i];
    const Plan& p = plans[i];
    if (p.source == Source::Sheet) {
      for (size_t v = b.first; v < b.first + b.count; ++v) {
        glm::vec2& uv = overlayVertices_[v].v.uv;
        uv = glm::vec2(p.place) + uv * glm::vec2(p.place.z, p.place.w);
      }
    } else if (p.source == Source::White) {
      for (size_t v = b.first; v < b.first + b.count; ++v) overlayVertices_[v].v.uv = white;
    }
    if (b.texture && b.texture->glyphCoverage()) {
      for (size_t v = b.first; v < b.first + b.count; ++v) overlayVertices_[v].glyph = 1.f;
    }
    // The texture this batch reads (0: none): it joins the draw before it when that one reads
    // the same, plain with plain.
    const GLuint texture = p.source == Source::Plain ? 0u : p.source == Source::Own ? TextureId(b.texture) : sheet_.texture;
    if (!last_.overlay.empty()) {
      OverlayBatch& d = last_.overlay.back();
      if (d.texture == texture && d.first + d.count == static_cast<GLint>(b.first)) {
        d.count += static_cast<GLsizei>(b.count);
        continue;
      }
    }
    // The sheet's sides are powers of two; it is clamped and filtered without mipmaps.
    const int kind = p.source == Source::Plain ? 0
                     : p.source == Source::Own ? KindOf(b.texture)
                                               : FirstDraw::kTexture | FirstDraw::kPowerOfTwoWide | FirstDraw::kPowerOfTwoHigh;
    last_.overlay.push_back({texture, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count), kind});
  }
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices_.size() * sizeof(OverlayDrawVertex)),
               overlayVertices_.data(), GL_STREAM_DRAW);
  DrawOverlayBatches(w, h);
}

void GlBackend::DrawOverlayBatches(int w, int h) {
  if (last_.overlay.empty()) return;
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The overlay's programs write premultiplied colour.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // UI coordinates are screen pixels; the frame may be larger on dense displays.
  const float sx = static_cast<float>(std::max(1, Screen::width())), sy = static_cast<float>(std::max(1, Screen::height()));
  glUseProgram(overlayPlain_.id);
  glUniform2f(overlayPlain_.Loc("uScreen"), sx, sy);
  glUseProgram(overlay_.id);
  glUniform2f(overlay_.Loc("uScreen"), sx, sy);
  glUniform1i(overlay_.Loc("uTex"), 0);
  glBindVertexArray(overlayVao_);
  glActiveTexture(GL_TEXTURE0);
  // Plain shapes (no texture) skip the texel fetch: the rasteriser in software pays for each.
  GLuint current = overlay_.id;
  GLuint bound = 0;
  for (const auto& b : last_.overlay) {
    const bool plain = !b.texture;
    const GLuint want = plain ? overlayPlain_.id : overlay_.id;
    if (want != current) {
      glUseProgram(want);
      current = want;
    }
    if (firstFrame_) NoteFirst({FirstDraw::Pass::Overlay, plain ? 0 : 1, 0, {b.kind, 0}});
    if (!plain) {
      // A frame drawn again for a read-back may name a texture deleted since: the draw that
      // reads it is left out.
      if (!glIsTexture(b.texture)) continue;
      if (bound != b.texture) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        bound = b.texture;
      }
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  glDisable(GL_BLEND);
}

void GlBackend::Draw(FrameData& frame, int width, int height) {
  window_.MakeCurrent();
  width = std::max(1, width);
  height = std::max(1, height);
  StartPacking(frame);
  const int sw = ScaledSide(width, frame.preset), sh = ScaledSide(height, frame.preset);
  EnsureTargets(sw, sh, frame.preset.msaaSamples, width, height, frame.preset.shadowMapSize);
  glFrontFace(GL_CW);  // the engine's triangles wind clockwise seen from the front
  glCullFace(GL_BACK);

  if (frame.shadow.enabled && shadowFbo_) DrawShadows(frame);

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glDepthMask(GL_TRUE);
  // A first view over the whole frame with a sky writes every pixel (and every sample): the
  // sky where nothing else does. Its colour needs no clearing then, only the depth.
  const bool skyEverywhere = !frame.views.empty() &&
                             frame.views.front().clearFlags == static_cast<int>(CameraClearFlags::Skybox) &&
                             frame.views.front().viewport == glm::vec4(0.f, 0.f, 1.f, 1.f);
  glClear((skyEverywhere ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
  glowRects_.clear();
  for (auto& v : frame.views) DrawView(frame, v, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  if (!warmInFrame_.empty()) {
    // The passes after the scene that the start had no time to ready: the rasteriser's threads
    // draw the scene meanwhile (sent to them now), which the last pass would wait for anyway.
    glFlush();
    for (const FirstDraw& d : warmInFrame_) {
      if (d.pass == FirstDraw::Pass::Post || d.pass == FirstDraw::Pass::Present || d.pass == FirstDraw::Pass::Overlay) {
        WarmUp(d, frame.preset, width, height);
      }
    }
    warmInFrame_.clear();
  }

  // Resolve and scale into the full-size frame (the post pass's source when it runs), the glow,
  // then the frame's last pass (the post pass, or the scene shown at the window's size) straight
  // into the window, and the overlay on top. A full-size scene without multisampling is the post
  // pass's source itself; a scaled one without multisampling or glow is shown from its texture.
  // A full-size multisampled scene without glow is read sample by sample by the last pass,
  // which resolves it as it draws: no copy of the whole frame (multisampled, four times its
  // size) is made first. The glow's passes filter their source, so a night keeps the copy.
  const bool glow = frame.night && frame.preset.glow;
  const bool fullSize = sw == width && sh == height;
  int samples = sceneMsTex_ && fullSize && !glow ? samples_ : 0;
  Program* post = nullptr;
  Program* present = nullptr;
  for (const int s : {samples, 0}) {
    post = frame.post.any() ? PostProgram(frame.post, s) : nullptr;
    present = PresentProgram(s);
    samples = s;
    if (s == 0 || (frame.post.any() ? post != nullptr : present != nullptr)) break;
  }
  const GLuint sceneImage = samples ? sceneMsTex_ : sceneTex_;
  const bool sceneIsImage = post && sceneImage && fullSize;
  const bool sceneShown = !post && sceneImage && present && (fullSize || !glow);
  if (post && !sceneIsImage) EnsurePostTarget();
  if (!post && !sceneShown) EnsureFinalTarget();
  const GLuint imageFbo = !post ? finalFbo_ : sceneIsImage ? sceneFbo_ : postFbo_;
  const GLuint imageTex = !post ? finalTex_ : sceneIsImage ? sceneImage : postTex_;
  if (!sceneIsImage && !sceneShown) {
    GLuint src = sceneFbo_;
    if (resolveFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      src = resolveFbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, imageFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, fullSize ? GL_NEAREST : GL_LINEAR);
  }
  // With a post pass the glow is added in it (a full-frame blend fewer), else blended on; the
  // pass then runs with the glow over the cells it reaches and without it elsewhere.
  Program* glowPost = nullptr;
  Program* plainPost = nullptr;
  if (glow && MakeGlow(sceneShown ? sceneTex_ : imageTex, width, height)) {
    if (post) {
      PostEffects steps = frame.post;
      steps.glow = true;
      glowPost = PostProgram(steps, 0, true);
      plainPost = PostProgram(frame.post, 0, true);
      if (!plainPost) glowPost = nullptr;
    }
    if (!glowPost) AddGlow(sceneShown ? sceneFbo_ : imageFbo, width, height);
  }
  if (!glowPost && post) NoteFirst({FirstDraw::Pass::Post, PostKey(frame.post, samples, false), sceneIsImage ? 0 : 1});
  if (!glowPost && !post && present) NoteFirst({FirstDraw::Pass::Present, samples, sceneShown ? 0 : 1});
  last_.post = glowPost ? glowPost : post;
  last_.plainPost = glowPost ? plainPost : nullptr;
  last_.glow = glowPost ? glowTex_[0] : 0;
  last_.present = present;
  last_.source = post ? imageTex : sceneShown ? sceneImage : finalTex_;
  last_.samples = (post ? sceneIsImage : sceneShown) ? samples : 0;
  last_.width = width;
  last_.height = height;
  last_.inFinal = false;
  if (post || present) {
    LastPass(0);
    DrawOverlay(frame, width, height);
  } else {
    // Without the present program: the overlay on the full-size frame, which is blitted.
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
    DrawOverlay(frame, width, height);
    last_.inFinal = true;
    if (windowAlpha_) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
      glClearColor(0.f, 0.f, 0.f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  window_.SwapBuffers();
  firstFrame_ = false;
  packing_.clear();  // what no draw bound (a program that could not be made), finished and dropped
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    static bool told = false;
    if (!told) Log::Error("GL error after frame: " + std::to_string(static_cast<unsigned>(err)));
    told = true;
  }
}

void GlBackend::EnsureGlowTargets(int w, int h) {
  const int gw = std::max(1, w / 8), gh = std::max(1, h / 8);
  if (gw == glowW_ && gh == glowH_ && glowFbo_[0]) return;
  for (int i = 0; i < 2; ++i) {
    if (glowTex_[i]) glDeleteTextures(1, &glowTex_[i]);
    glowTex_[i] = TargetTexture(gw, gh, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!glowFbo_[i]) glGenFramebuffers(1, &glowFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTex_[i], 0);
  }
  glowW_ = gw;
  glowH_ = gh;
}

void GlBackend::LastPass(uint32_t target) {
  const int w = last_.width, h = last_.height;
  if (last_.post && last_.glow) {
    DrawPost(*last_.post, last_.source, false, last_.glow, target, w, h, Cells::Covered);
    DrawPost(*last_.plainPost, last_.source, false, 0, target, w, h, Cells::Uncovered);
    return;
  }
  if (last_.post) {
    DrawPost(*last_.post, last_.source, last_.samples > 0, 0, target, w, h);
    return;
  }
  // The frame, or the scaled scene, at the window's size; alpha one, so the window is opaque.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  Program& present = *last_.present;
  glUseProgram(present.id);
  glUniform1i(present.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(last_.samples ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, last_.source);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::DrawPost(Program& p, uint32_t source, bool multisampled, uint32_t glow, uint32_t target, int w, int h,
                         Cells cells) {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  glBindVertexArray(emptyVao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, source);
  glUseProgram(p.id);
  glUniform1i(p.Loc("uTex"), 0);
  if (glow) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow);
    glUniform1i(p.Loc("uGlowTex"), 1);
    glUniform1f(p.Loc("uGlowStrength"), kGlowStrength);
    glActiveTexture(GL_TEXTURE0);
  }
  if (cells == Cells::All) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
  } else {
    DrawGlowCells(cells == Cells::Covered);
  }
}

namespace {

// The part of a world box in front of the eye as a rectangle of the view (x0, y0, x1, y1 in
// its -1..1 coordinates): the box's corners that lie in front, and where its edges cross the
// plane just before the eye; false when none of it lies in front or it is off the view.
bool ViewRect(const glm::mat4& viewProj, const Bounds& box, glm::vec4& rect) {
  glm::vec4 c[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    c[i] = viewProj * glm::vec4(box.center + box.extents * sign, 1.f);
  }
  constexpr float kNear = 1e-3f;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto add = [&](const glm::vec4& p) {
    const glm::vec2 n = glm::vec2(p) / p.w;
    lo = glm::min(lo, n);
    hi = glm::max(hi, n);
  };
  for (int i = 0; i < 8; ++i) {
    if (c[i].w > kNear) add(c[i]);
    for (int bit : {1, 2, 4}) {
      if (i & bit) continue;
      const glm::vec4& a = c[i];
      const glm::vec4& b = c[i | bit];
      if ((a.w > kNear) != (b.w > kNear)) add(a + (b - a) * ((kNear - a.w) / (b.w - a.w)));
    }
  }
  // Not finite (a box without bounds): the whole view.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) {
    lo = glm::vec2(-1.f);
    hi = glm::vec2(1.f);
  }
  if (lo.x > hi.x || hi.x < -1.f || hi.y < -1.f || lo.x > 1.f || lo.y > 1.f) return false;
  rect = glm::vec4(glm::max(lo, glm::vec2(-1.f)), glm::min(hi, glm::vec2(1.f)));
  return true;
}

}  // namespace

void GlBackend::NoteGlow(const ViewData& view, const Bounds& box) {
  glm::vec4 r;
  if (!ViewRect(view.projection * view.view, box, r)) return;
  const glm::vec4 v = view.viewport;
  r = r * 0.5f + 0.5f;
  const glm::vec4 frame = glm::clamp(glm::vec4(v.x + r.x * v.z, v.y + r.y * v.w, v.x + r.z * v.z, v.y + r.w * v.w), 0.f, 1.f);
  if (std::isfinite(frame.x + frame.y + frame.z + frame.w)) glowRects_.push_back(frame);
}

void GlBackend::GlowCells() {
  const int gw = glowW_, gh = glowH_;
  glowGrid_.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
  for (const glm::vec4& r : glowRects_) {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x * static_cast<float>(gw))) - kGlowReach);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y * static_cast<float>(gh))) - kGlowReach);
    const int x1 = std::min(gw, static_cast<int>(std::ceil(r.z * static_cast<float>(gw))) + kGlowReach);
    const int y1 = std::min(gh, static_cast<int>(std::ceil(r.w * static_cast<float>(gh))) + kGlowReach);
    for (int y = y0; y < y1; ++y) std::fill_n(glowGrid_.begin() + y * gw + x0, std::max(0, x1 - x0), uint8_t{1});
  }
  // Runs of covered cells row by row, then of the others; a run the row below repeats grows
  // down instead of starting a rectangle of its own.
  glowQuads_.clear();
  auto rects = [&](uint8_t covered) {
    struct Run {
      int x0, x1, y0;
    };
    std::vector<Run> open, next;
    auto close = [&](const Run& run, int y1) {
      const float ax = static_cast<float>(run.x0) / static_cast<float>(gw), bx = static_cast<float>(run.x1) / static_cast<float>(gw);
      const float ay = static_cast<float>(run.y0) / static_cast<float>(gh), by = static_cast<float>(y1) / static_cast<float>(gh);
      glowQuads_.insert(glowQuads_.end(), {{ax, ay}, {bx, ay}, {bx, by}, {ax, ay}, {bx, by}, {ax, by}});
    };
    for (int y = 0; y <= gh; ++y) {
      next.clear();
      for (int x = 0; y < gh && x < gw;) {
        if (glowGrid_[static_cast<size_t>(y * gw + x)] != covered) {
          ++x;
          continue;
        }
        int end = x;
        while (end < gw && glowGrid_[static_cast<size_t>(y * gw + end)] == covered) ++end;
        auto same = std::find_if(open.begin(), open.end(), [&](const Run& r) { return r.x0 == x && r.x1 == end; });
        next.push_back(same != open.end() ? *same : Run{x, end, y});
        if (same != open.end()) same->x1 = -1;  // carried on
        x = end;
      }
      for (const Run& r : open) {
        if (r.x1 >= 0) close(r, y);
      }
      std::swap(open, next);
    }
  };
  rects(1);
  glowCovered_ = static_cast<int>(glowQuads_.size());
  rects(0);
  glowUncovered_ = static_cast<int>(glowQuads_.size()) - glowCovered_;
  if (!glowVao_) {
    glGenVertexArrays(1, &glowVao_);
    glGenBuffers(1, &glowVbo_);
    glBindVertexArray(glowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  }
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glowQuads_.size() * sizeof(glm::vec2)), glowQuads_.data(), GL_STREAM_DRAW);
}

void GlBackend::DrawGlowCells(bool covered) {
  const int first = covered ? 0 : glowCovered_, count = covered ? glowCovered_ : glowUncovered_;
  if (count == 0) return;
  glBindVertexArray(glowVao_);
  glDrawArrays(GL_TRIANGLES, first, count);
}

bool GlBackend::MakeGlow(uint32_t tex, int w, int h) {
  if (glowRects_.empty()) return false;  // nothing glows in view
  if (!glowCompiled_) {
    // The glow is an extra, made when a night first needs it: without its programs the frame
    // is drawn without it.
    glowCompiled_ = true;
    glowDown_.id = Compile("", glsl::kPostQuadVertex, glsl::kGlowDownFragment);
    glowBlur_.id = Compile("", glsl::kPostQuadVertex, glsl::kGlowBlurFragment);
    glowAdd_.id = Compile("", glsl::kPostQuadVertex, glsl::kGlowAddFragment);
  }
  if (!glowDown_.id || !glowBlur_.id || !glowAdd_.id) return false;
  EnsureGlowTargets(w, h);
  GlowCells();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glViewport(0, 0, glowW_, glowH_);
  // Each pass draws the covered cells only; the others are cleared, nothing glowing near them.
  glClearColor(0.f, 0.f, 0.f, 1.f);
  // Source: the frame's glowing parts at an eighth of its size.
  glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(glowDown_.id);
  glUniform1i(glowDown_.Loc("uTex"), 0);
  glUniform2f(glowDown_.Loc("uTexel"), 1.f / static_cast<float>(w), 1.f / static_cast<float>(h));
  glBindTexture(GL_TEXTURE_2D, tex);
  DrawGlowCells(true);
  // Blur across, then down.
  glUseProgram(glowBlur_.id);
  glUniform1i(glowBlur_.Loc("uTex"), 0);
  const GLint stepLoc = glowBlur_.Loc("uStep");
  glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[1]);
  glClear(GL_COLOR_BUFFER_BIT);
  glUniform2f(stepLoc, 1.f / static_cast<float>(glowW_), 0.f);
  glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
  DrawGlowCells(true);
  glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
  glUniform2f(stepLoc, 0.f, 1.f / static_cast<float>(glowH_));
  glBindTexture(GL_TEXTURE_2D, glowTex_[1]);
  DrawGlowCells(true);
  return true;
}

void GlBackend::AddGlow(uint32_t fbo, int w, int h) {
  // Added over the frame where it reaches, its alpha (the glow mask) left alone.
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  glUseProgram(glowAdd_.id);
  glUniform1i(glowAdd_.Loc("uTex"), 0);
  glUniform1f(glowAdd_.Loc("uStrength"), kGlowStrength);
  glBindTexture(GL_TEXTURE_2D, glowTex_[0]);
  DrawGlowCells(true);
  glDisable(GL_BLEND);
}

int GlBackend::ScaledSide(int side, const QualityPreset& preset) {
  return std::max(1, static_cast<int>(static_cast<float>(side) * preset.resolutionScale + 0.5f));
}

void GlBackend::NoteFirst(const FirstDraw& d) {
  if (!firstFrame_ || firstDraws_.size() >= FirstDrawRecord::kMostDraws) return;
  if (std::find(firstDraws_.begin(), firstDraws_.end(), d) == firstDraws_.end()) firstDraws_.push_back(d);
}

int GlBackend::KindOf(const Texture* t) {
  if (!t) return 0;
  TextureId(t);
  return static_cast<const GpuTexture*>(t->gpu().get())->kind;
}

uint32_t GlBackend::StandIn(int kind) {
  auto& t = standIns_[kind];
  if (!t) {
    // Four texels a side where the kind's are powers of two, three where not.
    t = std::make_shared<Texture>(kind & FirstDraw::kPowerOfTwoWide ? 4 : 3, kind & FirstDraw::kPowerOfTwoHigh ? 4 : 3);
    t->setWrapMode(kind & FirstDraw::kRepeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp);
    t->setFilterMode(kind & FirstDraw::kMipmaps   ? FilterMode::Trilinear
                     : kind & FirstDraw::kNearest ? FilterMode::Point
                                                  : FilterMode::Bilinear);
  }
  return TextureId(t.get());
}

void GlBackend::MakeTargets(const QualityPreset& preset, int width, int height) {
  window_.MakeCurrent();
  width = std::max(1, width);
  height = std::max(1, height);
  EnsureTargets(ScaledSide(width, preset), ScaledSide(height, preset), preset.msaaSamples, width, height,
                preset.shadowMapSize);
}

void GlBackend::WarmUp(const FirstDraw& d, const QualityPreset& preset, int width, int height) {
  window_.MakeCurrent();
  width = std::max(1, width);
  height = std::max(1, height);
  const int sw = ScaledSide(width, preset), sh = ScaledSide(height, preset);
  // Small targets of the frame's formats and samples: the driver's code for a draw depends on
  // those, not on the size, and the frame's own are made when there is time (MakeTargets).
  EnsureWarmTargets(sw, sh, preset.msaaSamples);
  if (!warmTriangle_) {
    // Three vertices at one point: the driver readies the whole pipeline and draws no pixel.
    warmTriangle_ = std::make_shared<Mesh>();
    warmTriangle_->setVertices({glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f)});
    warmTriangle_->setTriangles({0, 1, 2});
  }
  // baked: with a kept light beside its vertices, as the static lamps' draws read theirs.
  auto drawTriangle = [this](bool baked = false) {
    uint32_t count = 0;
    BindMesh(*warmTriangle_, count);
    if (baked) {
      auto* g = static_cast<GpuMesh*>(warmTriangle_->gpu().get());
      LightBake& bake = g->bakes[0];
      if (!bake.vbo) StoreBake(*g, bake, std::vector<uint64_t>(3, 0));
      glBindVertexArray(bake.vao);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
  };
  // Full-frame passes draw their one triangle into a single pixel the frame writes again.
  auto onePixel = [] {
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
  };
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  switch (d.pass) {
    case FirstDraw::Pass::Shadow: {
      if (preset.shadowMapSize <= 0) break;
      BeginShadowPass(warm_.shadowFbo, 16);
      drawTriangle();
      glDisable(GL_POLYGON_OFFSET_FILL);
      break;
    }
    case FirstDraw::Pass::Scene: {
      if (!KnownVariant(d.key)) break;
      Program* p = SceneProgram(d.key);
      if (!p) break;
      glBindFramebuffer(GL_FRAMEBUFFER, warm_.sceneFbo);
      glViewport(0, 0, warm_.width, warm_.height);
      glScissor(0, 0, warm_.width, warm_.height);
      glEnable(GL_SCISSOR_TEST);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      const bool blend = d.state & FirstDraw::kBlend;
      glDepthMask(blend ? GL_FALSE : GL_TRUE);
      if (blend) {
        glEnable(GL_BLEND);
        if (d.state & FirstDraw::kAdditive) {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        }
      } else {
        glDisable(GL_BLEND);
      }
      if (d.state & FirstDraw::kNoCull) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
      glUseProgram(p->id);
      if (d.key & kTextured) glBindTexture(GL_TEXTURE_2D, StandIn(d.textures[0]));
      if (d.key & kSecondTexture) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, StandIn(d.textures[1]));
      }
      if (d.key & kShadows) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, warm_.shadowTex);
      }
      glActiveTexture(GL_TEXTURE0);
      drawTriangle((d.key & kBakedLight) != 0);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    }
    case FirstDraw::Pass::Sky: {
      if (d.key && !skyNight_.id) skyNight_.id = Compile("#define NIGHT\n", glsl::kSkyVertex, glsl::kSkyFragment);
      Program& sky = d.key && skyNight_.id ? skyNight_ : sky_;
      glBindFramebuffer(GL_FRAMEBUFFER, warm_.sceneFbo);
      onePixel();
      glScissor(0, 0, 1, 1);
      glEnable(GL_SCISSOR_TEST);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glUseProgram(sky.id);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glDepthMask(GL_TRUE);
      break;
    }
    case FirstDraw::Pass::Post:
    case FirstDraw::Pass::Present: {
      const bool postPass = d.pass == FirstDraw::Pass::Post;
      const int samples = postPass ? (d.key >> 3) & 31 : d.key;
      // The glow's cells are drawn from its own grid, made on a night frame.
      if (postPass && (d.key >= 1 << 8 || (d.key & 4))) break;
      if (samples > 0 && samples != warm_.samples) break;
      PostEffects steps;
      steps.antiAlias = d.key & 1;
      steps.colourGrade = d.key & 2;
      Program* p = postPass ? PostProgram(steps, samples) : PresentProgram(samples);
      if (!p) break;
      // A plain source is stood in for by a small texture of its kind (filtered, clamped, one
      // level, its sides powers of two or not as the target's): the frame's own may still be
      // being drawn, and reading it would wait for that.
      uint32_t source = warm_.sceneMsTex;
      if (samples == 0) {
        const int w = d.state ? std::max(1, width) : sw, h = d.state ? std::max(1, height) : sh;
        source = StandIn(FirstDraw::kTexture |
                         (std::has_single_bit(static_cast<unsigned>(w)) ? FirstDraw::kPowerOfTwoWide : 0) |
                         (std::has_single_bit(static_cast<unsigned>(h)) ? FirstDraw::kPowerOfTwoHigh : 0));
      }
      if (!source) break;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      onePixel();
      glBindVertexArray(emptyVao_);
      glBindTexture(samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D, source);
      glUseProgram(p->id);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    }
    case FirstDraw::Pass::Overlay: {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, std::max(1, width), std::max(1, height));
      glDisable(GL_SCISSOR_TEST);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      const OverlayDrawVertex none[3] = {};
      glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
      glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
      glBindVertexArray(overlayVao_);
      const bool textured = d.key != 0;
      glUseProgram(textured ? overlay_.id : overlayPlain_.id);
      if (textured) glBindTexture(GL_TEXTURE_2D, StandIn(d.textures[0]));
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glDisable(GL_BLEND);
      break;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
}

bool GlBackend::ReadPixels(std::vector<glm::u8vec4>& out, int& width, int& height) {
  if (last_.width == 0) return false;
  window_.MakeCurrent();
  EnsureFinalTarget();
  if (!last_.inFinal) {
    // The frame went to the window, whose pixels are gone once shown; its sources are kept
    // until the next frame, so it is drawn once more into the full-size frame.
    LastPass(finalFbo_);
    DrawOverlayBatches(last_.width, last_.height);
    last_.inFinal = true;
  }
  width = finalW_;
  height = finalH_;
  std::vector<glm::u8vec4> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; images start at the top.
  out.resize(px.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(px.begin() + static_cast<ptrdiff_t>(y) * width, width,
                out.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
  }
  for (auto& p : out) p.a = 255;
  return true;
}

}  // namespace engine
