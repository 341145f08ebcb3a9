/*
 * Turns a level layout into world objects: a root and, under it, the bay with its trigger sensors,
 * the solid obstacles and the parked cars. LevelObjects::Build either fills the root at once or
 * switches it off and leaves the layout, kit and sensor sizes on a DeferredLayout, which runs the
 * same BuildContent when the root first wakes. Most meshes and materials come from the shared
 * LevelKit, whose car bodies are filled in during builds. Positions are local to the parent, with
 * length along z.
 */
#include "game/scenery/Markings.h"
#include "game/scenery/PropMeshes.h"
#include "game/scenes/LevelObjects.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"
#include "game/level/CollisionItem.h"
#include "game/level/CollisionItemCar.h"
#include "game/level/ParkingTrigger.h"
#include "game/level/TriggerFrontBack.h"
#include "game/sounds/AudioClips.h"
#include "game/vehicle/VehicleMeshes.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

namespace {

using engine::GameObject;

// Degrees about the upright y axis: 0 leaves an object's length along +z, 90 turns that end to +x.
glm::quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)); }

GameObject* Child(GameObject& parent, const std::string& name, const glm::vec3& local) {
  GameObject* o = parent.world().CreateGameObject(name, parent.transform());
  o->transform()->setLocalPosition(local);
  return o;
}

void Draw(GameObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
  o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

engine::BoxCollider* Box(GameObject& o, const glm::vec3& size, const glm::vec3& centre, bool trigger) {
  auto* box = o.AddComponent<engine::BoxCollider>();
  box->setSize(size);
  box->setCenter(centre);
  box->setTrigger(trigger);
  return box;
}

const char* TypeName(ObstacleType t) {
  switch (t) {
    case ObstacleType::Cone: return "Cone";
    case ObstacleType::Barrier: return "Barrier";
    case ObstacleType::Wall: return "Wall";
  }
  return "Obstacle";
}

void BuildBay(GameObject& root, const LevelLayout& l, const LevelKit& kit, const BaySensorLayout& sensors,
              BuiltLayout& out) {
  GameObject* bay = Child(root, "Bay", l.bay.position);
  bay->transform()->setLocalRotation(Heading(l.bay.heading));
  bay->setTag("ParkPlace");
  out.target = bay;

  // A 1 by 1 plane stretched to the bay's size in metres, lifted 2 cm so that it does not flicker
  // against ground at the bay's own height.
  GameObject* marking = Child(*bay, "BayMarking", {0.f, 0.02f, 0.f});
  marking->transform()->setLocalScale({l.baySize.x, 1.f, l.baySize.y});
  auto paint = engine::Material::Create("Unlit/Transparent", glm::vec4(1.f));
  paint->setMainTexture(Markings::Bay(128, glm::vec4(1.f)));
  auto* renderer = marking->AddComponent<engine::MeshRenderer>(kit.marking, paint);
  renderer->setCastShadows(false);
  out.marking = renderer;

  const float y = BaySensorLayout::kSensorHeight * 0.5f;
  // The order CornerSensors returns is part of the numbering, as sensor i gets tNum i + 1: 1 and 2
  // lie at the +z end, 3 and 4 at the -z end, the odd ones at -x.
  const auto corners = sensors.CornerSensors(l.baySize);
  for (int i = 0; i < 4; ++i) {
    GameObject* s = Child(*bay, "BaySensor" + std::to_string(i + 1), {corners[i].x, 0.f, corners[i].y});
    Box(*s, BaySensorLayout::kCornerSize, {0.f, 0.8f, 0.f}, true);
    s->AddComponent<ParkingTrigger>()->tNum = i + 1;
  }
  const float depth = sensors.EndSensorDepth(l.baySize);
  // Puts the sensor's outer face flush with the bay's end: a 5 m bay and a 4.3 m vehicle give
  // depth 0.7 and centre 2.15, so it covers z from 1.8 to 2.5.
  const float endZ = l.baySize.y * 0.5f - depth * 0.5f;
  const glm::vec3 endSize{l.baySize.x, BaySensorLayout::kSensorHeight, depth};
  GameObject* front = Child(*bay, "FrontSensor", {0.f, 0.f, endZ});
  Box(*front, endSize, {0.f, y, 0.f}, true);
  front->AddComponent<TriggerFrontBack>()->triggerType = TriggerType::Front;
  GameObject* back = Child(*bay, "BackSensor", {0.f, 0.f, -endZ});
  Box(*back, endSize, {0.f, y, 0.f}, true);
  back->AddComponent<TriggerFrontBack>()->triggerType = TriggerType::Back;
}

// The index counts obstacles of all types together, so a cone, a wall and a cone become "Cone 0",
// "Wall 1" and "Cone 2". The pose is at the obstacle's foot, hence the box raised by half its
// height.
void BuildObstacle(GameObject& root, const LayoutObstacle& o, size_t index, const LevelKit& kit) {
  GameObject* ob = Child(root, std::string(TypeName(o.type)) + " " + std::to_string(index), o.pose.position);
  ob->transform()->setLocalRotation(Heading(o.pose.heading));
  Box(*ob, o.size, {0.f, o.size.y * 0.5f, 0.f}, false);
  ob->AddComponent<CollisionItem>();
  if (o.type == ObstacleType::Cone) {
    GameObject* mesh = Child(*ob, "Mesh", glm::vec3(0.f));
    // The unit cone is scaled on a child of its own, which leaves the collider on the parent at
    // its true size.
    mesh->transform()->setLocalScale({o.size.x, o.size.y, o.size.z});
    Draw(*mesh, kit.cone, kit.cone_);
    return;
  }
  // Walls and barriers are modelled at their own length, so their panels keep their size.
  GameObject* mesh = Child(*ob, "Mesh", glm::vec3(0.f));
  if (o.type == ObstacleType::Wall) {
    Draw(*mesh, PropMeshes::Wall(o.size), kit.wall);
  } else {
    Draw(*mesh, PropMeshes::RoadBarrier(o.size), kit.barrier);
  }
}

void BuildParkedCar(GameObject& root, const LayoutParkedCar& c, size_t index, const LevelKit& kit) {
  GameObject* car = Child(root, "ParkedCar " + std::to_string(index), c.pose.position);
  car->transform()->setLocalRotation(Heading(c.pose.heading));
  // Body box as the player's car has it: from just above the ground to the roof.
  Box(*car, {1.8f, 1.35f, 4.3f}, {0.f, 0.22f + 0.675f, 0.f}, false);
  // Body styles taken in turn, so a row of parked cars is not one car over and over.
  const LevelKit::ParkedCar& look = kit.ParkedCarLook(index);
  GameObject* body = Child(*car, "Body", {0.f, look.lift, 0.f});
  // The mesh is shared by style, but the material is made per car because each has its own colour.
  Draw(*body, look.mesh, engine::Material::Create("Standard", glm::vec4(c.colour, 1.f)));

  auto* item = car->AddComponent<CollisionItemCar>();
  // Half of the 4.3 m length is 2.15, so lamps centred at 2.16 show at the front and rear faces.
  const glm::vec3 lampAt[] = {{-0.72f, 0.8f, 2.16f}, {0.72f, 0.8f, 2.16f}, {-0.72f, 0.8f, -2.16f}, {0.72f, 0.8f, -2.16f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* lamp = Child(*car, "AlarmLight" + std::to_string(i), lampAt[i]);
    auto* light = lamp->AddComponent<engine::Light>(engine::LightType::Point);
    light->setColor({1.f, 0.62f, 0.1f, 1.f});
    light->setRange(5.f);
    light->setIntensity(2.5f);
    light->setEnabled(false);  // the alarm blinks them on
    Draw(*lamp, kit.lamp, kit.lampOff);
    item->AlarmLights.push_back(light);
  }
  auto* alarm = car->AddComponent<engine::AudioSource>();
  alarm->clip = game::AudioClips::Get("parkingAlarm");
  alarm->playOnAwake = false;
}

}  // namespace

// Fills a cache from a const method, which is why parkedCars_ is mutable. The vector is sized once
// and a null mesh marks a style not yet made, so a returned reference stays good through later
// calls on the same kit.
const LevelKit::ParkedCar& LevelKit::ParkedCarLook(size_t index) const {
  const size_t styles = std::size(game::kCarStyles);
  if (parkedCars_.size() != styles) parkedCars_.resize(styles);
  const size_t style = index % styles;
  ParkedCar& look = parkedCars_[style];
  if (!look.mesh) {
    // The parked cars' box (1.8 × 1.45 × 4.3 m) in this style, with its wheels.
    const game::CarShape shape = game::CarShape::Typical({1.8f, 1.45f, 4.3f}, game::kCarStyles[style]);
    // Works on a copy, so the wheels are not appended to the mesh CarBody handed back.
    auto mesh = std::make_shared<engine::Mesh>(*game::VehicleMeshes::CarBody(shape));
    const auto wheel = game::VehicleMeshes::Wheel(shape.wheelRadius, 0.22f, static_cast<int>(style) % 4);
    for (float x : {-0.78f, 0.78f}) {
      for (float z : {shape.frontAxle, shape.rearAxle}) {
        mesh->Append(*wheel, glm::translate(glm::mat4(1.f), {x, shape.wheelCentre, z}));
      }
    }
    mesh->setGpuOnly(true);  // every parked car of this style draws it; none reads it
    // The wheel's lowest point is wheelCentre - wheelRadius in the body's frame; lifting by the
    // opposite amount puts the tyres on the ground.
    look = {std::move(mesh), shape.wheelRadius - shape.wheelCentre};
  }
  return look;
}

LevelKit LevelKit::Make() {
  LevelKit k;
  k.box = engine::Meshes::Box(glm::vec3(1.f));
  k.cone = PropMeshes::UnitCone();
  k.marking = engine::Meshes::Plane(1.f, 1.f);
  k.lamp = engine::Meshes::Box({0.18f, 0.1f, 0.04f});
  // Cones and barriers carry their colours in their meshes.
  k.cone_ = engine::Material::Create("Standard", {1.f, 1.f, 1.f, 1.f});
  k.barrier = engine::Material::Create("Standard", {1.f, 1.f, 1.f, 1.f});
  k.wall = engine::Material::Create("Mobile/Diffuse", {0.75f, 0.74f, 0.72f, 1.f});
  k.wall->setMainTexture(engine::Textures::Concrete());
  k.lampOff = engine::Material::Create("Unlit", {1.f, 0.55f, 0.1f, 1.f});
  return k;
}

std::array<glm::vec2, 4> BaySensorLayout::CornerSensors(glm::vec2 bay) const {
  // A sensor sits where the car's body covers it only while the car keeps within the bay's
  // slack on that side: it is as far in from the car's edge as the bay leaves room.
  const float s = kCornerSize.x * 0.5f;
  const glm::vec2 half = vehicle * 0.5f;
  const glm::vec2 slack = glm::max((bay - vehicle) * 0.5f, glm::vec2(0.f));
  // For a 1.8 by 4.3 vehicle in a 2.4 by 5 bay, slack is 0.3 and 0.35, giving a = 0.75 and c =
  // 1.95. The upper bound keeps a sensor inside the vehicle's outline in a tight bay; the lower
  // one stops it crossing the centre line in a wide one. std::clamp needs its bounds in order, so
  // the vehicle must be at least 0.6 m each way.
  const float a = std::clamp(half.x + s - slack.x, s, half.x - s);
  const float c = std::clamp(half.y + s - slack.y, s, half.y - s);
  return {glm::vec2(-a, c), glm::vec2(a, c), glm::vec2(-a, -c), glm::vec2(a, -c)};
}

// At least 0.4 m however tight the bay, and at most half the bay, so the two end sensors do not
// overlap: a 30 m bay with a 4.3 m vehicle gives 15, not 25.7. The bounds are in order only for
// bays of 0.8 m or longer.
float BaySensorLayout::EndSensorDepth(glm::vec2 bay) const {
  // The car's end colliders then reach the end sensors exactly while its ends are in the bay.
  return std::clamp(bay.y - vehicle.y, 0.4f, bay.y * 0.5f);
}

namespace {
// Renames every descendant but not the object passed in, so the root keeps the name the suffix was
// made from.
void SuffixNames(engine::Transform& t, const std::string& suffix) {
  for (auto* child : t.children()) {
    child->gameObject()->setName(child->gameObject()->name() + suffix);
    SuffixNames(*child, suffix);
  }
}

void BuildContent(GameObject& root, const LevelLayout& l, const LevelKit& kit, const BaySensorLayout& sensors,
                  BuiltLayout& out) {
  BuildBay(root, l, kit, sensors, out);
  for (size_t i = 0; i < l.obstacles.size(); ++i) BuildObstacle(root, l.obstacles[i], i, kit);
  for (size_t i = 0; i < l.parkedCars.size(); ++i) BuildParkedCar(root, l.parkedCars[i], i, kit);
}

// On the root of a layout built switched off: makes its objects when the root first wakes,
// that is when it is first switched on. They wake together once all exist, as in a scene build.
class DeferredLayout : public engine::Component {
 public:
  LevelLayout layout;
  std::shared_ptr<const LevelKit> kit;
  BaySensorLayout sensors;

  void Awake() override {
    GameObject& root = *gameObject();
    {
      engine::World::BuildScope scope(root.world());
      BuiltLayout unused;
      BuildContent(root, layout, *kit, sensors, unused);
      // Done before the scope closes, so the objects already have their final names when they
      // wake.
      SuffixNames(*root.transform(), " (" + root.name() + ")");
    }
    kit.reset();
  }
};
}  // namespace

BuiltLayout LevelObjects::Build(engine::World& world, const LevelLayout& l, std::shared_ptr<const LevelKit> kit,
                                const BaySensorLayout& sensors, bool live) {
  BuiltLayout out;
  out.root = world.CreateGameObject("Level " + std::to_string(l.level));
  if (live) {
    BuildContent(*out.root, l, *kit, sensors, out);
    return out;
  }
  // Switched off before the component is added: on an active root, Awake could run before the
  // fields below are set and find a null kit.
  out.root->SetActive(false);
  auto* deferred = out.root->AddComponent<DeferredLayout>();
  deferred->layout = l;
  deferred->kit = std::move(kit);
  deferred->sensors = sensors;
  return out;
}

}  // namespace game
