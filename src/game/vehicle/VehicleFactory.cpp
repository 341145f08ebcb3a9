/*
 * Turns one vehicle's tuning data into a tree of game objects. Build tags the root, adds its rigid
 * body, then calls the helpers for body, wheels, sound, lights and guide arrow, each hanging
 * children under the root and handing what must be driven later to CarController or CarAudio. A
 * truck's trailer comes last, as a separate root joined by a hinge, because it needs the truck's
 * placed transform and rigid body. Object names and tags are part of the contract: FindPlates
 * looks plates up by path, and the bay's sensors read collider tags. The two templates at the end
 * supply the marks and dust that Build gives each wheel.
 */
#include "game/sounds/AudioClips.h"
#include "game/vehicle/VehicleFactory.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/vehicle/CarAudio.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/EasySuspension.h"
#include "game/vehicle/SkidMarkLifetime.h"
#include "game/vehicle/SkidMarks.h"
#include "game/vehicle/Trailer.h"
#include "game/vehicle/TrailerHitch.h"
#include "game/vehicle/VehicleMeshes.h"

namespace game {

namespace {

using engine::GameObject;

// On the body's own lamps each colour is used for both the glowing lens and the light it casts, so
// the two match.
constexpr glm::vec4 kRed{0.85f, 0.05f, 0.05f, 1.f};
constexpr glm::vec4 kHeadWhite{1.f, 0.96f, 0.85f, 1.f};

// The position is in the parent's space, so callers must add or leave out the body's clearance
// depending on which object they hang the child from. The name matters too where FindPlates
// searches for it.
GameObject* Child(GameObject& parent, const std::string& name, const glm::vec3& localPos = glm::vec3(0.f)) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->transform()->setLocalPosition(localPos);
  return go;
}

// The material pointer is shared, not copied here, so passing one to several objects lets a single
// change reach them all; the brake lamps rely on this. The renderer is returned for further
// settings, as the guide arrow does with its shadows.
engine::MeshRenderer* Draw(GameObject& go, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m) {
  auto* r = go.AddComponent<engine::MeshRenderer>(std::move(mesh));
  r->setSharedMaterial(std::move(m));
  return r;
}

// The centre is relative to the object's own origin. The "Colliders" objects sit at their root's
// origin, so boxes put there need the ground clearance included.
engine::BoxCollider* Box(GameObject& go, const glm::vec3& size, const glm::vec3& center) {
  auto* c = go.AddComponent<engine::BoxCollider>();
  c->setSize(size);
  c->setCenter(center);
  return c;
}

// The values are passed by position, so their order here must match the member order of
// WheelFrictionCurve.
engine::WheelFrictionCurve Curve(const FrictionCurveTuning& f) {
  return {f.extremumSlip, f.extremumValue, f.asymptoteSlip, f.asymptoteValue, f.stiffness};
}

// Wheel centre below the hardpoint when the suspension rests at its target.
float RestTravel(const WheelSetupTuning& w) { return w.suspensionDistance * (1.f - w.targetPosition); }

// `pos` is the suspension's hardpoint, not the wheel's centre at rest; MakeWheelMesh takes the
// same point and lowers the visible wheel itself. Of the spring only the target position is set
// here.
engine::WheelCollider* MakeWheel(GameObject& parent, const std::string& name, const glm::vec3& pos,
                                 const WheelSetupTuning& setup) {
  GameObject* go = Child(parent, name, pos);
  auto* w = go->AddComponent<engine::WheelCollider>();
  w->radius = setup.radius;
  w->mass = setup.mass;
  w->suspensionDistance = setup.suspensionDistance;
  w->suspensionSpring.targetPosition = setup.targetPosition;
  w->forwardFriction = Curve(setup.forwardFriction);
  w->sidewaysFriction = Curve(setup.sidewaysFriction);
  return w;
}

GameObject* MakeWheelMesh(GameObject& parent, const std::string& name, const glm::vec3& pos,
                          const WheelSetupTuning& setup) {
  GameObject* go = Child(parent, name, pos + glm::vec3(0.f, -RestTravel(setup), 0.f));
  Draw(*go, VehicleMeshes::Tyre(setup.radius, setup.width), engine::Material::Create("Standard"));
  // The rim is its own object with its own material, so it can be changed or painted alone.
  GameObject* rim = Child(*go, "Rim");
  // The rim hangs under the tyre's object, so moving or turning that one object carries both.
  // Style 0 is the one with five broad spokes.
  Draw(*rim, VehicleMeshes::Rim(setup.radius, setup.width, 0), engine::Material::Create("Standard"));
  return go;
}

// Picks the mesh by name, and any name not matched is drawn as a car. Only the cab and trailer
// branches use `size`; the bus and car take their size and wheel openings from the tuning through
// CarShape::Of.
std::shared_ptr<engine::Mesh> BodyMesh(const VehicleTuning& tuning, const BodyTuning& body, const glm::vec3& size,
                                       float cabZ = 0.f) {
  if (body.mesh == "BusBody") return VehicleMeshes::BusBody(CarShape::Of(tuning));
  if (body.mesh == "TruckCab") {
    // Cab shifts the front axle into the cab's own space: an axle at z 2.5 with the cab centred at
    // 2.2 lies at 0.3. The size it carries is still the whole truck's, so it is replaced by the
    // cab's below.
    CarShape cab = CarShape::Cab(tuning, cabZ);
    cab.size = size;
    return VehicleMeshes::TruckCab(cab);
  }
  if (body.mesh == "TrailerBody") return VehicleMeshes::TrailerBody(size);
  CarShape car = CarShape::Of(tuning);
  car.plates = false;  // MakePlates adds them as their own objects
  return VehicleMeshes::CarBody(car);
}

// The number plates as objects of their own under the body ("PlateFront", "PlateBack"), each
// a plain plate whose material can take a picture without touching the paint. `offsetZ`
// moves them along the body (a truck's cab sits ahead of the body's centre).
PlateObjects MakePlates(GameObject& shell, const CarPlates& at, bool front, bool back, float offsetZ = 0.f) {
  auto mesh = VehicleMeshes::Plate(at.size);
  auto plain = engine::Material::Create("Standard", glm::vec4(0.92f, 0.92f, 0.9f, 1.f));
  // A hair off the bumper's face, so the two do not fight for the same depth.
  constexpr float kProud = 0.006f;
  PlateObjects out;
  // An end that is not asked for stays nullptr in the result. The gap is added at the front and
  // subtracted at the back, so it points outward at both.
  if (front) {
    out.front = Child(shell, "PlateFront", {0.f, at.frontY, offsetZ + at.frontZ + kProud});
    Draw(*out.front, mesh, plain);
  }
  if (back) {
    out.back = Child(shell, "PlateBack", {0.f, at.backY, offsetZ + at.backZ - kProud});
    // The plate mesh faces +Z, so the back one is turned half round about the vertical to face the
    // rear.
    out.back->transform()->setLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.f, 1.f, 0.f)));
    Draw(*out.back, mesh, plain);
  }
  return out;
}

// Makes a new material on every call. Lamps that must change together have to share one result
// instead of calling this once each.
std::shared_ptr<engine::Material> Emissive(const glm::vec4& colour, float intensity) {
  auto m = engine::Material::Create("Standard", colour);
  m->SetColor("_EmissionColor", colour);
  m->SetFloat("_Intensity", intensity);
  return m;
}

// Body mesh and colliders. A truck's cab takes the front of its length; a frame runs behind it
// to the rear axle, where the trailer rides. Returns the paint, this copy's own material.
std::shared_ptr<engine::Material> MakeBody(GameObject& root, const VehicleTuning& tuning) {
  const BodyTuning& b = tuning.body;
  auto paint = engine::Material::Create("Standard", glm::vec4(b.colour, 1.f));
  // The shell is raised by the clearance, so meshes under it are modelled from y = 0 at the body's
  // bottom. "Colliders" stays at the root's origin and its boxes add the clearance themselves.
  GameObject* shell = Child(root, "Body", {0.f, b.clearance, 0.f});
  GameObject* colliders = Child(root, "Colliders");
  // Bay sensors and obstacles read the tag of the collider that touches them.
  colliders->setTag(root.tag());
  // Colliders start a little above the mesh bottom so kerbs and slopes do not catch the sills.
  const float lift = 0.1f;
  if (b.mesh == "TruckCab") {
    // The cab is 45% of the length, capped at 2.6. A 7 long truck gets 2.6 (45% would be 3.15) and
    // a 5 long one 2.25. For the 7 long truck cabZ is 3.5 - 1.3 = 2.2, which puts the cab's face
    // exactly at the front end.
    const float cabLength = std::min(2.6f, b.size.z * 0.45f);
    const float cabZ = b.size.z * 0.5f - cabLength * 0.5f;
    GameObject* cab = Child(*shell, "Cab", {0.f, 0.f, cabZ});
    Draw(*cab, BodyMesh(tuning, b, {b.size.x, b.size.y, cabLength}, cabZ), paint);
    // The back plate is the trailer's when there is one.
    MakePlates(*shell, VehicleMeshes::HeavyPlates(b.mesh, {b.size.x, b.size.y, cabLength}), true, !tuning.trailer, cabZ);
    const float frameLength = b.size.z - cabLength;
    const glm::vec3 frameSize{b.size.x * 0.45f, 0.35f, frameLength};
    // Centred so that it starts at the cab's back wall and ends at the truck's tail. In the 7 long
    // truck the frame is 4.4 long with its centre at 2.2 - 1.3 - 2.2 = -1.3, so it spans 0.9 to
    // -3.5.
    GameObject* frame = Child(*shell, "Frame", {0.f, 0.15f, cabZ - cabLength * 0.5f - frameLength * 0.5f});
    Draw(*frame, engine::Meshes::Box(frameSize),
         engine::Material::Create("Standard", glm::vec4(0.12f, 0.12f, 0.13f, 1.f)));
    // Only the bottom is raised; the top still meets the roof. With a height of 3 and a clearance
    // of 0.5 the box is 2.9 tall, centred at 2.05, and spans 0.6 to 3.5.
    Box(*colliders, {b.size.x, b.size.y - lift, cabLength},
        {0.f, b.clearance + lift + (b.size.y - lift) * 0.5f, cabZ});
    // The frame's position is relative to the raised shell, so the clearance is added to bring it
    // into the space of "Colliders".
    Box(*colliders, frameSize, frame->transform()->localPosition() + glm::vec3(0.f, b.clearance, 0.f));
  } else {
    Draw(*shell, BodyMesh(tuning, b, b.size), paint);
    if (b.mesh == "CarBody") {
      // BodyMesh drew the car with its modelled plates switched off, so these are the only ones.
      // Their place comes from the same CarShape and so follows the style's bumpers.
      MakePlates(*shell, VehicleMeshes::Plates(CarShape::Of(tuning)), true, true);
    } else {
      MakePlates(*shell, VehicleMeshes::HeavyPlates(b.mesh, b.size), true, true);
    }
    Box(*colliders, {b.size.x, b.size.y - lift, b.size.z}, {0.f, b.clearance + lift + (b.size.y - lift) * 0.5f, 0.f});
  }
  // End colliders the bay's end sensors look for.
  const float endY = b.clearance + b.size.y * 0.3f;
  const glm::vec3 endSize{b.size.x * 0.8f, 0.5f, 0.2f};
  // The box is 0.2 deep and its centre 0.1 inside the end, so its outer face is flush with the
  // body: on a 4 long car it spans z 1.8 to 2.0.
  GameObject* front = Child(root, "Front", {0.f, endY, b.size.z * 0.5f - 0.1f});
  front->setTag("Front");
  Box(*front, endSize, glm::vec3(0.f));
  // A truck's back is its trailer's tail (see MakeTrailer).
  if (tuning.trailer) return paint;
  GameObject* back = Child(root, "Back", {0.f, endY, -b.size.z * 0.5f + 0.1f});
  back->setTag("Back");
  Box(*back, endSize, glm::vec3(0.f));
  return paint;
}

// Needs the CarController to exist already, since it stores the lamps' handles there.
void MakeLights(GameObject& root, const VehicleTuning& tuning, CarController& car) {
  const BodyTuning& b = tuning.body;
  const float halfL = b.size.z * 0.5f;
  // Bodies other than "CarBody" carry both head and tail lamps at a fifth of their height. A car's
  // profile sets its lamp heights separately for nose and tail, so these defaults are replaced
  // below.
  float headY = b.clearance + b.size.y * 0.2f, tailY = headY;
  float lampX = b.size.x * 0.36f;
  if (b.mesh == "CarBody") {
    // Over the lamps the body is modelled with.
    const CarLamps lamps = VehicleMeshes::Lamps(CarShape::Of(tuning));
    headY = b.clearance + lamps.headY;
    tailY = b.clearance + lamps.tailY;
    lampX = lamps.x;
  }

  GameObject* night = Child(root, "NightLights");
  auto headLens = Emissive(kHeadWhite, 1.f);
  for (int side = -1; side <= 1; side += 2) {
    const std::string suffix = side < 0 ? "L" : "R";
    GameObject* lamp = Child(*night, "HeadLight" + suffix, {lampX * static_cast<float>(side), headY, halfL + 0.02f});
    auto* spot = lamp->AddComponent<engine::Light>(engine::LightType::Spot);
    spot->setColor(kHeadWhite);
    spot->setIntensity(2.f);
    spot->setRange(30.f);
    spot->setSpotAngle(60.f);
    Draw(*lamp, engine::Meshes::Box({0.28f, 0.12f, 0.03f}), headLens);
  }
  // The controller gets the parent of both head lamps, so one object stands for the lenses and
  // beams of both sides.
  car.nightLights = night;

  GameObject* rear = Child(root, "BackLights");
  // One material serves both brake lenses, and the controller keeps it, so a change to its glow
  // shows on the two at once.
  car.carBackLightMaterial = Emissive(kRed, 0.1f);
  for (int side = -1; side <= 1; side += 2) {
    const std::string suffix = side < 0 ? "L" : "R";
    GameObject* lamp = Child(*rear, "BrakeLight" + suffix, {lampX * static_cast<float>(side), tailY, -halfL - 0.02f});
    auto* light = lamp->AddComponent<engine::Light>(engine::LightType::Point);
    light->setColor(kRed);
    light->setIntensity(0.f);  // the brake pedal lights it
    light->setRange(4.f);
    Draw(*lamp, engine::Meshes::Box({0.3f, 0.14f, 0.03f}), car.carBackLightMaterial);
    car.backLights.push_back(light);
  }
}

// The engine sound is handed over as a clip, while the crash and the alarm each get a source on a
// child of their own, so their clip and loop settings stay independent. Neither source is set to
// play on awake; only the alarm loops.
void MakeAudio(GameObject& root, CarAudio& audio) {
  audio.EngineSound = game::AudioClips::Get("engine");
  GameObject* crash = Child(root, "CrashSound");
  auto* crashSource = crash->AddComponent<engine::AudioSource>();
  crashSource->clip = game::AudioClips::Get("crash");
  crashSource->playOnAwake = false;
  audio.crashSound = crashSource;
  GameObject* alarm = Child(root, "ReverseAlarm");
  auto* alarmSource = alarm->AddComponent<engine::AudioSource>();
  alarmSource->clip = game::AudioClips::Get("reverseAlarm");
  alarmSource->loop = true;
  alarmSource->playOnAwake = false;
  audio.reverseAlarm = alarmSource;
}

// The guide's arrow: flat, pointing along +Z, seen from above and below.
std::shared_ptr<engine::Mesh> GuideArrowMesh() {
  engine::MeshBuilder b;
  const glm::vec4 fill{1.f, 1.f, 1.f, 1.f};
  auto at = [](float across, float along) { return glm::vec3(across, 0.f, along); };
  // Draws the same outline twice, once with its normal up and once down, so the flat arrow has a
  // face for each side. The head runs from z 1.1 to 0.2 and the shaft on to -0.9.
  for (float side : {1.f, -1.f}) {
    const glm::vec3 normal{0.f, side, 0.f};
    b.Triangle(at(0.f, 1.1f), at(-0.6f, 0.2f), at(0.6f, 0.2f), normal, fill);
    b.Quad(at(-0.22f, 0.2f), at(0.22f, 0.2f), at(0.22f, -0.9f), at(-0.22f, -0.9f), normal, fill);
  }
  return b.Build("GuideArrow");
}

GameObject* MakeHelper(GameObject& root, const VehicleTuning& tuning) {
  const BodyTuning& b = tuning.body;
  const float lift = b.clearance + b.size.y + 1.2f;
  GameObject* helper = Child(root, "Helper", {0.f, lift, 0.f});
  helper->setTag("Helper");
  // The helper turns about the vertical to face the bay; its arrow lies on the ground a car
  // length out that way, where the view from behind and above reads which way it points.
  GameObject* arrow = Child(*helper, "GuideArrow", {0.f, 0.07f - lift, b.size.z * 0.5f + 2.2f});
  arrow->transform()->setLocalScale(glm::vec3(1.4f));
  Draw(*arrow, GuideArrowMesh(), engine::Material::Create("Unlit", glm::vec4(1.f, 0.85f, 0.1f, 1.f)))->setCastShadows(false);
  return helper;
}

// Call only when the tuning has a trailer, as the optional is read without a check, and only after
// the truck is placed and has its rigid body, which the hinge connects to.
GameObject* MakeTrailer(GameObject& truck, const VehicleTuning& tuning) {
  const TrailerTuning& t = *tuning.trailer;
  engine::World& world = truck.world();
  GameObject* root = world.CreateGameObject("Trailer");
  root->setTag("Trailer");
  // Placed so that its hitch meets the truck's, both pointing the same way.
  const glm::quat rot = truck.transform()->rotation();
  const glm::vec3 hitch = truck.transform()->TransformPoint(t.hitchOnTruck);
  // Works back from the shared hitch point to the trailer's origin. With no rotation, a truck
  // hitch at (0, 1, -3) and a trailer hitch at (0, 1, 4) put the trailer's root at (0, 0, -7).
  root->transform()->SetPositionAndRotation(hitch - rot * t.hitchOnTrailer, rot);

  auto* body = root->AddComponent<engine::RigidBody>();
  body->setMass(t.mass);
  // The mass is the trailer's own, but both drags, and the suspension settings further down, are
  // the truck's.
  body->setDrag(tuning.drag);
  body->setAngularDrag(tuning.angularDrag);
  body->setInterpolate(true);

  GameObject* shell = Child(*root, "Body", {0.f, t.body.clearance, 0.f});
  Draw(*shell, BodyMesh(tuning, t.body, t.body.size), engine::Material::Create("Standard", glm::vec4(t.body.colour, 1.f)));
  MakePlates(*shell, VehicleMeshes::HeavyPlates(t.body.mesh, t.body.size), false, true);
  GameObject* colliders = Child(*root, "Colliders");
  colliders->setTag(root->tag());
  // Unlike the truck's, this box covers the full height, with nothing taken off the bottom.
  Box(*colliders, t.body.size, {0.f, t.body.clearance + t.body.size.y * 0.5f, 0.f});

  // The rig's back collider, which the bay's back sensor looks for: the underrun bar across
  // the tail, low enough to reach the sensors under a trailer's high floor.
  constexpr float kBarHeight = 0.75f;
  const glm::vec3 barSize{t.body.size.x * 0.8f, 0.5f, 0.2f};
  GameObject* back = Child(*root, "Back", {0.f, kBarHeight, -t.body.size.z * 0.5f + 0.1f});
  back->setTag("Back");
  Box(*back, barSize, glm::vec3(0.f));
  // The drawn bar is much slimmer than its collider, which is 0.5 tall and reaches from 0.5 to 1.0
  // above the trailer's origin.
  Draw(*back, engine::Meshes::Box({barSize.x, 0.15f, 0.12f}),
       engine::Material::Create("Standard", glm::vec4(0.12f, 0.12f, 0.13f, 1.f)));

  auto* trailer = root->AddComponent<Trailer>();
  trailer->centerOfMass = t.centerOfMass;
  GameObject* wheels = Child(*root, "WheelColliders");
  GameObject* meshes = Child(*root, "WheelMeshes");
  for (size_t i = 0; i < t.wheelPositions.size(); ++i) {
    const std::string n = std::to_string(i);
    // Colliders and visible wheels are added in step, so the same index in both lists means the
    // same wheel. The trailer may have any number of them.
    trailer->Wheel_Colliders.push_back(MakeWheel(*wheels, "Wheel" + n, t.wheelPositions[i], t.wheel));
    trailer->Wheel_Transforms.push_back(MakeWheelMesh(*meshes, "WheelMesh" + n, t.wheelPositions[i], t.wheel));
  }
  auto* suspension = root->AddComponent<EasySuspension>();
  suspension->naturalFrequency = tuning.suspension.naturalFrequency;
  suspension->dampingRatio = tuning.suspension.dampingRatio;
  suspension->forceShift = tuning.suspension.forceShift;

  // Tail lamps, lit dimly like the truck's own.
  for (int side = -1; side <= 1; side += 2) {
    GameObject* lamp = Child(*root, side < 0 ? "TailLightL" : "TailLightR",
                             {t.body.size.x * 0.38f * static_cast<float>(side), t.body.clearance + 0.3f,
                              -t.body.size.z * 0.5f - 0.02f});
    // Each tail lamp has a material of its own, separate from the one the truck's controller
    // holds.
    Draw(*lamp, engine::Meshes::Box({0.3f, 0.14f, 0.03f}), Emissive(kRed, 0.1f));
  }

  // The trailer was lined up with the truck above, so the anchor already lies on the truck's hitch
  // when the joint is made. The axis is vertical, and the swing is limited to the same angle
  // either way.
  auto* hinge = root->AddComponent<engine::HingeJoint>();
  hinge->setConnectedBody(truck.GetComponent<engine::RigidBody>());
  hinge->setAnchor(t.hitchOnTrailer);
  hinge->setAxis({0.f, 1.f, 0.f});
  hinge->setUseLimits(true);
  hinge->setLimits({-t.jointLimit, t.jointLimit});
  return root;
}

}  // namespace

// The order matters. The tag must be set before MakeBody copies it to the colliders, the
// controller must exist before the wheels, lights and helper are stored in it, and the trailer
// needs the rigid body. The scope lasts until Build returns, so the trailer is made inside it too.
BuiltVehicle VehicleFactory::Build(GameObject& root, const VehicleTuning& tuning) {
  engine::World::BuildScope scope(root.world());
  root.setTag("Player");
  // A name the caller has already given is kept.
  if (root.name().empty()) root.setName(tuning.name);

  auto* body = root.AddComponent<engine::RigidBody>();
  body->setMass(tuning.mass);
  body->setDrag(tuning.drag);
  body->setAngularDrag(tuning.angularDrag);
  body->setInterpolate(true);
  auto paint = MakeBody(root, tuning);

  GameObject* com = Child(root, "CentreOfMass", tuning.centreOfMass);

  auto* car = root.AddComponent<CarController>();
  car->m_CarDriveType = tuning.driveType;
  car->CentreOfMass = com;
  car->MaxSteerInput = tuning.maxSteerInput;
  car->m_SteerHelper = tuning.steerHelper;
  car->EngineTorque = tuning.engineTorque;
  car->ReverseTorque = tuning.reverseTorque;
  car->m_Downforce = tuning.downforce;
  car->m_SlipLimit = tuning.slipLimit;
  car->m_BrakeTorque = tuning.brakeTorque;
  car->gearRatio = tuning.gearRatio;

  GameObject* wheels = Child(root, "WheelColliders");
  GameObject* meshes = Child(root, "WheelMeshes");
  // The order must match the tuning's wheel positions: CarShape::Of takes 0 and 1 as the front
  // axle and 2 and 3 as the rear when it cuts the wheel openings.
  static const char* kNames[CarController::kWheels] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
  auto skidTemplate = SkidMarkTemplate();
  auto dustTemplate = RoadDustTemplate();
  for (int i = 0; i < CarController::kWheels; ++i) {
    const glm::vec3 pos = tuning.wheelPositions[static_cast<size_t>(i)];
    auto* wheel = MakeWheel(*wheels, std::string("Wheel") + kNames[i], pos, tuning.wheel);
    car->Wheel_Colliders[static_cast<size_t>(i)] = wheel;
    car->Wheel_Transforms[static_cast<size_t>(i)] =
        MakeWheelMesh(*meshes, std::string("WheelMesh") + kNames[i], pos, tuning.wheel);
    // Marks are laid where the tyre meets the ground at rest.
    GameObject* point =
        Child(*wheel->gameObject(), "SkidPoint", {0.f, -(RestTravel(tuning.wheel) + tuning.wheel.radius) + 0.02f, 0.f});
    auto* skids = point->AddComponent<SkidMarks>();
    skids->CorrespondingCollider = wheel;
    skids->skidMark = skidTemplate;
    skids->roadFX = dustTemplate;
  }

  auto* suspension = root.AddComponent<EasySuspension>();
  suspension->naturalFrequency = tuning.suspension.naturalFrequency;
  suspension->dampingRatio = tuning.suspension.dampingRatio;
  suspension->forceShift = tuning.suspension.forceShift;

  auto* audio = root.AddComponent<CarAudio>();
  MakeAudio(root, *audio);
  MakeLights(root, tuning, *car);
  car->helper = MakeHelper(root, tuning);

  BuiltVehicle out;
  out.body = &root;
  out.paint = std::move(paint);
  if (tuning.trailer) {
    out.trailer = MakeTrailer(root, tuning);
    // The trailer is not a child of the truck, so this component is the link from one to the
    // other; FindPlates follows it to reach the back plate.
    root.AddComponent<TrailerHitch>()->trailer = out.trailer;
  }
  return out;
}

// Uses the car profile whatever mesh the tuning names. Nothing checks for plates already there, so
// a second call adds a second pair.
PlateObjects VehicleFactory::AddCarPlates(GameObject& body, const VehicleTuning& tuning) {
  return MakePlates(body, VehicleMeshes::Plates(CarShape::Of(tuning)), true, true);
}

// The paths repeat the names given in MakeBody, MakePlates and MakeTrailer; renaming an object
// there makes the lookup give nullptr. The trailer is tried only if the vehicle has no back plate
// of its own.
PlateObjects VehicleFactory::FindPlates(GameObject& root) {
  auto find = [](GameObject& r, const char* path) -> GameObject* {
    auto* t = r.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  PlateObjects out{find(root, "Body/PlateFront"), find(root, "Body/PlateBack")};
  if (!out.back) {
    if (auto* hitch = root.GetComponent<TrailerHitch>(); hitch && hitch->trailer.get())
      out.back = find(*hitch->trailer.get(), "Body/PlateBack");
  }
  return out;
}

engine::Prefab VehicleFactory::MakePrefab(const VehicleTuning& tuning) {
  // The tuning is captured by copy, so the prefab does not depend on the caller's object staying
  // alive. Build's result is dropped here, so a spawner has to reach the trailer through the
  // TrailerHitch.
  return engine::Prefab(tuning.name, [tuning](GameObject& root) { Build(root, tuning); });
}

engine::Prefab VehicleFactory::SkidMarkTemplate() {
  return engine::Prefab("skid", [](GameObject& root) {
    auto* trail = root.AddComponent<engine::TrailRenderer>();
    trail->setTime(0.f);  // the mark stays until its object is removed
    trail->setWidth(0.22f);
    trail->setAlignment(engine::TrailAlignment::Local);
    trail->setMinVertexDistance(0.1f);
    // Start and end share one colour and opacity, so a mark looks the same along its whole length.
    trail->setStartColor({0.05f, 0.05f, 0.05f, 0.6f});
    trail->setEndColor({0.05f, 0.05f, 0.05f, 0.6f});
    trail->setCastShadows(false);
    trail->setSharedMaterial(engine::Material::Create("Unlit/Transparent", glm::vec4(0.05f, 0.05f, 0.05f, 0.6f)));
    root.AddComponent<SkidMarkLifetime>()->lifetime = 30.f;
  });
}

engine::Prefab VehicleFactory::RoadDustTemplate() {
  return engine::Prefab("RoadDust", [](GameObject& root) {
    auto* dust = root.AddComponent<engine::ParticleSystem>();
    dust->setLoop(false);
    // At 25 a second for 1.5 s a puff makes about 37 particles, under the cap of 60. The last
    // fades by 1.5 + 1.2 = 2.7 s, within the 4 s lifetime set below; a longer duration or particle
    // life should keep that margin.
    dust->setDuration(1.5f);
    dust->setEmissionRate(25.f);
    dust->setStartLifetime(1.2f);
    dust->setStartSize(0.4f);
    dust->setEndSizeFactor(2.5f);
    dust->setStartSpeed(0.6f);
    dust->setConeAngle(40.f);
    dust->setStartColor({0.6f, 0.58f, 0.55f, 0.35f});
    dust->setMaxParticles(60);
    dust->setSharedMaterial(engine::Material::Create("Particles/Alpha Blended", glm::vec4(1.f)));
    root.AddComponent<SkidMarkLifetime>()->lifetime = 4.f;
  });
}

}  // namespace game
