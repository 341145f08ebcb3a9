/*
 * Ages, moves and drops particles, adds new ones while playing, and turns the live ones into quads
 * that face the eye. Update hands the frame time to Simulate, which calls Emit for the whole
 * particles that have come due. Emit reads the object's position and rotation at birth only; from
 * then on particles move in world space, so moving the object leaves them behind. BuildWorldMesh
 * refills one member mesh from the particle list, so each call replaces what the last returned
 * pointer shows.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/World.h"
#include "engine/render/Textures.h"

namespace engine {

ParticleSystem::ParticleSystem() {
  setCastShadows(false);
  // Soft round puffs until the scene gives its own material.
  auto m = Material::Create("Particles/Alpha Blended");
  static const std::shared_ptr<Texture> puff = Textures::RadialGlow();
  m->setMainTexture(puff);
  setSharedMaterial(std::move(m));
}

void ParticleSystem::Awake() {
  if (playOnAwake_) Play();
}

void ParticleSystem::Play() {
  // Play after a pause finds playing_ still set, so the clock and the carried fraction go on; only
  // a start from stopped resets them.
  if (!playing_) {
    elapsed_ = 0.f;
    emitCarry_ = 0.f;
  }
  playing_ = true;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  emitCarry_ = 0.f;
  if (clear) particles_.clear();
}

float ParticleSystem::Random01() {
  // A zero state would stay zero for good, which is why setSeed swaps 0 for 1.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(rng_ & 0xffffff) / 16777216.f;
}

void ParticleSystem::Emit(int count) {
  const glm::vec3 origin = gameObject() ? transform()->position() : glm::vec3(0.f);
  const glm::quat rot = gameObject() ? transform()->rotation() : glm::quat(1, 0, 0, 0);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
    // Uniform over the cone's cap around +Z.
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle_, 0.f, 180.f)));
    // Equal steps in z cover equal areas of a sphere, so directions do not crowd at the axis. At
    // 25 degrees cosMax is about 0.906, and a draw of 0.5 gives z = 0.953.
    const float z = 1.f - Random01() * (1.f - cosMax);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    const float phi = glm::two_pi<float>() * Random01();
    const glm::vec3 dir = rot * glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
    // The floor on lifetime keeps age / lifetime in BuildWorldMesh from dividing by zero.
    particles_.push_back({origin, dir * speed_, 0.f, std::max(lifetime_, 1e-3f)});
  }
}

void ParticleSystem::Update() {
  if (paused_) return;
  Simulate(world().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f) return;
  const glm::vec3 g(0.f, -9.81f * gravity_, 0.f);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // The dead go before Emit runs, so their places count as free under maxParticles_.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  if (isEmitting()) {
    float run = dt;
    // The last step of a one-shot emits only for the time left: at 4.95 s of 5, a step of 0.1 s
    // counts as 0.05.
    if (!looping_) run = std::min(dt, duration_ - elapsed_);
    emitCarry_ += rate_ * std::max(0.f, run);
    // Whole particles are emitted and the fraction waits. At 10 per second and steps of 0.016 s
    // each adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  elapsed_ += dt;
  // A one-shot system stops playing once its last particle is gone.
  if (!looping_ && elapsed_ >= duration_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
  const glm::vec3 origin = transform()->position();
  Bounds b{origin, glm::vec3(0.f)};
  for (const auto& p : particles_) b.Encapsulate(p.position);
  // A quad's corner lies about 0.71 of its size from its centre, so padding by the larger of start
  // and end size covers it at any facing.
  b.extents += glm::vec3(size_ * std::max(1.f, endSize_));
  return b;
}

const Mesh* ParticleSystem::BuildWorldMesh(const glm::vec3& eye) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec3> n;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> c;
  std::vector<uint32_t> t;
  v.reserve(particles_.size() * 4);
  for (const auto& p : particles_) {
    glm::vec3 toEye = eye - p.position;
    float len = glm::length(toEye);
    toEye = len > 1e-6f ? toEye / len : glm::vec3(0, 0, -1);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), toEye);
    // Seen from straight above or below, the cross product with world up vanishes and could not be
    // normalised.
    if (glm::length(right) < 1e-4f) right = glm::vec3(1, 0, 0);
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(toEye, right);
    const float life = p.age / p.lifetime;
    const float half = size_ * glm::mix(1.f, endSize_, life) * 0.5f;
    // Fades out over its life so particles do not pop away.
    glm::vec4 col = color_;
    col.a *= 1.f - life;
    const uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {p.position + (-right - up) * half, p.position + (-right + up) * half,
                       p.position + (right + up) * half, p.position + (right - up) * half});
    n.insert(n.end(), {toEye, toEye, toEye, toEye});
    uv.insert(uv.end(), {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)});
    c.insert(c.end(), {col, col, col, col});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh_.setVertices(std::move(v));
  mesh_.setNormals(std::move(n));
  mesh_.setUv(std::move(uv));
  mesh_.setColors(std::move(c));
  mesh_.setTriangles(std::move(t));
  return &mesh_;
}

}  // namespace engine
