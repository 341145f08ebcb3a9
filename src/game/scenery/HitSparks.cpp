/*
 * Builds a one-shot impact effect from two particle systems, sparks on a root object and dust on
 * its child. Spawn aims the root along the contact normal, Burst sets up and fires each system,
 * and a timer on the root ends both.
 */
#include "game/scenery/HitSparks.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/scenery/TimedObjectDetroyer.h"

namespace game {

namespace {

engine::ParticleSystem* Burst(engine::GameObject& o, int count, float lifetime, float size, float endSize, float speed,
                              float cone, float gravity, const glm::vec4& colour, const char* shader) {
  auto* fx = o.AddComponent<engine::ParticleSystem>();
  fx->setPlayOnAwake(false);
  fx->setLoop(false);
  fx->setDuration(0.05f);
  fx->setEmissionRate(0.f);
  fx->setStartLifetime(lifetime);
  fx->setStartSize(size);
  fx->setEndSizeFactor(endSize);
  fx->setStartSpeed(speed);
  fx->setConeAngle(cone);
  fx->setGravityModifier(gravity);
  fx->setStartColor(colour);
  fx->setMaxParticles(count);
  fx->setCastShadows(false);
  fx->setSharedMaterial(engine::Material::Create(shader, glm::vec4(1.f)));
  // With the emission rate at zero this call is the only source of particles, and the cap set
  // above equals count.
  fx->Emit(count);
  return fx;
}

}  // namespace

engine::GameObject* HitSparks::Spawn(engine::World& world, const glm::vec3& point, const glm::vec3& normal) {
  // A NaN length fails the first comparison and an infinite one fails isfinite, so both fall back
  // to straight up, as a zero normal does.
  glm::vec3 out = glm::length(normal) > 1e-4f && std::isfinite(glm::length(normal)) ? glm::normalize(normal)
                                                                                     : glm::vec3(0.f, 1.f, 0.f);
  // Thrown a little upward, so the sparks arc rather than skim the ground.
  out = glm::normalize(out + glm::vec3(0.f, 0.6f, 0.f));
  engine::GameObject* root = world.CreateGameObject("HitSparks");
  root->transform()->setPosition(point);
  // The up vector must not be parallel to the aim: a floor hit gives out = (0, 1, 0), so z takes
  // over.
  root->transform()->LookAt(point + out, std::abs(out.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f));
  Burst(*root, 24, 0.45f, 0.07f, 0.3f, 5.f, 55.f, 1.f, {1.f, 0.75f, 0.3f, 1.f}, "Particles/Additive");
  engine::GameObject* dust = world.CreateGameObject("HitDust", root->transform());
  Burst(*dust, 8, 1.1f, 0.35f, 2.2f, 0.8f, 70.f, -0.05f, {0.62f, 0.6f, 0.56f, 0.55f}, "Particles/Alpha Blended");
  // 1.5 s outlasts the longest particle, the dust at 1.1 s.
  root->AddComponent<TimedObjectDetroyer>()->destroyTime = kLifetime;
  return root;
}

}  // namespace game
