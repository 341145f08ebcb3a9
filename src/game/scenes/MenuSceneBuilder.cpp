#include "game/scenes/MenuSceneBuilder.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Textures.h"
#include "engine/tween/Animator.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuControl.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/ControlsMenu.h"
#include "game/scenes/MenuHud.h"
#include "game/scenes/SceneContent.h"
#include "game/scenes/SceneKit.h"
#include "game/scenery/Turntable.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageBuilder.h"
#include "game/garage/PlateLoader.h"
#include "game/garage/PlatePicker.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "game/vehicle/VehicleFactory.h"
#include "game/vehicle/VehicleMeshes.h"

namespace game {

namespace {

using engine::GameObject;
constexpr auto Part = SceneKit::Part;
using engine::Material;
using engine::World;

// The turntable's centre, its top (where a shown car's wheels stand) and the camera's aim.
constexpr glm::vec3 kTurntable{0.f, 0.f, 0.f};
constexpr float kTurntableTop = 0.3f;
constexpr glm::vec3 kCameraAt{5.2f, 2.5f, 7.4f};
constexpr glm::vec3 kCameraAim{0.f, 0.75f, 0.f};
// A carousel car waits this far below the turntable top until a visit raises it into view.
constexpr float kShowRaise = 0.5f;

// A car to look at: its body, plates (with the player's plate picture) and wheels as the level
// draws them, no physics. The root stands on y = 0 under its wheels.
GameObject* DisplayCar(World& w, GameObject* parent, const std::string& name, const VehicleTuning& t) {
  GameObject* root = w.CreateGameObject(name);
  root->transform()->SetParent(parent->transform(), false);
  const float restTravel = t.wheel.suspensionDistance * (1.f - t.wheel.targetPosition);
  const float lift = t.wheel.radius + restTravel - t.wheelPositions[0].y;
  auto paint = Material::Create("Standard", glm::vec4(t.body.colour, 1.f));
  CarShape shape = CarShape::Of(t);
  shape.plates = false;  // its own plate objects, which take the player's plate picture
  GameObject* body = Part(w, root, name + " Body", VehicleMeshes::CarBody(shape), paint, {0.f, lift + t.body.clearance, 0.f});
  const PlateObjects plates = VehicleFactory::AddCarPlates(*body, t);
  PlateLoader::Fit(*root, plates.front, plates.back);
  auto tyre = Material::Create("Standard");
  for (size_t i = 0; i < t.wheelPositions.size(); ++i) {
    const glm::vec3 at = t.wheelPositions[i] + glm::vec3(0.f, lift - restTravel, 0.f);
    Part(w, root, name + " Wheel" + std::to_string(i), VehicleMeshes::Wheel(t.wheel.radius, t.wheel.width), tyre, at);
  }
  return root;
}

GameObject* BuildGarage(World& w) {
  GameObject* garage = w.CreateGameObject("Garage");
  auto floor = Material::Create("Standard", glm::vec4(0.36f, 0.38f, 0.42f, 1.f));
  floor->setMainTexture(engine::Textures::Concrete(128));
  floor->setMainTextureScale({8.f, 8.f});
  Part(w, garage, "GarageFloor", engine::Meshes::Plane(60.f, 60.f, 8), floor, {0.f, 0.f, 0.f});
  auto wall = Material::Create("Standard", glm::vec4(0.16f, 0.2f, 0.28f, 1.f));
  Part(w, garage, "GarageBackWall", engine::Meshes::Box({90.f, 14.f, 0.4f}), wall, {20.f, 7.f, -9.f});
  Part(w, garage, "GarageSideWall", engine::Meshes::Box({0.4f, 14.f, 60.f}), wall, {-14.f, 7.f, 20.f});
  // A band of the game's orange round the walls at eye height.
  auto stripe = Material::Create("Unlit", glm::vec4(1.f, 0.56f, 0.1f, 1.f));
  Part(w, garage, "GarageStripe", engine::Meshes::Box({90.f, 0.25f, 0.05f}), stripe, {20.f, 2.2f, -8.77f});
  Part(w, garage, "GarageSideStripe", engine::Meshes::Box({0.05f, 0.25f, 60.f}), stripe, {-13.77f, 2.2f, 20.f});
  auto plinth = Material::Create("Standard", glm::vec4(0.1f, 0.11f, 0.13f, 1.f));
  Part(w, garage, "TurntableBase", engine::Meshes::Cylinder(3.6f, 0.16f, 48), plinth, kTurntable + glm::vec3(0.f, 0.08f, 0.f));
  auto top = Material::Create("Standard", glm::vec4(0.7f, 0.72f, 0.76f, 1.f));
  GameObject* table =
      Part(w, garage, "Turntable", engine::Meshes::Cylinder(3.2f, 0.14f, 48), top, kTurntable + glm::vec3(0.f, 0.23f, 0.f));
  table->AddComponent<Turntable>();

  GameObject* lamp = w.CreateGameObject("GarageLamp");
  lamp->transform()->SetParent(garage->transform(), false);
  lamp->transform()->setLocalPosition({1.5f, 6.f, 3.f});
  auto* light = lamp->AddComponent<engine::Light>(engine::LightType::Point);
  light->setRange(16.f);
  light->setIntensity(1.2f);
  return garage;
}

// The camera on a rig the menu animator moves: "StartCamera" closer to the turntable for the
// carousel, "Unlock" up and back to show the whole set; otherwise the rig rests.
engine::Animator* CameraRig(World& w) {
  GameObject* rig = w.CreateGameObject("MenuCameraRig");
  engine::Camera* cam = SceneKit::MainCamera(w, {kCameraAt, kCameraAim, 50.f, 200.f});
  cam->transform()->SetParent(rig->transform(), true);
  auto* anim = rig->AddComponent<engine::Animator>();
  anim->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  const glm::vec3 back = kCameraAt - kCameraAim;
  auto state = [](const char* name, glm::vec3 to) {
    engine::AnimationState s;
    s.name = name;
    engine::AnimationTrack track;
    track.keys = {{0.f, glm::vec4(to, 0.f)}};
    s.tracks.push_back(track);
    return s;
  };
  anim->AddState(state("Rest", glm::vec3(0.f)));
  anim->AddState(state("StartCamera", -0.28f * back + glm::vec3(0.f, -0.4f, 0.f)));
  anim->AddState(state("Unlock", 0.3f * back + glm::vec3(0.f, 1.5f, 0.f)));
  anim->AddTransition({"Unlock", true, "Unlock", 0.6f, ""});
  anim->AddTransition({"StartCamera", true, "StartCamera", 0.6f, "Rest"});
  anim->AddTransition({"StartCamera", false, "Rest", 0.6f, "StartCamera"});
  anim->AddTransition({"Unlock", false, "Rest", 0.6f, "Unlock"});
  return anim;
}

engine::ParticleSystem* UnlockEffect(World& w, GameObject* parent) {
  GameObject* o = w.CreateGameObject("CarUnlockEffect");
  o->transform()->SetParent(parent->transform(), false);
  o->transform()->setLocalPosition(kTurntable + glm::vec3(0.f, kTurntableTop + 0.2f, 0.f));
  o->transform()->setEulerAngles({-90.f, 0.f, 0.f});
  auto* fx = o->AddComponent<engine::ParticleSystem>();
  fx->setPlayOnAwake(false);
  fx->setLoop(false);
  fx->setDuration(0.6f);
  fx->setEmissionRate(160.f);
  fx->setStartLifetime(1.1f);
  fx->setStartSize(0.22f);
  fx->setEndSizeFactor(0.2f);
  fx->setStartColor({1.f, 0.8f, 0.2f, 1.f});
  return fx;
}

}  // namespace

void MenuSceneBuilder::Build(World& world, const SceneContent& content) {
  world.time().timeScale = 1.f;  // a level left from its pause page must not freeze the menu

  engine::Animator* anim = CameraRig(world);
  SceneKit::Sun(world, {{48.f, -35.f, 0.f}, glm::vec4(1.f, 0.96f, 0.9f, 1.f), 1.f});
  SceneKit::Sounds(world, {&SoundManager::ClickSound, &SoundManager::ItemPurchase, &SoundManager::quickTrans,
                           &SoundManager::CarUnlock, &SoundManager::MenuClip});

  GameObject* garage = BuildGarage(world);
  GameObject* table = world.Find("Turntable");

  GameObject* menuObject = world.CreateGameObject("MenuControl");
  auto* menu = menuObject->AddComponent<MenuControl>();
  menu->garage = garage;
  menu->anim = anim;
  menu->carUnlockEffect = UnlockEffect(world, garage);

  // Carousel index c shows the catalogue's car c - 1, with its price and the level it needs;
  // index 0 is not a car.
  const VehicleCatalogue& catalogue = VehicleCatalogue::Get();
  menu->Cars.assign(MenuControl::kCarCount + 1, {});
  menu->Prices.assign(MenuControl::kCarCount + 1, 0);
  menu->LevelRequired.assign(MenuControl::kCarCount + 1, 1);
  menu->CarNames.assign(MenuControl::kCarCount + 1, "");
  const float tableTop = kTurntableTop - 0.23f;  // in the turntable's own frame
  for (int c = 1; c <= MenuControl::kCarCount; ++c) {
    const int index = VehicleCatalogue::CarouselToIndex(c);
    if (!catalogue.Has(VehicleType::Car, index)) continue;
    const CatalogueEntry& entry = catalogue.Entry(VehicleType::Car, index);
    GameObject* car = DisplayCar(world, table, "CarouselCar" + std::to_string(c), entry.tuning);
    car->transform()->setLocalPosition({0.f, tableTop - kShowRaise, 0.f});
    car->SetActive(false);
    const auto at = static_cast<size_t>(c);
    menu->Cars[at] = car;
    menu->Prices[at] = entry.price;
    menu->LevelRequired[at] = entry.levelRequired;
    menu->CarNames[at] = entry.name;
  }
  // The main menu shows the car the player drives.
  if (catalogue.Count(VehicleType::Car) > 0) {
    const CatalogueEntry& chosen = catalogue.Entry(VehicleType::Car, catalogue.Selected(VehicleType::Car));
    GameObject* shown = DisplayCar(world, table, "MenuCar", chosen.tuning);
    shown->transform()->setLocalPosition({0.f, tableTop, 0.f});
    menu->MenuCar = shown;
    // The carousel opens on that car too.
    menu->currentCar = VehicleCatalogue::IndexToCarousel(catalogue.Selected(VehicleType::Car));
  }

  const Theme theme = PageBuilder::LoadTheme(content.dataDir);
  for (const char* file : kPageFiles) PageBuilder::Load(world, content.dataDir, file, theme);
  menuObject->AddComponent<MainMenu>();
  menuObject->AddComponent<ControlsMenu>();
  menuObject->AddComponent<PlatePicker>();
  menuObject->AddComponent<FocusNavigator>();
  menuObject->AddComponent<MenuHud>();
}

}  // namespace game
