#include "game/scenery/CarParkScenery.h"

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <utility>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/IdleWork.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Texture.h"
#include "engine/render/Textures.h"
#include "game/scenery/FlareLookAt.h"
#include "game/scenery/PropMeshes.h"
#include "game/scenery/ShaftVolume.h"
#include "game/scenery/SimpleFlare.h"
#include "game/vehicle/VehicleMeshes.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Mesh;

constexpr float kBayWidth = 3.f;
constexpr float kBayLength = 5.5f;
constexpr float kLampHeight = 7.5f;

const glm::vec4 kCarColours[] = {
    {0.75f, 0.1f, 0.1f, 1.f},  {0.12f, 0.25f, 0.6f, 1.f}, {0.85f, 0.85f, 0.87f, 1.f}, {0.1f, 0.1f, 0.11f, 1.f},
    {0.45f, 0.47f, 0.5f, 1.f}, {0.2f, 0.45f, 0.3f, 1.f},  {0.9f, 0.7f, 0.15f, 1.f},   {0.5f, 0.12f, 0.4f, 1.f},
};

// Same mixing as the props use: deterministic per seed and index.
float Rand(uint32_t seed, uint32_t i) {
  uint32_t h = seed * 0x9E3779B9u ^ (i + 0x7f4a7c15u) * 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

glm::mat4 Place(const glm::vec3& p, float yawDeg = 0.f) {
  return glm::rotate(glm::translate(glm::mat4(1.f), p), glm::radians(yawDeg), glm::vec3(0.f, 1.f, 0.f));
}

// Collects solid boxes on one static object (axis-aligned, as every prop here is placed).
class Solids {
 public:
  Solids(GameObject* owner, bool enabled, std::vector<glm::vec4>& footprints)
      : owner_(owner), enabled_(enabled), footprints_(footprints) {}
  void Add(const glm::vec3& centre, const glm::vec3& size) {
    footprints_.push_back({centre.x - size.x * 0.5f, centre.z - size.z * 0.5f, centre.x + size.x * 0.5f,
                           centre.z + size.z * 0.5f});
    if (!enabled_) return;
    auto* c = owner_->AddComponent<engine::BoxCollider>();
    c->setCenter(centre);
    c->setSize(size);
  }

 private:
  GameObject* owner_;
  bool enabled_;
  std::vector<glm::vec4>& footprints_;
};

GameObject* Drawn(engine::World& world, GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<engine::Material> material, bool shadows = true) {
  GameObject* go = world.CreateGameObject(name, parent->transform());
  auto* r = go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  r->setCastShadows(shadows);
  r->setStatic(true);  // the car park's scenery stands still: the lamps' light is kept at its vertices
  return go;
}

// Merged scenery drawn as cells of the ground tiles' 20 m grid, each lit only by the lamps that
// reach it: one mesh over the whole car park would take every lamp at every pixel by night.
// Past the fifth cell out from the middle the land is far from any lamp and joins the edge cell.
constexpr float kCell = 20.f;
constexpr int kCellsEachSide = 5;

// A merged mesh's cells and the place of each on the grid (Meshes::Cells), by which the cells
// of two meshes pair up.
struct Cells {
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<int> keys;
};

// A merged mesh put together on worker threads while the scene goes on being built: its parts
// are written down here in order, each owning what it reads, and appended there in that order,
// so the mesh (and each cell of it) is the one appending them here would have made.
class MergedMesh {
 public:
  using Part = std::function<void(Mesh&)>;
  void Add(Part part) { parts_.push_back(std::move(part)); }
  void Append(std::shared_ptr<const Mesh> part, const glm::mat4& m, const glm::vec4& colour = glm::vec4(1.f)) {
    Add([part = std::move(part), m, colour](Mesh& into) { into.Append(*part, m, colour); });
  }
  // The mesh, made on a worker from the parts added so far.
  std::future<std::shared_ptr<Mesh>> Start() {
    auto parts = std::make_shared<const std::vector<Part>>(std::exchange(parts_, {}));
    return std::async(kPolicy, [parts] { return Merge(*parts, 0, parts->size()); });
  }
  // The same cut into its cells; a long list is made in runs of parts side by side, which are
  // cut as the one mesh they add up to.
  std::future<Cells> StartCells() {
    auto parts = std::make_shared<const std::vector<Part>>(std::exchange(parts_, {}));
    const size_t runs = std::clamp<size_t>(parts->size() / kPartsPerRun, 1, kMostRuns);
    std::vector<std::future<std::shared_ptr<Mesh>>> made;
    for (size_t r = 0; r < runs; ++r) {
      const size_t from = parts->size() * r / runs, to = parts->size() * (r + 1) / runs;
      made.push_back(std::async(kPolicy, [parts, from, to] { return Merge(*parts, from, to); }));
    }
    return std::async(kPolicy, [made = std::move(made)]() mutable {
      std::vector<std::shared_ptr<Mesh>> meshes;
      std::vector<const Mesh*> order;
      for (auto& m : made) order.push_back(meshes.emplace_back(m.get()).get());
      Cells cells;
      cells.meshes = engine::Meshes::Cells(order, kCell, kCellsEachSide, &cells.keys);
      return cells;
    });
  }

 private:
  // On a thread of its own where one can be had, else when the result is asked for.
  static constexpr auto kPolicy = std::launch::async | std::launch::deferred;
  // A few runs each: several merged meshes are made at once, and more threads than that
  // mostly wait on one another for the allocator (one arena) and starve the building thread.
  static constexpr size_t kPartsPerRun = 4, kMostRuns = 3;
  static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, size_t from, size_t to) {
    auto mesh = std::make_shared<Mesh>();
    for (size_t i = from; i < to; ++i) parts[i](*mesh);
    return mesh;
  }
  std::vector<Part> parts_;
};

// What a worker made, waited for: the main thread does the renderer's idle work meanwhile
// (it readies the first frame's programs), the scene's meshes being what it waits on.
template <class T>
T Ready(std::future<T>& made) {
  engine::IdleWork::WaitFor(made);
  return made.get();
}

GameObject* DrawnInCells(engine::World& world, GameObject* parent, const char* name, Cells cells,
                         const std::shared_ptr<engine::Material>& material, bool shadows = true) {
  GameObject* go = world.CreateGameObject(name, parent->transform());
  const bool textured = material->mainTexture() != nullptr;
  for (auto& cell : cells.meshes) {
    if (!textured) cell->setUv({});  // none to hold while a cell waits for its first draw
    cell->setGpuOnly(true);  // nothing reads a cell again once it is drawn
    Drawn(world, go, name, std::move(cell), material, shadows);
  }
  return go;
}

// A glow sprite at a lamp's head that faces the camera, hides behind what stands between and
// widens a little with distance so far lamps still read; and the cone of light below it,
// faint close up so it never fogs the view of a car driving under it.
struct LampEffectLooks {
  std::shared_ptr<Mesh> flareMesh = engine::Meshes::Quad(2.6f, 2.6f);
  std::shared_ptr<engine::Material> flare;
  std::shared_ptr<Mesh> shaftMesh;
  std::shared_ptr<engine::Material> shaft;
  LampEffectLooks() {
    flare = engine::Material::Create("Particles/Additive", glm::vec4(1.f, 0.86f, 0.6f, 0.9f));
    flare->setName("LampFlare");
    flare->setMainTexture(engine::Textures::RadialGlow());
    flare->setDoubleSided(true);
    // The cone from the head down to the ground, brighter at the top.
    shaftMesh = engine::Meshes::Cone(2.4f, kLampHeight - 0.3f, 14);
    std::vector<glm::vec4> colours;
    for (const glm::vec3& v : shaftMesh->vertices()) {
      const float up = std::clamp(v.y / (kLampHeight - 0.3f), 0.f, 1.f);
      colours.emplace_back(1.f, 1.f, 1.f, 0.1f + 0.9f * up * up);
    }
    shaftMesh->setColors(std::move(colours));
    shaft = engine::Material::Create("Particles/Additive", glm::vec4(0.2f, 0.17f, 0.11f, 1.f));
    shaft->setName("LampShaft");
    shaft->setMainTexture(engine::Texture::White());  // even light, no sprite
    shaft->SetColor("_TintColor", glm::vec4(1.f, 1.f, 1.f, 0.f));
    shaft->setDoubleSided(true);
  }
};

void AddLampEffects(engine::World& world, GameObject* parent, const LampEffectLooks& looks, const glm::vec3& head,
                    std::vector<engine::Ref<GameObject>>& nightEffects) {
  GameObject* flare = world.CreateGameObject("LampFlare", parent->transform());
  flare->transform()->setPosition(head - glm::vec3(0.f, 0.12f, 0.f));
  auto* fr = flare->AddComponent<engine::MeshRenderer>(looks.flareMesh, looks.flare);
  fr->setCastShadows(false);
  fr->setReceiveShadows(false);
  flare->AddComponent<game::FlareLookAt>();
  flare->AddComponent<game::SimpleFlare>()->multiplier = 1.5f;
  flare->SetActive(false);
  nightEffects.push_back(flare);

  GameObject* shaft = world.CreateGameObject("LampShaft", parent->transform());
  shaft->transform()->setPosition({head.x, 0.f, head.z});
  auto* sr = shaft->AddComponent<engine::MeshRenderer>(looks.shaftMesh, looks.shaft);
  sr->setCastShadows(false);
  sr->setReceiveShadows(false);
  shaft->AddComponent<game::ShaftVolume>()->multiplier = 60.f;
  shaft->SetActive(false);
  nightEffects.push_back(shaft);
}

// The parked cars' looks: every style's body, made side by side the first time a car is
// parked, with the relief of the whole car (body and wheels) that its shadow is drawn from: a
// sixth of its triangles, its outline kept to a few centimetres, under a texel of the shadow map.
struct ParkedCarStyle {
  std::shared_ptr<Mesh> body, relief;
};
const CarShape& ParkedShape() {
  static const CarShape shape = CarShape::Typical({1.8f, 1.4f, 4.3f});
  return shape;
}

// The body's bottom over the road.
glm::mat4 ParkedLift() {
  return glm::translate(glm::mat4(1.f), {0.f, ParkedShape().wheelRadius - ParkedShape().wheelCentre, 0.f});
}

void AddParkedWheels(Mesh& into, const glm::mat4& m) {
  const CarShape& shape = ParkedShape();
  static const std::shared_ptr<Mesh> wheel = game::VehicleMeshes::FarWheel(shape.wheelRadius, 0.22f);
  for (float sx : {-0.78f, 0.78f}) {
    for (float sz : {shape.rearAxle, shape.frontAxle}) {
      into.Append(*wheel, m * glm::translate(glm::mat4(1.f), {sx, shape.wheelRadius, sz}));
    }
  }
}

// The same from afar (DistantWheel): each side's wheels show only their outer half.
void AddDistantParkedWheels(Mesh& into, const glm::mat4& m) {
  const CarShape& shape = ParkedShape();
  static const std::shared_ptr<Mesh> wheels[2] = {game::VehicleMeshes::DistantWheel(shape.wheelRadius, 0.22f, -1.f),
                                                  game::VehicleMeshes::DistantWheel(shape.wheelRadius, 0.22f, 1.f)};
  for (int side = 0; side < 2; ++side) {
    const float sx = side ? 0.78f : -0.78f;
    for (float sz : {shape.rearAxle, shape.frontAxle}) {
      into.Append(*wheels[side], m * glm::translate(glm::mat4(1.f), {sx, shape.wheelRadius, sz}));
    }
  }
}

const ParkedCarStyle& ParkedStyle(uint32_t styleSeed) {
  static const std::vector<ParkedCarStyle> styles = [] {
    std::vector<std::future<ParkedCarStyle>> made;
    for (const char* style : kCarStyles) {
      made.push_back(std::async(std::launch::async | std::launch::deferred, [style] {
        CarShape shape = CarShape::Typical({1.8f, 1.4f, 4.3f}, style);
        shape.far = true;
        ParkedCarStyle look;
        look.body = game::VehicleMeshes::CarBody(shape);
        Mesh whole;
        whole.Append(*look.body, ParkedLift());
        AddParkedWheels(whole, glm::mat4(1.f));
        look.relief = engine::Meshes::Relief(whole, 6, 12);
        return look;
      }));
    }
    std::vector<ParkedCarStyle> out;
    for (auto& m : made) out.push_back(m.get());
    return out;
  }();
  return styles[styleSeed % styles.size()];
}

// A car parked in a decorative bay: one of the body styles (by the bay), its paint, four
// plain wheels (they are seen from afar).
void AddParkedCar(Mesh& cars, const glm::vec3& pos, float yaw, const glm::vec4& colour, uint32_t styleSeed) {
  const glm::mat4 m = Place(pos, yaw);
  game::VehicleMeshes::AppendPainted(cars, *ParkedStyle(styleSeed).body, m * ParkedLift(), colour);
  AddParkedWheels(cars, m);
}

// How it is drawn from afar: the same body, its wheels' hidden halves left out.
void AddDistantParkedCar(Mesh& cars, const glm::vec3& pos, float yaw, const glm::vec4& colour, uint32_t styleSeed) {
  const glm::mat4 m = Place(pos, yaw);
  game::VehicleMeshes::AppendPainted(cars, *ParkedStyle(styleSeed).body, m * ParkedLift(), colour);
  AddDistantParkedWheels(cars, m);
}

// What the shadow pass draws of it.
void AddParkedCarShadow(Mesh& shadows, const glm::vec3& pos, float yaw, uint32_t styleSeed) {
  shadows.Append(*ParkedStyle(styleSeed).relief, Place(pos, yaw));
}

// Past this distance from a cell of parked cars its wheels are a few pixels across, and it is
// drawn from its distant look.
constexpr float kParkedFarLook = 30.f;

// Another look of the parked cars (their shadows' reliefs, their look from afar) cut on the same
// grid, gathered by the cars' cells: a piece whose cell holds none of the cars' triangles (its
// car's all fell next door) joins the nearest cell's.
std::map<int, std::shared_ptr<Mesh>> ByCarCell(const Cells& cars, const Cells& look) {
  std::map<int, std::shared_ptr<Mesh>> of;
  for (int key : cars.keys) of[key] = std::make_shared<Mesh>();
  const int side = 2 * kCellsEachSide;
  for (size_t i = 0; i < look.meshes.size() && !of.empty(); ++i) {
    const int key = look.keys[i];
    auto home = of.begin();
    for (auto it = of.begin(); it != of.end(); ++it) {
      auto far = [&](int k) { return std::abs(k / side - key / side) + std::abs(k % side - key % side); };
      if (far(it->first) < far(home->first)) home = it;
    }
    home->second->Append(*look.meshes[i]);
  }
  return of;
}

// The parked cars' cells, each casting the shadows of the reliefs cut into the same cell and
// drawn from afar with the distant looks cut there.
void DrawParkedCars(engine::World& world, GameObject* parent, Cells cars, Cells shadows, Cells distant,
                    const std::shared_ptr<engine::Material>& material) {
  auto shadowOf = ByCarCell(cars, shadows);
  auto distantOf = ByCarCell(cars, distant);
  GameObject* go = world.CreateGameObject("ParkedCars", parent->transform());
  for (size_t i = 0; i < cars.meshes.size(); ++i) {
    auto& shadow = shadowOf[cars.keys[i]];
    auto& far = distantOf[cars.keys[i]];
    // Untextured: no uvs to hold while a look waits for its first draw.
    cars.meshes[i]->setUv({});
    far->setUv({});
    cars.meshes[i]->setGpuOnly(true);
    shadow->setGpuOnly(true);
    far->setGpuOnly(true);
    GameObject* cell = Drawn(world, go, "ParkedCars", cars.meshes[i], material);
    auto* r = cell->GetComponent<engine::MeshRenderer>();
    r->setShadowMesh(shadow);
    if (far->triangleCount() > 0) r->setFarMesh(far, kParkedFarLook);
  }
}

}  // namespace

SceneryParts CarParkScenery::Build(engine::World& world, const SceneryPlan& plan) {
  engine::World::BuildScope scope(world);
  SceneryParts parts;
  GameObject* root = world.CreateGameObject("Scenery");
  parts.root = root;
  GameObject* solidObject = world.CreateGameObject("SceneryColliders", root->transform());
  Solids solids(solidObject, plan.colliders, parts.footprints);

  // Each merged mesh is made (and cut into cells) on a worker thread once its parts are all
  // written down, while the objects, lights and colliders go on being made here.
  MergedMesh props;  // everything that stands: one draw
  MergedMesh paint;  // road paint: one draw
  MergedMesh cars;   // parked cars: one draw
  MergedMesh carShadows;  // and what the shadow pass draws of them
  MergedMesh distantCars;  // and how they look from afar
  MergedMesh trees;  // their leaves dim at night: one draw
  MergedMesh heads;  // lamp heads, which glow at night
  // Lamp posts cast no shadow: a pole thinner than a texel of the shadow map drew a broken
  // dark line across the asphalt, far from any post when the sun is low.
  MergedMesh posts;

  const float west = -plan.lotHalfWidth;
  const float east = plan.lotHalfWidth;
  const float south = plan.lotSouth;
  const float north = plan.lotNorth;

  // Rows of bays along the west and east kerbs (noses to the kerb) and along the north one.
  uint32_t carIndex = 0;
  std::shared_ptr<const Mesh> bay = PropMeshes::BayLines(kBayWidth, kBayLength);
  auto addBay = [&](const glm::vec3& centre, float yaw) {
    paint.Append(bay, Place(centre, yaw));
    if (Rand(plan.seed, carIndex++) < 0.62f) {
      const glm::vec4 c = kCarColours[static_cast<size_t>(Rand(plan.seed, 1000 + carIndex) * 7.99f)];
      const float carYaw = yaw + (Rand(plan.seed, 2000 + carIndex) - 0.5f) * 4.f;
      const auto style = static_cast<uint32_t>(Rand(plan.seed, 3000 + carIndex) * 1000.f);
      cars.Add([centre, carYaw, c, style](Mesh& into) { AddParkedCar(into, centre, carYaw, c, style); });
      carShadows.Add([centre, carYaw, style](Mesh& into) { AddParkedCarShadow(into, centre, carYaw, style); });
      if (plan.distantLooks) distantCars.Add([centre, carYaw, c, style](Mesh& into) { AddDistantParkedCar(into, centre, carYaw, c, style); });
      const bool alongX = std::abs(std::sin(glm::radians(yaw))) > 0.5f;
      solids.Add(centre + glm::vec3(0.f, 0.8f, 0.f), alongX ? glm::vec3(4.3f, 1.6f, 1.8f) : glm::vec3(1.8f, 1.6f, 4.3f));
      ++parts.parkedCarCount;
    }
  };
  for (float z = south + 6.f; z + kBayWidth * 0.5f < north - kBayLength - 1.f; z += kBayWidth) {
    addBay({west + 0.4f + kBayLength * 0.5f, 0.f, z}, -90.f);
    addBay({east - 0.4f - kBayLength * 0.5f, 0.f, z}, 90.f);
  }
  for (float x = west + kBayLength + 4.f; x < east - kBayLength - 4.f; x += kBayWidth) {
    addBay({x, 0.f, north - 0.4f - kBayLength * 0.5f}, 0.f);
  }
  // The parked cars are all written down: made and cut into cells on a worker while the road
  // paint, the props and the trees below are.
  auto carCells = cars.StartCells();
  auto carShadowCells = carShadows.StartCells();
  auto distantCarCells = distantCars.StartCells();

  // One-way arrows round the aisles: up the west side, across the north, down the east.
  std::shared_ptr<const Mesh> arrow = PropMeshes::GroundArrow(4.f, 1.3f);
  const float aisleWest = (west + kBayLength + plan.playMin.x) * 0.5f;
  const float aisleEast = (east - kBayLength + plan.playMax.x) * 0.5f;
  for (float z = south + 10.f; z < north - 14.f; z += 18.f) {
    paint.Append(arrow, Place({aisleWest, 0.f, z}, 0.f));
    paint.Append(arrow, Place({aisleEast, 0.f, z + 9.f}, 180.f));
  }
  const float aisleNorth = (plan.playMax.y + north - kBayLength) * 0.5f;
  for (float x = -16.f; x <= 16.f; x += 16.f) paint.Append(arrow, Place({x, 0.f, aisleNorth}, 90.f));
  // Edge line along the aisles, dashed, so the lot reads as lanes from above.
  for (float z = south + 4.f; z < north - kBayLength - 2.f; z += 3.f) {
    paint.Append(engine::Meshes::Plane(0.12f, 1.5f), Place({west + kBayLength + 0.9f, 0.012f, z}));
    paint.Append(engine::Meshes::Plane(0.12f, 1.5f), Place({east - kBayLength - 0.9f, 0.012f, z}));
  }
  auto paintCells = paint.StartCells();

  // Kerbs round the lot with the entrance in the south side.
  const float entrance = 7.f;
  auto kerbAlongZ = [&](float x, float z0, float z1) {
    props.Add([length = z1 - z0, m = Place({x, 0.f, (z0 + z1) * 0.5f})](Mesh& into) { into.Append(*PropMeshes::Kerb(length), m); });
    solids.Add({x, 0.075f, (z0 + z1) * 0.5f}, {0.3f, 0.15f, z1 - z0});
  };
  auto kerbAlongX = [&](float z, float x0, float x1) {
    props.Add([length = x1 - x0, m = Place({(x0 + x1) * 0.5f, 0.f, z}, 90.f)](Mesh& into) { into.Append(*PropMeshes::Kerb(length), m); });
    solids.Add({(x0 + x1) * 0.5f, 0.075f, z}, {x1 - x0, 0.15f, 0.3f});
  };
  kerbAlongZ(west, south, north);
  kerbAlongZ(east, south, north);
  kerbAlongX(north, west, east);
  kerbAlongX(south, west, -entrance);
  kerbAlongX(south, entrance, east);

  // Boom gate on the exit lane of the entrance, road barriers either side inside the lot.
  props.Add([arm = entrance - 0.6f, m = Place({-entrance + 0.2f, 0.f, south})](Mesh& into) {
    into.Append(*PropMeshes::BoomGate(arm), m);
  });
  solids.Add({-entrance + 0.2f, 0.55f, south}, {0.5f, 1.1f, 0.5f});
  std::shared_ptr<const Mesh> barrier = PropMeshes::JerseyBarrier(2.f), cone = PropMeshes::Cone();
  for (float x = entrance + 3.f; x < plan.playMax.x; x += 2.05f) {
    props.Append(barrier, Place({x, 0.f, south + 3.f}));
    props.Append(barrier, Place({-x, 0.f, south + 3.f}));
    solids.Add({x, 0.4f, south + 3.f}, {2.f, 0.8f, 0.6f});
    solids.Add({-x, 0.4f, south + 3.f}, {2.f, 0.8f, 0.6f});
  }
  for (float x : {-entrance + 1.f, entrance - 1.f}) {
    for (float dz : {4.f, 6.f}) props.Append(cone, Place({x, 0.f, south + dz}));
  }

  // Lamp posts: round the kerb, arms reaching in, and on islands at the edge of the play area.
  std::shared_ptr<const Mesh> post = PropMeshes::LampPost(kLampHeight);
  std::shared_ptr<const Mesh> head = PropMeshes::LampHead(kLampHeight);
  const LampEffectLooks lampLooks;
  auto addLamp = [&](float x, float z, float yaw, float range) {
    const glm::mat4 m = Place({x, 0.f, z}, yaw);
    posts.Append(post, m);
    heads.Append(head, m);
    solids.Add({x, 1.f, z}, {0.4f, 2.f, 0.4f});
    GameObject* lamp = world.CreateGameObject("LampLight", root->transform());
    const glm::vec3 headAt(m * glm::vec4(PropMeshes::LampHeadOffset(kLampHeight), 1.f));
    lamp->transform()->setPosition(headAt - glm::vec3(0.f, 0.3f, 0.f));
    AddLampEffects(world, root, lampLooks, headAt, parts.nightEffects);
    auto* light = lamp->AddComponent<engine::Light>(engine::LightType::Point);
    light->setColor({1.f, 0.85f, 0.6f, 1.f});
    light->setRange(range);
    light->setIntensity(0.f);  // day: off; the night look turns it up
    light->setShadows(false);
    light->setStatic(true);
    parts.lampLights.push_back(light);
    ++parts.lampCount;
  };
  for (float z : {south + 8.f, south + 30.f, south + 52.f, south + 74.f}) {
    if (z > north - 2.f) continue;
    addLamp(west - 0.9f, z, 90.f, 24.f);
    addLamp(east + 0.9f, z, -90.f, 24.f);
  }
  for (float x : {-20.f, 0.f, 20.f}) addLamp(x, north + 0.9f, 180.f, 24.f);
  for (float z = plan.playMin.y + 4.f; z <= plan.playMax.y; z += 20.f) {
    for (float side : {-1.f, 1.f}) {
      const float x = side * (plan.playMax.x + 1.2f);
      props.Append(engine::Meshes::Box({1.4f, 0.15f, 1.4f}), Place({x, 0.075f, z}), glm::vec4(0.68f, 0.67f, 0.64f, 1.f));
      addLamp(x, z, side < 0.f ? 90.f : -90.f, 32.f);
    }
  }

  // Grass verges with trees outside the kerb.
  uint32_t treeSeed = plan.seed * 101u;
  auto addTree = [&](float x, float z) {
    const uint32_t seed = treeSeed++;
    trees.Add([seed, m = Place({x, 0.f, z}, Rand(plan.seed, seed) * 360.f)](Mesh& into) { into.Append(*PropMeshes::Tree(seed), m); });
    solids.Add({x, 1.f, z}, {0.4f, 2.f, 0.4f});
    ++parts.treeCount;
  };
  for (float z = south - 4.f; z < north + 10.f; z += 9.f) {
    addTree(west - 5.f - Rand(plan.seed, 300 + static_cast<uint32_t>(z + 100.f)) * 3.f, z);
    addTree(east + 5.f + Rand(plan.seed, 400 + static_cast<uint32_t>(z + 100.f)) * 3.f, z + 4.f);
  }
  for (float x = west + 4.f; x < east; x += 10.f) addTree(x, north + 6.f + Rand(plan.seed, 500 + static_cast<uint32_t>(x + 100.f)) * 3.f);
  for (float x = east - 6.f; x > entrance + 4.f; x -= 11.f) {
    addTree(x, south - 5.f);
    addTree(-x, south - 5.f);
  }

  // Low buildings beyond the verges: a shopping row to the north, offices east and west.
  struct Block {
    glm::vec3 centre;
    glm::vec3 size;
    float yaw;
  };
  const Block blocks[] = {
      {{-30.f, 0.f, north + 24.f}, {26.f, 7.f, 14.f}, 180.f}, {{2.f, 0.f, north + 26.f}, {20.f, 10.f, 16.f}, 180.f},
      {{30.f, 0.f, north + 22.f}, {22.f, 6.f, 12.f}, 180.f},  {{west - 26.f, 0.f, 30.f}, {14.f, 9.f, 30.f}, 90.f},
      {{west - 24.f, 0.f, -14.f}, {12.f, 6.f, 22.f}, 90.f},   {{east + 25.f, 0.f, 36.f}, {14.f, 12.f, 24.f}, -90.f},
      {{east + 27.f, 0.f, -4.f}, {16.f, 7.f, 26.f}, -90.f},   {{-44.f, 0.f, south - 30.f}, {24.f, 8.f, 14.f}, 0.f},
      {{40.f, 0.f, south - 28.f}, {20.f, 6.f, 12.f}, 0.f},
  };
  // The lamp posts and heads: one mesh each by day, one draw; by night in cells like the rest,
  // as one mesh over the car park they would take all sixteen lamps at every pixel.
  MergedMesh postsInCells = posts, headsInCells = heads;
  auto postsMesh = posts.Start(), headsMesh = heads.Start();
  auto postCells = postsInCells.StartCells(), headCells = headsInCells.StartCells();
  auto treeCells = trees.StartCells();
  uint32_t buildingSeed = plan.seed * 7u;
  MergedMesh windows;  // lit at night
  for (const Block& b : blocks) {
    // The yaw turns the door toward the car park; the mesh is made with the size it will show.
    const bool turned = std::abs(std::sin(glm::radians(b.yaw))) > 0.5f;
    const glm::vec3 meshSize = turned ? glm::vec3(b.size.z, b.size.y, b.size.x) : b.size;
    props.Add([meshSize, buildingSeed, m = Place(b.centre, b.yaw)](Mesh& into) {
      into.Append(*PropMeshes::Building(meshSize, buildingSeed), m);
    });
    windows.Add([meshSize, buildingSeed, m = Place(b.centre, b.yaw)](Mesh& into) {
      into.Append(*PropMeshes::LitWindows(meshSize, buildingSeed), m);
    });
    ++buildingSeed;
    solids.Add(b.centre + glm::vec3(0.f, b.size.y * 0.5f, 0.f), b.size);
    ++parts.buildingCount;
  }

  // Drawing: a white material shows the vertex colours as painted.
  auto white = engine::Material::Create("Standard", glm::vec4(1.f));
  white->setName("SceneryProps");
  auto propCells = props.StartCells();
  // The windows in cells too: what glows is found by the screen box of each piece, and one
  // mesh round the car park would reach the whole frame.
  auto windowCells = windows.StartCells();
  DrawnInCells(world, root, "SceneryProps", Ready(propCells), white);
  DrawParkedCars(world, root, Ready(carCells), Ready(carShadowCells), Ready(distantCarCells), white);
  parts.foliage = engine::Material::Create("Standard", glm::vec4(1.f));
  parts.foliage->setName("Foliage");
  DrawnInCells(world, root, "Trees", Ready(treeCells), parts.foliage);
  std::shared_ptr<Mesh> postMesh = Ready(postsMesh);
  postMesh->setGpuOnly(true);
  parts.dayOnly.push_back(Drawn(world, root, "LampPosts", postMesh, white, false));
  GameObject* postsAtNight = DrawnInCells(world, root, "LampPostsAtNight", Ready(postCells), white, false);
  postsAtNight->SetActive(false);
  parts.nightEffects.push_back(postsAtNight);
  auto roadPaint = engine::Material::Create("Mobile/Diffuse", glm::vec4(1.f));
  roadPaint->setName("RoadPaint");
  DrawnInCells(world, root, "RoadPaint", Ready(paintCells), roadPaint, false);

  parts.lampGlass = engine::Material::Create("Standard", glm::vec4(1.f));
  parts.lampGlass->setName("LampGlass");
  parts.lampGlass->SetColor("_EmissionColor", glm::vec4(0.f, 0.f, 0.f, 1.f));
  parts.lampGlass->SetFloat("_Intensity", 0.f);
  parts.dayOnly.push_back(Drawn(world, root, "LampHeads", Ready(headsMesh), parts.lampGlass, false));
  GameObject* headsAtNight = DrawnInCells(world, root, "LampHeadsAtNight", Ready(headCells), parts.lampGlass, false);
  headsAtNight->SetActive(false);
  parts.nightEffects.push_back(headsAtNight);
  auto windowLight = engine::Material::Create("Unlit", glm::vec4(1.f, 0.82f, 0.5f, 1.f));
  windowLight->setName("LitWindows");
  windowLight->SetColor("_EmissionColor", glm::vec4(0.5f, 0.4f, 0.22f, 1.f));
  GameObject* litWindows = DrawnInCells(world, root, "LitWindows", Ready(windowCells), windowLight, false);
  litWindows->SetActive(false);
  parts.nightEffects.push_back(litWindows);

  // Grass: verges over the edge of the level's ground and a field out to the horizon.
  auto grass = engine::Material::Create("Mobile/Diffuse", glm::vec4(0.75f, 0.9f, 0.7f, 1.f));
  grass->setName("Grass");
  grass->setMainTexture(engine::Textures::Grass());
  auto field = std::make_shared<Mesh>();
  const float far = 400.f;
  const float verge = 0.3f;
  // Each strip cut on the cell grid near the car park, so its pieces fall into separate cells.
  auto cuts = [](float a, float b) {
    std::vector<float> at{a};
    for (int k = -kCellsEachSide + 1; k < kCellsEachSide; ++k) {
      const float line = static_cast<float>(k) * kCell;
      if (line > a && line < b) at.push_back(line);
    }
    at.push_back(b);
    return at;
  };
  auto strip = [&](float x0, float z0, float x1, float z1, float y) {
    const std::vector<float> xs = cuts(x0, x1), zs = cuts(z0, z1);
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      for (size_t j = 0; j + 1 < zs.size(); ++j) {
        field->Append(*engine::Meshes::Plane(xs[i + 1] - xs[i], zs[j + 1] - zs[j]),
                      Place({(xs[i] + xs[i + 1]) * 0.5f, y, (zs[j] + zs[j + 1]) * 0.5f}));
      }
    }
  };
  strip(-far, -far, west - verge, far, 0.01f);
  strip(east + verge, -far, far, far, 0.01f);
  strip(west - verge, north + verge, east + verge, far, 0.01f);
  strip(west - verge, -far, -entrance - 1.f, south - verge, 0.01f);
  strip(entrance + 1.f, -far, east + verge, south - verge, 0.01f);
  // The texture tiles every 4 m: scale the plane's 0..1 uvs by the vertex positions instead.
  std::vector<glm::vec2> uv;
  uv.reserve(field->vertexCount());
  for (const glm::vec3& v : field->vertices()) uv.emplace_back(v.x / 4.f, v.z / 4.f);
  field->setUv(std::move(uv));
  DrawnInCells(world, root, "Grass", Cells{engine::Meshes::Cells(*field, kCell, kCellsEachSide), {}}, grass, false);
  // A road out of the entrance, so the gate leads somewhere.
  auto road = engine::Material::Create("Mobile/Diffuse", glm::vec4(0.55f, 0.55f, 0.56f, 1.f));
  road->setName("AccessRoad");
  road->setMainTexture(engine::Textures::Asphalt());
  road->setMainTextureScale({2.f, 40.f});
  GameObject* access = Drawn(world, root, "AccessRoad", engine::Meshes::Plane(2.f * entrance + 2.f, far), road, false);
  access->transform()->setPosition({0.f, 0.005f, south - far * 0.5f});

  return parts;
}

}  // namespace game
