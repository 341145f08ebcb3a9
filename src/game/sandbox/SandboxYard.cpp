#include "game/sandbox/SandboxYard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"
#include "game/scenery/Markings.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::World;

GameObject* Part(World& w, const std::string& name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> mat,
                 const glm::vec3& pos, float yaw = 0.f) {
  GameObject* o = w.CreateGameObject(name);
  o->transform()->setPosition(pos);
  o->transform()->setEulerAngles({0.f, yaw, 0.f});
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

// Where each class parks: bay centre on the ground, with room for its length.
struct Bay {
  VehicleType type;
  const char* name;
  float x;
  float width;
  float length;
};
constexpr Bay kBays[] = {
    {VehicleType::Car, "ParkedCar", -7.5f, 3.2f, 6.f},
    {VehicleType::Bus, "ParkedBus", -2.f, 4.f, 13.f},
    {VehicleType::Truck, "ParkedTruck", 4.5f, 4.f, 17.f},
};
// Every vehicle noses out toward the camera with its front on this line.
constexpr float kFrontLine = -3.f;

void MakeGround(World& w) {
  auto asphalt = Material::Create("Standard", glm::vec4(1.f));
  asphalt->setMainTexture(engine::Textures::Asphalt(256));
  asphalt->setMainTextureScale({120.f, 120.f});
  // Wide enough that its edge lies on the horizon.
  GameObject* ground = Part(w, "Ground", engine::Meshes::Plane(600.f, 600.f, 16), asphalt, {0.f, 0.f, 0.f});
  ground->AddComponent<engine::PlaneCollider>();

  auto bayPaint = Material::Create("Transparent", glm::vec4(1.f));
  bayPaint->setMainTexture(Markings::Bay(128));
  for (const Bay& b : kBays) {
    // The bay is open toward the lane in front of it, where the vehicles came in.
    Part(w, std::string("Bay") + b.name, engine::Meshes::Plane(b.width, b.length), bayPaint,
         {b.x, 0.01f, kFrontLine - 0.6f + b.length * 0.5f});
  }
  auto dashed = Material::Create("Transparent", glm::vec4(1.f, 0.85f, 0.2f, 1.f));
  dashed->setMainTexture(Markings::Dashed(64));
  dashed->setMainTextureScale({1.f, 12.f});
  Part(w, "LaneLine", engine::Meshes::Plane(0.25f, 48.f), dashed, {0.f, 0.01f, kFrontLine - 4.5f}, 90.f);

  auto grass = Material::Create("Mobile/Diffuse", glm::vec4(1.f));
  grass->setMainTexture(engine::Textures::Grass(128));
  grass->setMainTextureScale({12.f, 1.f});
  Part(w, "Verge", engine::Meshes::Box({60.f, 0.2f, 5.f}), grass, {0.f, 0.1f, 17.f});
  auto kerb = Material::Create("Mobile/Diffuse", glm::vec4(1.f));
  kerb->setMainTexture(engine::Textures::Concrete(128));
  kerb->setMainTextureScale({20.f, 1.f});
  Part(w, "Kerb", engine::Meshes::Box({60.f, 0.25f, 0.4f}), kerb, {0.f, 0.125f, 14.3f});
}

// A vehicle placed in its bay and parked for good: kinematic bodies, controls off, engine off.
void ParkVehicle(World& w, const VehicleTuning& tuning, const Bay& bay, SandboxYard& yard) {
  GameObject* root = w.CreateGameObject(bay.name);
  // Lift so the wheels touch the ground at rest: the wheel centre sits below its hardpoint by
  // the resting travel of the suspension.
  const float restTravel = tuning.wheel.suspensionDistance * (1.f - tuning.wheel.targetPosition);
  const float lift = tuning.wheel.radius + restTravel - tuning.wheelPositions[0].y;
  root->transform()->SetPositionAndRotation({bay.x, lift, kFrontLine + tuning.body.size.z * 0.5f},
                                            engine::Transform::Euler({0.f, 180.f, 0.f}));
  const BuiltVehicle built = VehicleFactory::Build(*root, tuning);
  for (GameObject* part : {built.body, built.trailer}) {
    if (!part) continue;
    if (auto* body = part->GetComponent<engine::RigidBody>()) body->setKinematic(true);
    yard.vehicles.emplace_back(part);
  }
  if (auto* car = root->GetComponent<CarController>()) {
    car->canControll = false;
    if (car->helper) car->helper->SetActive(false);
    if (car->nightLights) yard.vehicleNightLights.push_back(car->nightLights);
  }
  // Parked means the engine is off; its tone would also drown the page's sounds.
  if (auto* audio = root->GetComponent<CarAudio>()) audio->setEnabled(false);
}

void MakeVehicles(World& w, const std::filesystem::path& dataDir, SandboxYard& yard) {
  // The first vehicle of each class from the one catalogue; a bad folder was logged when it
  // was read and gives no vehicles.
  const VehicleCatalogue& catalogue = VehicleCatalogue::Get();
  for (const Bay& bay : kBays) {
    const VehicleTuning* found = catalogue.Has(bay.type, 0) ? &catalogue.Entry(bay.type, 0).tuning : nullptr;
    if (!found) {
      engine::Log::Error(std::string("Sandbox: no vehicle of the class for ") + bay.name + " in " +
                         (dataDir / "vehicles").string());
      continue;
    }
    ParkVehicle(w, *found, bay, yard);
  }
}

void MakeLamps(World& w, SandboxYard& yard) {
  auto steel = Material::Create("Standard", glm::vec4(0.55f, 0.56f, 0.6f, 1.f));
  yard.lampHeadMaterial = Material::Create("Standard", glm::vec4(0.85f, 0.85f, 0.8f, 1.f));
  yard.lampHeadMaterial->SetColor("_EmissionColor", glm::vec4(1.f, 0.88f, 0.6f, 1.f));
  // Between the bays, half-way along them, so they light the vehicles' sides at night.
  const float xs[] = {-10.f, -4.75f, 1.25f, 8.f};
  constexpr float z = 3.f;
  for (int i = 0; i < 4; ++i) {
    const float x = xs[i];
    Part(w, "LampPost" + std::to_string(i + 1), engine::Meshes::Cylinder(0.09f, 6.f, 10), steel, {x, 3.f, z});
    Part(w, "LampArm" + std::to_string(i + 1), engine::Meshes::Box({0.08f, 0.08f, 1.2f}), steel, {x, 5.95f, z - 0.5f});
    Part(w, "LampHead" + std::to_string(i + 1), engine::Meshes::Box({0.5f, 0.14f, 0.7f}), yard.lampHeadMaterial,
         {x, 5.85f, z - 1.f});
    GameObject* lo = w.CreateGameObject("LampLight" + std::to_string(i + 1));
    lo->transform()->setPosition({x, 5.6f, z - 1.f});
    // Alternate the two local light kinds so both are seen at night.
    const bool spot = i % 2 == 0;
    auto* light = lo->AddComponent<engine::Light>(spot ? engine::LightType::Spot : engine::LightType::Point);
    if (spot) {
      lo->transform()->setEulerAngles({90.f, 0.f, 0.f});  // straight down
      light->setSpotAngle(110.f);
      light->setRange(16.f);
      light->setIntensity(2.2f);
    } else {
      light->setRange(12.f);
      light->setIntensity(1.6f);
    }
    light->setColor({1.f, 0.85f, 0.6f, 1.f});
    lo->SetActive(false);
    yard.lampLights.emplace_back(lo);
  }
}

}  // namespace

SandboxYard SandboxYard::Build(World& w, const std::filesystem::path& dataDir) {
  SandboxYard yard;
  MakeGround(w);
  MakeVehicles(w, dataDir, yard);
  MakeLamps(w, yard);
  return yard;
}

}  // namespace game
