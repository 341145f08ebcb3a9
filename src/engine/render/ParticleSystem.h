#pragma once
// Camera-facing particles emitted from the object's position into a cone around its +Z.
// Simulated on scaled time in the frame step; drawn with the renderer's material (a
// "Particles/..." shader suits; soft alpha-blended puffs by default), each particle a quad
// tinted by its colour.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();

  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish unless clear
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && (looping_ || elapsed_ < duration_); }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  float duration() const { return duration_; }
  void setDuration(float s) { duration_ = s; }
  bool loop() const { return looping_; }
  void setLoop(bool on) { looping_ = on; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  float emissionRate() const { return rate_; }  // particles per second
  void setEmissionRate(float r) { rate_ = r; }
  float startLifetime() const { return lifetime_; }
  void setStartLifetime(float s) { lifetime_ = s; }
  float startSize() const { return size_; }
  void setStartSize(float s) { size_ = s; }
  float endSizeFactor() const { return endSize_; }  // size at death over start size
  void setEndSizeFactor(float f) { endSize_ = f; }
  glm::vec4 startColor() const { return color_; }
  void setStartColor(const glm::vec4& c) { color_ = c; }
  float startSpeed() const { return speed_; }
  void setStartSpeed(float s) { speed_ = s; }
  float coneAngle() const { return coneAngle_; }  // degrees, half angle
  void setConeAngle(float deg) { coneAngle_ = deg; }
  float gravityModifier() const { return gravity_; }
  void setGravityModifier(float g) { gravity_ = g; }
  int maxParticles() const { return maxParticles_; }
  void setMaxParticles(int n) { maxParticles_ = n; }
  void setSeed(uint32_t s) { rng_ = s ? s : 1u; }

  void Awake() override;
  void Update() override;
  // Advances the simulation by dt seconds (what Update does with the frame time).
  void Simulate(float dt);
  Bounds bounds() const override;
  const Mesh* BuildWorldMesh(const glm::vec3& eye) override;

 private:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
  };
  float Random01();

  bool playing_ = false;
  bool paused_ = false;
  bool playOnAwake_ = true;
  bool looping_ = true;
  float duration_ = 5.f;
  float elapsed_ = 0.f;
  float emitCarry_ = 0.f;
  float rate_ = 10.f;
  float lifetime_ = 2.f;
  float size_ = 0.5f;
  float endSize_ = 1.f;
  glm::vec4 color_{1.f};
  float speed_ = 2.f;
  float coneAngle_ = 25.f;
  float gravity_ = 0.f;
  int maxParticles_ = 1000;
  uint32_t rng_ = 12345u;
  std::vector<Particle> particles_;
  Mesh mesh_;
};

}  // namespace engine
