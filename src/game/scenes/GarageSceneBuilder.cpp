/*
 * Builds a garage scene in code: a showroom sized to the vehicle class, a podium with its display
 * point, lights, a camera with fixed stations, and the pages with their controllers. Measure runs
 * first, and its Room feeds the geometry, the lights and the camera positions, so a longer rig
 * widens them together. Build then loads the pages before looking them up by name, and last puts
 * the menu, level and garage controllers on one object, where GarageHud finds its neighbours.
 */
#include "game/scenes/GarageSceneBuilder.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"
#include "game/garage/CarLoader.h"
#include "game/garage/CarSelect.h"
#include "game/level/LevelSelect.h"
#include "game/menu/GarageCamera.h"
#include "game/menu/MainMenu.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/GarageHud.h"
#include "game/scenes/GarageSettings.h"
#include "game/scenes/SettingsHud.h"
#include "game/scenes/Showroom.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "game/vehicle/VehicleMeshes.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::World;

// In metres; the podium's parts, the display point and the camera heights all start from it, so
// they move together.
constexpr float kPodiumHeight = 0.32f;

std::shared_ptr<Material> Lit(const glm::vec4& colour) { return Material::Create("Standard", colour); }
std::shared_ptr<Material> Glow(const glm::vec4& colour) { return Material::Create("Unlit", colour); }

// The room's measures, from the largest rig the class shows.
struct Room {
  float halfX, halfZ, height;
  float rigLength, rigHeight;
  float view;       // the camera's distance from the podium at home
  float standLift;  // the vehicle's root above the ground it stands on
};

// Takes the largest value of each measure over the class's vehicles, so length and height may come
// from different ones. The starting values act as minimums and serve alone when the class has no
// entries.
Room Measure(VehicleType type) {
  float length = 4.3f, height = 1.5f, lift = 0.f;
  // The showroom shows cars larger than life.
  const float scale = type == VehicleType::Car ? CarSelect().displayScale : 1.f;
  for (const CatalogueEntry& e : VehicleCatalogue::Get().Entries(type)) {
    const VehicleTuning& t = e.tuning;
    const glm::vec2 span = CarSelect::RigSpan(t);
    float top = t.body.clearance + t.body.size.y;
    if (t.trailer) top = std::max(top, t.trailer->body.clearance + t.trailer->body.size.y);
    length = std::max(length, (span.y - span.x) * scale);
    height = std::max(height, top * scale);
    // How far the wheel hangs below its mount at rest. With a travel of 0.2, a target of 0.5, a
    // radius of 0.35 and a mount at 0.1, the root stands 0.35 + 0.1 - 0.1 = 0.35 above the ground.
    const float restTravel = t.wheel.suspensionDistance * (1.f - t.wheel.targetPosition);
    lift = std::max(lift, (t.wheel.radius + restTravel - t.wheelPositions[0].y) * scale);
  }
  Room r{};
  r.standLift = lift;
  r.rigLength = length;
  r.rigHeight = height;
  // The walls are placed from this distance so that the camera stations stay inside them. At the
  // smallest length, 4.3, the view is 7.585 and the minimums of 12 and 10 hold; a rig of 12 gives
  // a view of 14.9, and so 15.645 and 17.88.
  r.view = length * 0.95f + 3.5f;
  r.halfX = std::max(12.f, r.view * 1.05f);
  r.halfZ = std::max(10.f, r.view * 1.2f);
  // The 4 m above the rig leaves room for the level page's camera, which stands 2.6 m above the
  // rig's height.
  r.height = std::max(6.f, height + 4.f);
  return r;
}

// Floor, walls with panels and a band of the game's orange, the ceiling with its lamp panels
// and the lights under them.
void BuildRoom(World& w, GameObject* room, const Room& r) {
  const float X = r.halfX, Z = r.halfZ, Y = r.height;
  auto floor = Lit({0.55f, 0.57f, 0.62f, 1.f});
  floor->setMainTexture(engine::Textures::Checker(128, 2, glm::vec4(0.42f, 0.44f, 0.5f, 1.f), glm::vec4(0.32f, 0.34f, 0.4f, 1.f)));
  // Half the half-size gives one repeat per 4 m whatever the room measures: a floor 24 m wide
  // repeats 6 times.
  floor->setMainTextureScale({X / 2.f, Z / 2.f});
  SceneKit::Part(w, room, "ShowroomFloor", engine::Meshes::Plane(2.f * X, 2.f * Z, 8), floor, {0.f, 0.f, 0.f});

  auto wall = Lit({0.78f, 0.8f, 0.84f, 1.f});
  auto panel = Lit({0.2f, 0.25f, 0.34f, 1.f});
  auto band = Glow({1.f, 0.56f, 0.1f, 1.f});
  auto skirting = Lit({0.12f, 0.13f, 0.15f, 1.f});
  struct Side {
    const char* name;
    glm::vec3 centre;
    float length;
    bool alongX;
    float inward;  // which way the room lies from the wall
  };
  // Centres lie at floor level on the room's edges; each part adds its own height.
  const Side sides[] = {{"Back", {0.f, 0.f, -Z}, 2.f * X, true, 1.f},
                        {"Front", {0.f, 0.f, Z}, 2.f * X, true, -1.f},
                        {"Left", {-X, 0.f, 0.f}, 2.f * Z, false, 1.f},
                        {"Right", {X, 0.f, 0.f}, 2.f * Z, false, -1.f}};
  for (const Side& s : sides) {
    const std::string n = std::string("ShowroomWall") + s.name;
    const glm::vec3 size = s.alongX ? glm::vec3(s.length, Y, 0.3f) : glm::vec3(0.3f, Y, s.length);
    const glm::vec3 in = s.alongX ? glm::vec3(0.f, 0.f, s.inward) : glm::vec3(s.inward, 0.f, 0.f);
    const glm::vec3 along = s.alongX ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
    SceneKit::Part(w, room, n, engine::Meshes::Box(size), wall, s.centre + glm::vec3(0.f, Y * 0.5f, 0.f));
    // Sizes are written as length, height, thickness for a wall along X; for the side walls this
    // swaps X and Z.
    auto flat = [&](glm::vec3 sz) { return s.alongX ? sz : glm::vec3(sz.z, sz.y, sz.x); };
    // The wall is 0.3 thick, so its inner face lies 0.15 from the centre. An offset of 0.17 makes
    // the skirting, band and panels stand slightly proud of it instead of sinking in.
    SceneKit::Part(w, room, n + "Skirting", engine::Meshes::Box(flat({s.length, 0.25f, 0.06f})), skirting,
         s.centre + in * 0.17f + glm::vec3(0.f, 0.125f, 0.f));
    SceneKit::Part(w, room, n + "Band", engine::Meshes::Box(flat({s.length, 0.12f, 0.04f})), band,
         s.centre + in * 0.17f + glm::vec3(0.f, 1.1f, 0.f));
    // Dark panels between the band and the ceiling, with gaps of wall between them.
    const int panels = std::max(2, static_cast<int>(s.length / 6.f));
    // A wall of 24 m gets 4 panels at a pitch of 6, centred at -9, -3, 3 and 9. Each is 5.2 wide,
    // which leaves 0.8 of wall between neighbours.
    const float pitch = s.length / static_cast<float>(panels);
    for (int i = 0; i < panels; ++i) {
      const float at = -s.length * 0.5f + pitch * (static_cast<float>(i) + 0.5f);
      // Panels run from 1.6 m up to 1 m below the ceiling; the minimum room height of 6 keeps
      // their height positive.
      SceneKit::Part(w, room, n + "Panel" + std::to_string(i), engine::Meshes::Box(flat({pitch - 0.8f, Y - 2.6f, 0.05f})), panel,
           s.centre + in * 0.17f + along * at + glm::vec3(0.f, 1.6f + (Y - 2.6f) * 0.5f, 0.f));
    }
  }

  auto ceiling = Lit({0.16f, 0.17f, 0.2f, 1.f});
  SceneKit::Part(w, room, "ShowroomCeiling", engine::Meshes::Box({2.f * X, 0.3f, 2.f * Z}), ceiling, {0.f, Y + 0.15f, 0.f});
  // Lamp panels in two rows of three, a light under each.
  auto lampGlow = Glow({1.f, 0.97f, 0.9f, 1.f});
  // Runs on across both rows, so the lamps' names stay distinct.
  int n = 0;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col, ++n) {
      // The lamp is 0.08 thick, so this height puts its top against the ceiling's underside at Y.
      const glm::vec3 at{(static_cast<float>(col) - 1.f) * X * 0.55f, Y - 0.04f, (static_cast<float>(row) - 0.5f) * Z * 0.8f};
      GameObject* lamp = SceneKit::Part(w, room, "ShowroomLamp" + std::to_string(n), engine::Meshes::Box({2.4f, 0.08f, 0.8f}),
                              lampGlow, at);
      GameObject* bulb = w.CreateGameObject("ShowroomLampLight" + std::to_string(n));
      bulb->transform()->SetParent(lamp->transform(), false);
      // Local to the lamp: the light hangs 0.6 m below the panel's centre, clear of its box.
      bulb->transform()->setLocalPosition({0.f, -0.6f, 0.f});
      auto* light = bulb->AddComponent<engine::Light>(engine::LightType::Point);
      light->setColor({1.f, 0.95f, 0.86f, 1.f});
      light->setRange(Y * 2.6f);
      light->setIntensity(1.1f);
    }
  }
}

// The podium with its glowing rim and, on it, the turning display point.
GameObject* BuildPodium(World& w, GameObject* room, const Room& r) {
  // A little more than half the longest rig, plus 0.9 m of margin: a length of 4.3 gives 3.265.
  const float radius = r.rigLength * 0.55f + 0.9f;
  SceneKit::Part(w, room, "PodiumBase", engine::Meshes::Cylinder(radius + 0.25f, 0.08f, 64), Lit({0.08f, 0.09f, 0.11f, 1.f}),
       {0.f, 0.04f, 0.f});
  // The rim is 0.04 wider than the podium, so it shows as a ring round the side, its top 0.02
  // below the podium's.
  SceneKit::Part(w, room, "PodiumRim", engine::Meshes::Cylinder(radius + 0.04f, 0.06f, 64), Glow({1.f, 0.62f, 0.18f, 1.f}),
       {0.f, kPodiumHeight - 0.05f, 0.f});
  SceneKit::Part(w, room, "Podium", engine::Meshes::Cylinder(radius, kPodiumHeight, 64), Lit({0.42f, 0.44f, 0.48f, 1.f}),
       {0.f, kPodiumHeight * 0.5f, 0.f});

  // Where the vehicle on show stands: its root over the podium, so its tyres meet the top.
  GameObject* point = w.CreateGameObject("DisplayPoint");
  point->transform()->setPosition({0.f, kPodiumHeight + r.standLift, 0.f});
  point->transform()->setEulerAngles({0.f, 35.f, 0.f});
  // Two spots from the ceiling on the vehicle.
  for (int side = -1; side <= 1; side += 2) {
    GameObject* o = w.CreateGameObject(side < 0 ? "PodiumSpotL" : "PodiumSpotR");
    o->transform()->setPosition({static_cast<float>(side) * r.rigLength * 0.4f, r.height - 0.3f, r.rigLength * 0.3f});
    // Must follow setPosition, since the direction is worked out from where the spot stands.
    o->transform()->LookAt({0.f, 0.5f, 0.f});
    auto* spot = o->AddComponent<engine::Light>(engine::LightType::Spot);
    spot->setColor({1.f, 0.97f, 0.92f, 1.f});
    spot->setIntensity(1.6f);
    spot->setRange(r.height * 3.f);
    spot->setSpotAngle(55.f);
  }
  return point;
}

// Tyre stacks by the walls and a counter: a room that sells vehicles, not an empty box.
void BuildProps(World& w, GameObject* room, const Room& r) {
  auto rubber = Lit({0.1f, 0.1f, 0.11f, 1.f});
  auto tyre = VehicleMeshes::Tyre(0.42f, 0.3f);
  int n = 0;
  for (float x : {-r.halfX + 1.2f, r.halfX - 1.2f}) {
    for (int stack = 0; stack < 2; ++stack) {
      const float z = -r.halfZ + 1.2f + static_cast<float>(stack) * 1.1f;
      for (int i = 0; i < 4; ++i, ++n) {
        // Tyres lie 0.3 thick at steps of 0.31, so the first rests on the floor and the rest sit
        // 0.01 apart: 0.15, 0.46, 0.77, 1.08.
        GameObject* t = SceneKit::Part(w, room, "ShowroomTyre" + std::to_string(n), tyre, rubber,
                             {x, 0.15f + 0.31f * static_cast<float>(i), z});
        // Tips the tyre a quarter turn so that it lies flat in the stack.
        t->transform()->setEulerAngles({0.f, 0.f, 90.f});
      }
    }
  }
  auto desk = Lit({0.85f, 0.86f, 0.88f, 1.f});
  SceneKit::Part(w, room, "ShowroomCounter", engine::Meshes::Box({3.2f, 1.05f, 0.8f}), desk,
       {-r.halfX + 3.f, 0.525f, -r.halfZ * 0.35f});
  SceneKit::Part(w, room, "ShowroomCounterTop", engine::Meshes::Box({3.3f, 0.06f, 0.9f}), Lit({0.2f, 0.25f, 0.34f, 1.f}),
       {-r.halfX + 3.f, 1.08f, -r.halfZ * 0.35f});
}

}  // namespace

// A class with no garage of its own in kKinds gets the car garage.
const GarageKind& GarageSceneBuilder::For(VehicleType type) {
  for (const GarageKind* k : kKinds) {
    if (k->type == type) return *k;
  }
  return kCarGarage;
}

// Needs a kind that outlives the scene, because GarageHud keeps its address and does not copy it.
void GarageSceneBuilder::Build(World& world, const SceneContent& content, const GarageKind& kind) {
  world.time().timeScale = 1.f;  // a level left from its pause page must not freeze the garage
  const Room room = Measure(kind.type);

  GameObject* showroom = world.CreateGameObject("Showroom");
  BuildRoom(world, showroom, room);
  GameObject* point = BuildPodium(world, showroom, room);
  BuildProps(world, showroom, room);

  GameObject* lookAt = world.CreateGameObject("GarageLookAt");
  lookAt->transform()->setPosition({0.f, kPodiumHeight + room.rigHeight * 0.4f, 0.f});
  const float d = room.view;
  // Scales with the rig so the camera looks slightly down on it: a height of 1.5 puts the eye at
  // 2.045 and the look-at point at 0.92.
  const float eye = kPodiumHeight + room.rigHeight * 0.55f + 0.9f;
  // GarageHud sends the camera here by index, so this order must match the station numbers
  // declared for the pages.
  const std::vector<glm::vec3> stations = {
      {d * 0.62f, eye, d * 0.78f},                          // the vehicle, from its front left
      {-d * 0.3f, room.rigHeight + 2.6f, d * 1.0f},         // the level page: high and wide
      {-d * 0.72f, eye, -d * 0.66f},                        // the settings: from behind
  };
  // Starts at the first station, already facing the look-at point, so the opening frame shows the
  // vehicle.
  engine::Camera* cam = SceneKit::MainCamera(world, {stations[0], lookAt->transform()->position(), 50.f, 200.f});
  auto* garageCamera = cam->gameObject()->AddComponent<GarageCamera>();
  garageCamera->target = lookAt;
  garageCamera->camPosition = stations;
  garageCamera->cameraMoveSpeed = 1.25f;
  garageCamera->vehicleType = kind.type;
  // The camera's arrays are indexed by vehicle class; only this garage's slot is filled here, and
  // likewise for its menu below.
  garageCamera->spawnPoints[static_cast<size_t>(kind.type)] = point;

  // A soft light from above the roof lights, without shadows: the room's fill.
  SceneKit::Sun(world, {{62.f, -30.f, 0.f}, glm::vec4(1.f, 0.97f, 0.92f, 1.f), 0.35f})->setShadows(false);
  SceneKit::Sounds(world, {&SoundManager::ClickSound, &SoundManager::quickTrans, &SoundManager::ItemPurchase,
                           &SoundManager::MenuClip});

  const Theme theme = PageBuilder::LoadTheme(content.dataDir);
  // The showroom of the class (its pages, the vehicle on show, rims and paint), the garage's
  // own pages, the settings station and the class's level page.
  for (const char* file : Showroom::kPageFiles) PageBuilder::Load(world, content.dataDir, file, theme);
  Showroom::Build(world, {kind.type, point, kind.level.name, kind.level.name});
  for (const GaragePage& p : kPages) PageBuilder::Load(world, content.dataDir, p.file, theme);
  SettingsHud* settings = GarageSettings::Build(world, content.dataDir, theme);
  PageBuilder::Load(world, content.dataDir, kind.levelPage, theme);
  // Looked up after the page files are loaded; without such a page the utility gets null.
  UiPage* loading = UiPage::Of(world, "LoadingPage");
  GarageSettings::Utility(world, loading ? loading->gameObject() : nullptr);
  if (UiPage* page = UiPage::Of(world, "GaragePage")) garageCamera->menus[static_cast<size_t>(kind.type)] = page->gameObject();

  // The menu, level select and hud share this object because GarageHud reaches the other two
  // through GetComponent.
  GameObject* control = world.CreateGameObject("GarageControl");
  control->AddComponent<MainMenu>();
  auto* levels = control->AddComponent<LevelSelect>();
  levels->vehicleType = kind.type;
  // Also sets how many lock and best-time elements GarageHud looks up on the level page; no
  // layouts means none.
  levels->levelCount = static_cast<int>(content.Layouts(kind.type).size());
  levels->levelScene = kind.level.name;
  control->AddComponent<FocusNavigator>();
  auto* hud = control->AddComponent<GarageHud>();
  hud->kind = &kind;
  hud->camera = garageCamera;
  if (settings) {
    // The settings page keeps this callback, so it holds a Ref and does nothing once the hud is
    // gone.
    engine::Ref<GarageHud> back(hud);
    settings->onBack = [back] {
      if (auto* h = back.get()) h->Close();
    };
  }
}

}  // namespace game
