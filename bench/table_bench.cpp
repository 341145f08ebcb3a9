// Level 25 against the least the same work can cost, each pair measured in one run so that
// the ratio holds on a noisy machine (tools/perf-table.sh prints the table from it):
//  - a headless frame of the level against a bare Bullet world holding the same colliders
//    and bodies, stepped at 100 Hz with one suspension ray per wheel;
//  - a rendered frame at quality 0, 3 and 5, by day and night, against a bare OpenGL loop
//    drawing the same visible meshes with one lit shader into the same frame buffers, with
//    the same shadow map (also as a pair of frames taken in turns, BM_LevelFramePair);
//  - the UI pass of that frame alone (BM_LevelUiPass): building the overlay, and drawing it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <glm/gtc/matrix_inverse.hpp>
#include <initializer_list>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "SceneRig.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameData.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/QualityPreset.h"
#include "engine/store/Prefs.h"
#include "game/scenes/Scenes.h"

namespace {

using benchrig::kDt;
using benchrig::Rig;

std::unique_ptr<Rig> LevelRig(engine::RenderBackend backend, bool night) {
  auto rig = benchrig::MakeRig(backend);
  if (!rig) return nullptr;
  engine::Prefs::SetInt("currentLevel", 25);
  engine::Prefs::SetInt("Loaded", 3);
  engine::Prefs::SetInt("NightMode", night ? 3 : 0);
  game::RegisterScenes(rig->world, BAYMARK_SOURCE_DATA_DIR);
  rig->world.LoadSceneNow("GameScene");
  // The bare loop uploads the level's meshes and textures itself: none may give its data back
  // to the game's renderer first (the copies cost memory, not frame time).
  for (auto* r : rig->world.FindObjectsOfType<engine::MeshRenderer>(true)) {
    if (r->mesh()) r->mesh()->setGpuOnly(false);
    if (r->shadowMesh()) r->shadowMesh()->setGpuOnly(false);
    if (r->farMesh()) r->farMesh()->setGpuOnly(false);
    if (const auto* m = r->drawMaterial(); m && m->mainTexture()) m->mainTexture()->setGpuOnly(false);
  }
  for (int i = 0; i < 60; ++i) rig->world.Step(kDt);  // the car settled, every camera placed
  return rig;
}

void Teardown(Rig& rig) {
  rig.world.RemoveSystem(rig.render.get());
  engine::QualitySettings::ClearListener();
  engine::Prefs::DeleteAll();
}

// ---------------------------------------------------------------- headless

void BM_LevelHeadlessFrame(benchmark::State& state) {
  auto rig = LevelRig(engine::RenderBackend::None, false);
  if (!rig) {
    state.SkipWithError("level scene did not build");
    return;
  }
  for (auto _ : state) rig->world.Step(kDt);
  Teardown(*rig);
}
BENCHMARK(BM_LevelHeadlessFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// The level's enabled colliders and bodies as plain Bullet objects, posed as the scene has them.
struct BulletMirror {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Wheel {
    btRigidBody* body;
    btVector3 local;
    float radius, travel;
  };
  std::vector<Wheel> wheels;
  float accumulator = 0.f;
  int colliders = 0;

  std::unique_ptr<btCollisionShape> ShapeOf(engine::Collider& c, const glm::vec3& s) {
    if (auto* b = dynamic_cast<engine::BoxCollider*>(&c)) return std::make_unique<btBoxShape>(Bt(b->size() * s * 0.5f));
    if (auto* sp = dynamic_cast<engine::SphereCollider*>(&c)) {
      return std::make_unique<btSphereShape>(sp->radius() * std::max({s.x, s.y, s.z}));
    }
    if (auto* cap = dynamic_cast<engine::CapsuleCollider*>(&c)) {
      const float r = cap->radius() * std::max(s.x, s.z);
      const float h = std::max(0.f, cap->height() * s.y - 2.f * r);
      if (cap->direction() == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (cap->direction() == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    if (auto* m = dynamic_cast<engine::MeshCollider*>(&c)) {
      if (m->vertices().empty()) return nullptr;
      if (m->convex()) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (auto& v : m->vertices()) hull->addPoint(Bt(v * s), false);
        hull->recalcLocalAabb();
        return hull;
      }
      auto tri = std::make_unique<btTriangleMesh>();
      const auto& v = m->vertices();
      const auto& ix = m->indices();
      for (size_t i = 0; i + 2 < ix.size(); i += 3) tri->addTriangle(Bt(v[ix[i]] * s), Bt(v[ix[i + 1]] * s), Bt(v[ix[i + 2]] * s));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
      meshes.push_back(std::move(tri));
      return shape;
    }
    if (dynamic_cast<engine::PlaneCollider*>(&c)) return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
    return nullptr;
  }

  explicit BulletMirror(engine::World& w) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 20;
    std::map<engine::RigidBody*, std::unique_ptr<btCompoundShape>> compounds;
    for (auto* c : w.EnabledComponents<engine::Collider>()) {
      auto* t = c->transform();
      auto shape = ShapeOf(*c, t->lossyScale());
      if (!shape) continue;
      ++colliders;
      const btTransform pose(Bt(t->rotation()), Bt(t->TransformPoint(c->center())));
      engine::RigidBody* rb = dynamic_cast<engine::PlaneCollider*>(c) ? nullptr : c->attachedRigidbody();
      if (rb && !c->isTrigger()) {
        auto& comp = compounds[rb];
        if (!comp) comp = std::make_unique<btCompoundShape>();
        const btTransform body(Bt(rb->transform()->rotation()), Bt(rb->transform()->position()));
        comp->addChildShape(body.inverse() * pose, shape.get());
      } else {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(pose);
        if (c->isTrigger()) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
      }
      shapes.push_back(std::move(shape));
    }
    std::map<engine::RigidBody*, btRigidBody*> bodies;
    for (auto& [rb, comp] : compounds) {
      const float mass = rb->isKinematic() ? 0.f : rb->mass();
      btVector3 inertia(0, 0, 0);
      if (mass > 0.f) comp->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, comp.get(), inertia);
      info.m_startWorldTransform = btTransform(Bt(rb->transform()->rotation()), Bt(rb->transform()->position()));
      auto body = std::make_unique<btRigidBody>(info);
      if (rb->isKinematic()) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      world.addRigidBody(body.get());
      bodies[rb] = body.get();
      shapes.push_back(std::move(comp));
      objects.push_back(std::move(body));
    }
    for (auto* wc : w.EnabledComponents<engine::WheelCollider>()) {
      auto it = bodies.find(wc->attachedRigidbody());
      if (it == bodies.end()) continue;
      const auto* bt = it->first->transform();
      wheels.push_back({it->second, Bt(bt->InverseTransformPoint(wc->transform()->position())), wc->radius,
                        wc->suspensionDistance});
    }
  }

  void FixedStep(float h) {
    for (auto& wh : wheels) {
      const btTransform& t = wh.body->getCenterOfMassTransform();
      const btVector3 up = t.getBasis().getColumn(1);
      const btVector3 hp = t * wh.local;
      const btVector3 from = hp, to = hp - up * (wh.travel + wh.radius);
      btCollisionWorld::ClosestRayResultCallback ray(from, to);
      world.rayTest(from, to, ray);
      if (!ray.hasHit()) continue;
      const btScalar x = (1.f - ray.m_closestHitFraction) * (wh.travel + wh.radius);
      wh.body->applyForce(up * (35000.f * x), hp - t.getOrigin());
    }
    world.stepSimulation(h, 0, h);
    // What contact and trigger reports must at least look at.
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    benchmark::DoNotOptimize(touching);
  }

  void Frame(float dt) {
    accumulator += dt;
    while (accumulator >= 0.01f - 1e-6f) {
      accumulator -= 0.01f;
      FixedStep(0.01f);
    }
  }
};

void BM_BareBulletLevelFrame(benchmark::State& state) {
  auto rig = LevelRig(engine::RenderBackend::None, false);
  if (!rig) {
    state.SkipWithError("level scene did not build");
    return;
  }
  BulletMirror mirror(rig->world);
  Teardown(*rig);
  rig.reset();
  for (int i = 0; i < 60; ++i) mirror.Frame(kDt);
  for (auto _ : state) mirror.Frame(kDt);
  state.counters["colliders"] = mirror.colliders;
  state.counters["wheels"] = static_cast<double>(mirror.wheels.size());
}
BENCHMARK(BM_BareBulletLevelFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---------------------------------------------------------------- rendered

// The level drawn at the benchmark's quality (range 0) by day or night (range 1), ten frames in.
std::unique_ptr<Rig> RenderedRig(benchmark::State& state) {
  auto rig = LevelRig(engine::RenderBackend::OpenGL, state.range(1) != 0);
  if (!rig) {
    state.SkipWithError("no OpenGL 3.3 context (SDL offscreen driver)");
    return nullptr;
  }
  engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) rig->world.Step(kDt);
  return rig;
}

void BM_LevelRenderedFrame(benchmark::State& state) {
  auto rig = RenderedRig(state);
  if (!rig) return;
  for (auto _ : state) rig->world.Step(kDt);
  state.counters["draw_calls"] = rig->render->lastFrameStats().drawCalls;
  state.counters["triangles"] = rig->render->lastFrameStats().triangles;
  Teardown(*rig);
}
BENCHMARK(BM_LevelRenderedFrame)->ArgNames({"quality", "night"})->ArgsProduct({{0, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

const char* const kBareVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec4 uMainST;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
out vec2 vUV;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vNormal = normalize(uNormalMat * aNormal);
  vColor = aColor;
  vShadow = uLightVP * w;
  vUV = aUV * uMainST.xy + uMainST.zw;
  gl_Position = uViewProj * w;
}
)";

// Two programs, as a draw with a texture and one without need: the textured one is this with
// TEXTURED defined.
const char* const kBareFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
in vec2 vUV;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uMainTex;
void main() {
  float lit = 1.0;
  if (uShadows != 0) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    lit = texture(uShadowMap, vec3(p.xy, p.z - 0.002));
  }
  vec3 albedo = vColor.rgb * mix(vec3(1.0), uColor.rgb, vColor.a);
#ifdef TEXTURED
  albedo *= texture(uMainTex, vUV).rgb;
#endif
  float nl = max(dot(normalize(vNormal), -uSunDir), 0.0);
  fragColor = vec4(albedo * (0.4 + nl * lit), 1.0);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = "#version 330 core\nvoid main() {}\n";

GLuint Program(const char* vs, const char* fs, const char* fsHeader = nullptr) {
  auto compile = [](GLenum type, const char* src, const char* header = nullptr) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header ? header : "", src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs, fsHeader);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// The game's own frame, drawn by plain OpenGL: the draw lists the renderer handed its back-end
// for one frame (each view's culled meshes, the shadow casters with the meshes the game casts
// with, the sun's matrix), one lit shader, one upload per mesh, the preset's frame size,
// multisampling and shadow map.
struct BareGl {
  struct Draw {
    GLuint vao;
    GLsizei count;
    glm::mat4 model;
    glm::vec4 colour;
    GLuint texture = 0;  // the material's main texture, 0 for none
    glm::vec4 st{1.f, 1.f, 0.f, 0.f};
  };
  struct View {
    glm::mat4 viewProj{1.f};
    glm::vec4 viewport{0.f, 0.f, 1.f, 1.f};
    std::vector<Draw> draws;
  };
  std::vector<View> views;
  std::vector<Draw> casters;
  std::vector<GLuint> buffers, vaos;
  std::map<const engine::Mesh*, std::pair<GLuint, GLsizei>> uploaded;
  std::map<const engine::Texture*, GLuint> textures;
  GLuint scene = 0, textured = 0, depth = 0;
  GLuint fbo = 0, colour = 0, depthRb = 0, resolveFbo = 0, resolveTex = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  glm::mat4 lightVP{1.f};
  glm::vec3 sunDir{0.3f, -0.8f, 0.4f};
  engine::QualityPreset preset;
  int w = 1, h = 1, sw = 1, sh = 1;
  int triangles = 0;  // the views' triangles, shadow casters left out
  size_t drawCount = 0;

  std::pair<GLuint, GLsizei> Upload(const engine::Mesh& m) {
    auto it = uploaded.find(&m);
    if (it != uploaded.end()) return it->second;
    std::vector<float> data;
    const auto& v = m.vertices();
    for (size_t i = 0; i < v.size(); ++i) {
      const glm::vec3 n = i < m.normals().size() ? m.normals()[i] : glm::vec3(0, 1, 0);
      const glm::vec4 c = i < m.colors().size() ? m.colors()[i] : glm::vec4(1.f);
      const glm::vec2 uv = i < m.uv().size() ? m.uv()[i] : glm::vec2(0.f);
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles().size() * 4), m.triangles().data(),
                 GL_STATIC_DRAW);
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t off = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(off));
      off += static_cast<size_t>(sizes[a]) * 4;
    }
    glBindVertexArray(0);
    buffers.insert(buffers.end(), {vbo, ibo});
    vaos.push_back(vao);
    return uploaded[&m] = {vao, static_cast<GLsizei>(m.triangles().size())};
  }

  // The texture's pixels, filtered as the game filters them: trilinear with mipmaps, bilinear or
  // nearest, repeated or clamped.
  GLuint UploadTexture(const engine::Texture& t) {
    auto it = textures.find(&t);
    if (it != textures.end()) return it->second;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    const bool mips = t.filterMode() == engine::FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = t.filterMode() == engine::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = t.wrapMode() == engine::TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return textures[&t] = id;
  }

  Draw Mirror(const engine::DrawItem& item) {
    const auto [vao, count] = Upload(*item.mesh);
    Draw d{vao, count, item.model, item.material->color()};
    if (auto tex = item.material->mainTexture(); tex && tex->readable()) {
      d.texture = UploadTexture(*tex);
      const glm::vec2 scale = item.material->mainTextureScale(), offset = item.material->mainTextureOffset();
      d.st = {scale.x, scale.y, offset.x, offset.y};
    }
    return d;
  }

  // The frame is read while the tap runs: its meshes must keep their vertex data on the CPU.
  BareGl(const engine::FrameData& frame, engine::Window& window) : preset(frame.preset) {
    window.MakeCurrent();
    w = window.drawableWidth();
    h = window.drawableHeight();
    sw = std::max(1, static_cast<int>(static_cast<float>(w) * preset.resolutionScale + 0.5f));
    sh = std::max(1, static_cast<int>(static_cast<float>(h) * preset.resolutionScale + 0.5f));
    scene = Program(kBareVertex, kBareFragment, "#version 330 core\n");
    textured = Program(kBareVertex, kBareFragment, "#version 330 core\n#define TEXTURED\n");
    depth = Program(kDepthVertex, kDepthFragment);
    if (frame.hasSun) sunDir = frame.sun.direction;
    lightVP = frame.shadow.lightViewProjection;
    for (const auto& v : frame.views) {
      View view;
      view.viewProj = v.projection * v.view;
      view.viewport = v.viewport;
      for (const auto* list : {&v.opaque, &v.transparent}) {
        for (const auto& item : *list) {
          // Trails and particles are rebuilt by the renderer for each view: not kept meshes.
          if (item.worldSpace || !item.mesh || item.mesh->triangleCount() == 0) continue;
          view.draws.push_back(Mirror(item));
          triangles += view.draws.back().count / 3;
        }
      }
      drawCount += view.draws.size();
      views.push_back(std::move(view));
    }
    if (frame.shadow.enabled) {
      for (const auto& item : frame.shadow.casters) casters.push_back(Mirror(item));
    }
    drawCount += casters.size();
    // Frame buffers as the preset asks: multisampled scene, resolved, then shown.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, preset.msaaSamples, GL_RGBA8, sw, sh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, preset.msaaSamples, GL_DEPTH_COMPONENT24, sw, sh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (preset.shadowMapSize > 0) {
      glGenTextures(1, &shadowTex);
      glBindTexture(GL_TEXTURE_2D, shadowTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, preset.shadowMapSize, preset.shadowMapSize, 0, GL_DEPTH_COMPONENT,
                   GL_FLOAT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glGenFramebuffers(1, &shadowFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
      glDrawBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  ~BareGl() {
    glDeleteProgram(scene);
    glDeleteProgram(textured);
    glDeleteProgram(depth);
    for (const auto& [t, id] : textures) glDeleteTextures(1, &id);
    glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
    glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depthRb);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
  }

  void Frame(engine::Window& window) {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    if (shadowFbo) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glViewport(0, 0, preset.shadowMapSize, preset.shadowMapSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_CULL_FACE);
      glUseProgram(depth);
      glUniformMatrix4fv(glGetUniformLocation(depth, "uViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
      const GLint model = glGetUniformLocation(depth, "uModel");
      for (auto& d : casters) {
        glBindVertexArray(d.vao);
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, nullptr);
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, sw, sh);
    glClearColor(0.7f, 0.78f, 0.86f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    struct Locations {
      GLint viewProj, model, normal, colour, st;
    };
    Locations at[2];
    const GLuint programs[2] = {scene, textured};
    for (int k = 0; k < 2; ++k) {
      const GLuint p = programs[k];
      glUseProgram(p);
      glUniformMatrix4fv(glGetUniformLocation(p, "uLightVP"), 1, GL_FALSE, glm::value_ptr(lightVP));
      glUniform3fv(glGetUniformLocation(p, "uSunDir"), 1, glm::value_ptr(glm::normalize(sunDir)));
      glUniform1i(glGetUniformLocation(p, "uShadows"), shadowFbo ? 1 : 0);
      glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
      glUniform1i(glGetUniformLocation(p, "uMainTex"), 0);
      at[k] = {glGetUniformLocation(p, "uViewProj"), glGetUniformLocation(p, "uModel"),
               glGetUniformLocation(p, "uNormalMat"), glGetUniformLocation(p, "uColor"), glGetUniformLocation(p, "uMainST")};
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& view : views) {
      const auto& vp = view.viewport;
      glViewport(static_cast<GLint>(vp.x * static_cast<float>(sw)), static_cast<GLint>(vp.y * static_cast<float>(sh)),
                 std::max(1, static_cast<GLsizei>(vp.z * static_cast<float>(sw))),
                 std::max(1, static_cast<GLsizei>(vp.w * static_cast<float>(sh))));
      for (int k = 0; k < 2; ++k) {
        glUseProgram(programs[k]);
        glUniformMatrix4fv(at[k].viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
      }
      int current = -1;
      for (const auto& d : view.draws) {
        const int k = d.texture ? 1 : 0;
        if (k != current) glUseProgram(programs[k]);
        current = k;
        if (d.texture) {
          glBindTexture(GL_TEXTURE_2D, d.texture);
          glUniform4fv(at[k].st, 1, glm::value_ptr(d.st));
        }
        glBindVertexArray(d.vao);
        glUniformMatrix4fv(at[k].model, 1, GL_FALSE, glm::value_ptr(d.model));
        const glm::mat3 nm = glm::inverseTranspose(glm::mat3(d.model));
        glUniformMatrix3fv(at[k].normal, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4fv(at[k].colour, 1, glm::value_ptr(d.colour));
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, nullptr);
      }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    window.SwapBuffers();
  }

  // Ten frames first, so the driver has made each program's code before any is timed.
  void WarmUp(engine::Window& window) {
    for (int i = 0; i < 10; ++i) {
      ResetState();
      Frame(window);
    }
  }

  // The state the game's frame may leave set and this loop assumes unset.
  static void ResetState() {
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
};

// Processor time the process has used, all threads, in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Processor time of the calling thread alone, in milliseconds: the one that draws, where a
// software rasteriser also shades the vertices.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The draw lists of the game's next frame, for the bare loop to mirror.
engine::FrameData NextFrame(Rig& rig) {
  engine::FrameData frame;
  rig.render->setFrameTap([&frame](const engine::FrameData& f) { frame = f; });
  rig.world.Step(kDt);
  rig.render->setFrameTap({});
  return frame;
}

void BM_BareGlLevelFrame(benchmark::State& state) {
  auto rig = RenderedRig(state);
  if (!rig) return;
  {
    BareGl bare(NextFrame(*rig), *rig->window);
    bare.WarmUp(*rig->window);
    for (auto _ : state) bare.Frame(*rig->window);
    state.counters["draw_calls"] = static_cast<double>(bare.drawCount);
    state.counters["triangles"] = bare.triangles;
  }
  Teardown(*rig);
}
BENCHMARK(BM_BareGlLevelFrame)->ArgNames({"quality", "night"})->ArgsProduct({{0, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's frame and the bare loop's frame of the same level taken in turns, each finished
// before the other starts: both see the same load of a shared machine, so their ratio holds
// when the load changes during a run. The time of one iteration is the pair's; the counters
// give each side's mean frame in milliseconds and their ratio.
void BM_LevelFramePair(benchmark::State& state) {
  auto rig = RenderedRig(state);
  if (!rig) return;
  {
    BareGl bare(NextFrame(*rig), *rig->window);
    bare.WarmUp(*rig->window);
    using Clock = std::chrono::steady_clock;
    Clock::duration game{}, mirror{};
    double gameCpu = 0.0, mirrorCpu = 0.0, gameThread = 0.0;
    for (auto _ : state) {
      const double c0 = ProcessCpuMs(), m0 = ThreadCpuMs();
      const auto t0 = Clock::now();
      rig->world.Step(kDt);
      glFinish();
      const auto t1 = Clock::now();
      const double c1 = ProcessCpuMs();
      gameThread += ThreadCpuMs() - m0;
      BareGl::ResetState();
      bare.Frame(*rig->window);
      glFinish();
      game += t1 - t0;
      mirror += Clock::now() - t1;
      gameCpu += c1 - c0;
      mirrorCpu += ProcessCpuMs() - c1;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double g = std::chrono::duration<double, std::milli>(game).count() / n;
    const double b = std::chrono::duration<double, std::milli>(mirror).count() / n;
    state.counters["game_ms"] = g;
    state.counters["bare_ms"] = b;
    // Processor time of the whole process (the driver's rasteriser threads included): how much
    // work each frame is, which a loaded machine stretches less than it stretches the wall clock.
    state.counters["game_cpu_ms"] = gameCpu / n;
    state.counters["bare_cpu_ms"] = mirrorCpu / n;
    state.counters["game_thread_ms"] = gameThread / n;  // of it, the drawing thread's
    state.counters["cpu_ratio"] = mirrorCpu > 0.0 ? gameCpu / mirrorCpu : 0.0;
    state.counters["ratio"] = b > 0.0 ? g / b : 0.0;
    state.counters["game_triangles"] = rig->render->lastFrameStats().triangles;
    state.counters["bare_triangles"] = bare.triangles;
  }
  Teardown(*rig);
}
BENCHMARK(BM_LevelFramePair)->ArgNames({"quality", "night"})->ArgsProduct({{0, 3, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The UI pass of a rendered frame of the level, on its own: the time the UI takes to put its
// triangles into the overlay (a stopwatch round the UI system's turn of the frame), and what
// drawing them costs the renderer (frames taken in turns with the overlay drawn and with it
// emptied just before the renderer's turn; the difference is its upload and draw). With
// copies > 1 the overlay is laid that many times over in the drawn frame, so its cost stands
// out from a shared machine's noise; the counters give the cost of one.
class UiStopwatch : public engine::System {
 public:
  using Clock = std::chrono::steady_clock;
  void Render(engine::World&) override { start = Clock::now(); }
  Clock::time_point start;
};
class UiGate : public engine::System {
 public:
  UiGate(UiStopwatch& watch, engine::Overlay& overlay, int copies) : watch_(watch), overlay_(overlay), copies_(copies) {}
  void Render(engine::World&) override {
    built += UiStopwatch::Clock::now() - watch_.start;
    batches = static_cast<int>(overlay_.batches().size());
    if (drop) {
      overlay_.Clear();
      return;
    }
    if (copies_ <= 1) return;
    const std::vector<engine::OverlayVertex> vertices = overlay_.vertices();
    const std::vector<engine::Overlay::Batch> list = overlay_.batches();
    overlay_.Clear();
    for (int k = 0; k < copies_; ++k) {
      for (const auto& b : list) overlay_.AddTriangles(b.texture, vertices.data() + b.first, b.count);
    }
  }
  bool drop = false;
  int batches = 0;
  UiStopwatch::Clock::duration built{};

 private:
  UiStopwatch& watch_;
  engine::Overlay& overlay_;
  int copies_;
};

void BM_LevelUiPass(benchmark::State& state) {
  auto rig = RenderedRig(state);
  if (!rig) return;
  UiStopwatch watch;
  const int copies = static_cast<int>(std::max<int64_t>(1, state.range(2)));
  UiGate gate(watch, rig->render->overlay(), copies);
  // The stopwatch's turn just before the UI's and the gate's just after it, then the renderer.
  for (engine::System* s : std::initializer_list<engine::System*>{rig->ui.get(), rig->render.get()}) rig->world.RemoveSystem(s);
  for (engine::System* s : std::initializer_list<engine::System*>{&watch, rig->ui.get(), &gate, rig->render.get()}) {
    rig->world.AddSystem(s);
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration with{}, without{};
  double withCpu = 0.0, withoutCpu = 0.0;  // processor time, steadier on a loaded machine
  int overlayTriangles = 0;
  for (auto _ : state) {
    gate.drop = false;
    const double c0 = ProcessCpuMs();
    const auto t0 = Clock::now();
    rig->world.Step(kDt);
    glFinish();
    const auto t1 = Clock::now();
    const double c1 = ProcessCpuMs();
    overlayTriangles = rig->render->lastFrameStats().overlayTriangles;
    gate.drop = true;
    rig->world.Step(kDt);
    glFinish();
    with += t1 - t0;
    without += Clock::now() - t1;
    withCpu += c1 - c0;
    withoutCpu += ProcessCpuMs() - c1;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  auto ms = [n](Clock::duration d, double frames) { return std::chrono::duration<double, std::milli>(d).count() / (n * frames); };
  const double build = ms(gate.built, 2.0), frame = ms(with, 1.0), bare = ms(without, 1.0);
  const double draw = (frame - bare) / copies;
  state.counters["frame_ms"] = bare + draw;
  state.counters["ui_build_ms"] = build;
  state.counters["ui_draw_ms"] = draw;
  state.counters["ui_draw_cpu_ms"] = (withCpu - withoutCpu) / (n * copies);
  state.counters["ui_ms"] = build + draw;
  state.counters["ui_share"] = frame > 0.0 ? (build + draw) / (bare + draw) : 0.0;
  state.counters["overlay_triangles"] = overlayTriangles;
  state.counters["overlay_draws"] = gate.batches;
  Teardown(*rig);
}
BENCHMARK(BM_LevelUiPass)->ArgNames({"quality", "night", "copies"})->ArgsProduct({{0, 3, 5}, {0}, {1, 10}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
