#include "SampleScene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Textures.h"

using namespace engine;

namespace samplescene {

namespace {

// A block standing on y = 0 in place of a vehicle's body: the scene needs bulk, not detail.
std::shared_ptr<Mesh> Body(const glm::vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->Append(*Meshes::Box(size), glm::translate(glm::mat4(1.f), {0.f, size.y * 0.5f, 0.f}), glm::vec4(1.f));
  return m;
}

GameObject* Part(World& w, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, glm::vec3 pos,
                 Transform* parent = nullptr, glm::vec3 euler = glm::vec3(0.f)) {
  GameObject* o = w.CreateGameObject(name, parent);
  o->transform()->setLocalPosition(pos);
  o->transform()->setLocalEulerAngles(euler);
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

void Wheels(World& w, Transform* body, float halfTrack, float front, float rear, float radius, float width,
            std::shared_ptr<Material> mat) {
  auto wheel = Meshes::Cylinder(radius, width, 16, Axis::X);
  for (float z : {front, rear}) {
    for (float side : {-1.f, 1.f}) {
      Part(w, "Wheel", wheel, mat, {side * halfTrack, radius, z}, body);
    }
  }
}

GameObject* Vehicle(World& w, const char* name, std::shared_ptr<Mesh> body, glm::vec4 paint, glm::vec3 pos, float yaw,
                    float lift, float halfTrack, float front, float rear, float radius, float width, bool lightsOn) {
  GameObject* root = w.CreateGameObject(name);
  root->transform()->setPosition(pos);
  root->transform()->setEulerAngles({0.f, yaw, 0.f});
  Part(w, "Body", body, Material::Create("Standard", paint), {0.f, lift, 0.f}, root->transform());
  Wheels(w, root->transform(), halfTrack, front, rear, radius, width, Material::Create("Standard", glm::vec4(0.8f)));
  if (lightsOn) {
    for (float side : {-1.f, 1.f}) {
      GameObject* l = w.CreateGameObject("HeadLight", root->transform());
      l->transform()->setLocalPosition({side * halfTrack * 0.8f, lift + 0.6f, front + radius * 2.5f});
      l->transform()->setLocalEulerAngles({12.f, 0.f, 0.f});
      auto* light = l->AddComponent<Light>(LightType::Spot);
      light->setRange(25.f);
      light->setSpotAngle(60.f);
      light->setIntensity(2.5f);
      light->setColor({1.f, 0.95f, 0.8f, 1.f});
    }
  }
  return root;
}

}  // namespace

GameObject* Build(World& w, const Options& o) {
  World::BuildScope scope(w);

  // Ground and bay markings.
  auto asphalt = Material::Create("Standard", glm::vec4(1.f));
  asphalt->setMainTexture(Textures::Asphalt(256));
  asphalt->setMainTextureScale({24.f, 24.f});
  Part(w, "Ground", Meshes::Plane(120.f, 120.f, 8), asphalt, {0.f, 0.f, 0.f});
  auto bay = Material::Create("Transparent", glm::vec4(1.f));
  bay->setMainTexture(Textures::Checker(64, 2, glm::vec4(1.f), glm::vec4(1.f, 1.f, 1.f, 0.f)));
  for (int i = 0; i < 5; ++i) {
    Part(w, "Bay", Meshes::Plane(3.f, 5.5f), bay, {-6.f + 3.f * static_cast<float>(i), 0.01f, 14.f});
  }
  auto grass = Material::Create("Mobile/Diffuse", glm::vec4(1.f));
  grass->setMainTexture(Textures::Grass(128));
  grass->setMainTextureScale({6.f, 1.f});
  Part(w, "Verge", Meshes::Box({40.f, 0.2f, 4.f}), grass, {0.f, 0.1f, 20.f});

  // Vehicles: a red car in the middle bay, a yellow bus and a blue truck with its trailer.
  Vehicle(w, "Car", Body({1.8f, 1.45f, 4.3f}), {0.8f, 0.1f, 0.08f, 1.f}, {0.f, 0.f, 6.f}, 20.f, 0.2f, 0.8f, 1.35f, -1.3f, 0.33f,
          0.22f, o.night);
  GameObject* bus = Vehicle(w, "Bus", Body({2.5f, 3.1f, 11.f}), {0.95f, 0.75f, 0.1f, 1.f}, {-9.f, 0.f, 8.f}, -15.f, 0.35f, 1.1f, 3.6f, -3.2f,
          0.5f, 0.32f, o.night);
  GameObject* truck = Vehicle(w, "Truck", Body({2.5f, 3.1f, 2.6f}), {0.15f, 0.3f, 0.75f, 1.f}, {9.f, 0.f, 10.f}, 200.f, 0.55f,
                              1.1f, 0.6f, -0.9f, 0.52f, 0.35f, o.night);
  Part(w, "Trailer", Body({2.5f, 3.4f, 10.f}), Material::Create("Standard", glm::vec4(0.9f)), {0.f, 1.1f, -6.6f},
       truck->transform());
  Wheels(w, truck->transform(), 1.1f, -8.f, -9.3f, 0.52f, 0.35f, Material::Create("Standard", glm::vec4(0.8f)));

  // Exhaust smoke from the bus and a skid mark trail under the car.
  GameObject* smoke = w.CreateGameObject("Exhaust", bus->transform());
  smoke->transform()->setLocalPosition({0.8f, 0.3f, -5.6f});
  smoke->transform()->setLocalEulerAngles({-60.f, 180.f, 0.f});  // up and out behind the bus
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ps->setStartColor({0.3f, 0.3f, 0.32f, 0.7f});
  ps->setStartSize(0.6f);
  ps->setStartSpeed(1.2f);
  ps->setEndSizeFactor(3.f);
  GameObject* skid = w.CreateGameObject("Skid");
  skid->transform()->setPosition({0.f, 0.02f, 6.f});
  auto* trail = skid->AddComponent<TrailRenderer>();
  trail->setAlignment(TrailAlignment::Local);
  trail->setWidth(0.25f);
  trail->setMaterial(Material::Create("Unlit/Transparent", {0.05f, 0.05f, 0.05f, 0.6f}));

  // Lamp posts along the back, lit at night.
  auto steel = Material::Create("Standard", glm::vec4(0.55f, 0.56f, 0.6f, 1.f));
  auto lamp = Material::Create("Unlit", glm::vec4(1.f, 0.92f, 0.7f, 1.f));
  for (int i = 0; i < 4; ++i) {
    const float x = -15.f + 10.f * static_cast<float>(i);
    Part(w, "LampPost", Meshes::Cylinder(0.08f, 6.f, 8), steel, {x, 3.f, 19.f});
    Part(w, "LampHead", Meshes::Box({0.6f, 0.15f, 0.35f}), lamp, {x, 6.f, 18.8f});
    if (o.night) {
      GameObject* l = w.CreateGameObject("LampLight");
      l->transform()->setPosition({x, 5.8f, 18.5f});
      auto* light = l->AddComponent<Light>(LightType::Point);
      light->setRange(14.f);
      light->setIntensity(1.6f);
      light->setColor({1.f, 0.85f, 0.6f, 1.f});
    }
  }

  // Props: cones and crates along the edges, then the extra ones in a loose grid.
  auto cone = Meshes::Cone(0.25f, 0.7f, 12);
  auto crate = Meshes::Box({0.8f, 0.8f, 0.8f});
  auto orange = Material::Create("Standard", {1.f, 0.45f, 0.05f, 1.f});
  auto wood = Material::Create("Mobile/Diffuse", {0.6f, 0.45f, 0.25f, 1.f});
  wood->setMainTexture(Textures::Checker(32, 4, glm::vec4(1.f), glm::vec4(0.8f, 0.8f, 0.8f, 1.f)));
  const int props = 50 + o.extraProps;
  for (int i = 0; i < props; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;  // golden angle spreads them evenly
    const float r = 12.f + 30.f * std::sqrt(static_cast<float>(i) / static_cast<float>(props));
    const glm::vec3 p(std::cos(a) * r, 0.f, std::sin(a) * r + 10.f);
    if (i % 3 == 0) {
      Part(w, "Crate", crate, wood, p + glm::vec3(0.f, 0.4f, 0.f), nullptr, {0.f, static_cast<float>(i * 37 % 90), 0.f});
    } else {
      Part(w, "Cone", cone, orange, p);
    }
  }

  // Sun from the front left, high.
  GameObject* sun = w.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50.f, 30.f, 0.f});
  auto* sunLight = sun->AddComponent<Light>(LightType::Directional);
  sunLight->setIntensity(o.night ? 0.08f : 1.f);
  sunLight->setColor({1.f, 0.96f, 0.88f, 1.f});

  GameObject* cam = w.CreateGameObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0.f, 6.f, -8.f});
  cam->transform()->LookAt({0.f, 1.f, 10.f});
  cam->AddComponent<Camera>();
  return cam;
}

}  // namespace samplescene
