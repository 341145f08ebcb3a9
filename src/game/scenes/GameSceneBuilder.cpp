#include "game/scenes/GameSceneBuilder.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Textures.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/autopilot/Autopilot.h"
#include "game/replay/Ghost.h"
#include "game/replay/ReplayRecorder.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraShake.h"
#include "game/camera/SmoothFollow.h"
#include "game/camera/VehicleCameraRig.h"
#include "game/garage/CarLoader.h"
#include "game/garage/PlateLoader.h"
#include "game/level/GameManager.h"
#include "game/level/Health.h"
#include "game/level/Helper.h"
#include "game/level/BayPointer.h"
#include "game/level/CompletionShow.h"
#include "game/level/HitFeedback.h"
#include "game/level/LevelLoader.h"
#include "game/level/HudControls.h"
#include "game/level/StartCountdown.h"
#include "game/level/ParkingManager.h"
#include "game/level/PauseMen.h"
#include "game/level/Success.h"
#include "game/menu/PageTween.h"
#include "game/menu/SoundManager.h"
#include "game/camera/DragCamera.h"
#include "game/scenes/BestTimeLabel.h"
#include "game/scenes/ControlsMenu.h"
#include "game/scenes/LevelHud.h"
#include "game/scenes/ReplayHud.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/PageBuilder.h"
#include "game/vehicle/SteeringWheel.h"
#include "game/vehicle/VehicleCatalogue.h"
#include "game/scenes/AutopilotMap.h"
#include "game/scenes/LevelLayoutLoader.h"
#include "game/scenes/LevelObjects.h"
#include "game/scenes/LevelWiring.h"
#include "game/scenes/SceneKeys.h"
#include "game/scenes/SceneKit.h"
#include "game/scenery/AmbientBed.h"
#include "game/scenery/CarParkScenery.h"
#include "game/scenery/NightLook.h"
#include "game/scenery/Sea.h"
#include "game/scenery/SoundMix.h"
#include "game/sounds/AudioClips.h"
#include "game/state/GameData.h"
#include "game/state/Keys.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/VehicleFactory.h"

namespace game {

namespace {

using engine::GameObject;

constexpr float kGroundSize = LevelLayoutLoader::kGroundHalfSize * 2.f;

glm::quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)); }

void BuildWorld(engine::World& world, const LevelLayout& active, float vehicleLength, bool sea) {
  GameObject* ground = world.CreateGameObject("Ground");
  ground->setTag("Road");
  ground->AddComponent<engine::PlaneCollider>();
  // Drawn as tiles of 20 m, each lit only by the lamps that reach it: one sheet would take
  // every lamp of the car park at every pixel by night. The asphalt repeats every 5 m, so the
  // tiles meet without a seam.
  constexpr float kTile = 20.f;
  constexpr int kTiles = static_cast<int>(kGroundSize / kTile);
  static_assert(kTiles * kTile == kGroundSize);
  auto asphalt = engine::Material::Create("Standard", glm::vec4(0.55f, 0.55f, 0.57f, 1.f));
  asphalt->setMainTexture(engine::Textures::Asphalt());
  asphalt->setMainTextureScale({kTile / 5.f, kTile / 5.f});
  // Cells of 2 m: on the cheap presets light is worked out per vertex, and lamp and head
  // light pools need vertices to land on.
  auto tile = engine::Meshes::Plane(kTile, kTile, static_cast<int>(kTile / 2.f));
  // Where no lamp or head light reaches (all of it by day), a tile is the same sheet as two
  // triangles.
  auto plainTile = engine::Meshes::Plane(kTile, kTile);
  for (int j = 0; j < kTiles; ++j) {
    for (int i = 0; i < kTiles; ++i) {
      GameObject* part = world.CreateGameObject("GroundTile", ground->transform());
      part->transform()->setLocalPosition({(static_cast<float>(i) + 0.5f) * kTile - kGroundSize * 0.5f, 0.f,
                                           (static_cast<float>(j) + 0.5f) * kTile - kGroundSize * 0.5f});
      auto* r = part->AddComponent<engine::MeshRenderer>(tile, asphalt);
      r->setCastShadows(false);
      r->setStatic(true);
      r->setPlainMesh(plainTile);
    }
  }

  auto* light = SceneKit::Sun(world, {{52.f, -35.f, 0.f}, {1.f, 0.96f, 0.9f, 1.f}, 1.1f});

  // The car park round the play area, by day or by night as the player chose.
  SceneryPlan plan;
  const auto* render = world.GetSystem<engine::RenderSystem>();
  plan.distantLooks = render && render->backend() != engine::RenderBackend::None;
  SceneryParts scenery = CarParkScenery::Build(world, plan);
  auto* look = scenery.root->AddComponent<NightLook>();
  look->lampLights = scenery.lampLights;
  look->lampGlass = scenery.lampGlass;
  look->foliage = scenery.foliage;
  look->nightEffects = scenery.nightEffects;
  look->dayOnly = scenery.dayOnly;
  look->sun = light;

  if (sea) {
    // The sea beyond the car park, drawn plainly when the player switched it off.
    world.CreateGameObject("SettingsLoader")->AddComponent<SettingsLoader>()->Sea = Sea::Build(world);
    // Surf and wind from that shore, while the player's ambient sound is on.
    GameObject* bedObject = world.CreateGameObject("AmbientBed");
    auto* source = bedObject->AddComponent<engine::AudioSource>();
    source->clip = AudioClips::Get("ambience");
    source->loop = true;
    source->playOnAwake = false;
    bedObject->AddComponent<AmbientBed>()->source = source;
  }

  // Closer and lower than the follow component's defaults: the car fills the lower middle of
  // the screen and the bay ahead stays in view above it. A longer vehicle is followed from
  // further back and higher up, so as much of the ground round it shows.
  const float longer = std::max(0.f, vehicleLength - LevelLayoutLoader::kCarFootprint.y);
  const float kDistance = 8.f + 0.75f * longer, kHeight = 3.2f + 0.45f * longer;
  const glm::vec3 offset{0.f, 1.f, 0.f};
  // Start where the follow view will settle, so the first frame already shows the car.
  const glm::vec3 start = active.spawn.position;
  const glm::vec3 ahead = Heading(active.spawn.heading) * glm::vec3(0, 0, 1);
  SceneKit::CameraPlacement placement;
  placement.position = start - ahead * kDistance + glm::vec3(0.f, kHeight, 0.f);
  placement.lookAt = start + offset;
  placement.farClip = 400.f;
  GameObject* cam = SceneKit::MainCamera(world, placement)->gameObject();
  auto* follow = cam->AddComponent<SmoothFollow>();
  follow->distance = kDistance;
  follow->height = kHeight;
  follow->offset = offset;
  // After the follow, so that the shake lies over where the follow put the camera.
  cam->AddComponent<CameraShake>();
  // The camera button steps through this one and the four riding on the car.
  cam->AddComponent<CameraManager>();
}

// The catalogue's vehicles of the class as the loader's templates. Each copy also gets the
// cameras that ride on it, the guide pointer's behaviour on its pointer and the player's
// plate picture on its plates.
std::vector<engine::Prefab> CarTemplates(VehicleType type, float distanceToHide) {
  return CarLoader::Templates(
      VehicleCatalogue::Get(),
      [distanceToHide](GameObject& root, const CatalogueEntry& car) {
        root.setName(GameSceneBuilder::kPlayerName);  // one name for scripts, whichever vehicle it is
        VehicleCameraRig::Mount(root, VehicleCameraRig::PlacementFor(car.tuning.body));
        for (auto* child : root.transform()->children()) {
          if (!child->gameObject()->CompareTag("Helper")) continue;
          child->gameObject()->AddComponent<Helper>()->DistanceToHide = distanceToHide;
          break;
        }
        PlateLoader::FitOn(root);
      },
      type);
}

}  // namespace

int GameSceneBuilder::LayoutIndex(int storedLevel, int layoutCount) {
  if (layoutCount <= 0) return 0;
  return std::clamp(storedLevel, 0, layoutCount - 1);
}

void GameSceneBuilder::Build(engine::World& world, const SceneContent& content, const LevelSceneKind& kind) {
  engine::World::BuildScope scope(world);
  const VehicleType type = kind.type;
  std::vector<LevelLayout> fallback;
  const std::vector<LevelLayout>* layouts = &content.Layouts(type);
  if (layouts->empty()) {
    fallback.push_back(LevelLayoutLoader::FallbackLayout(0, LevelRules::For(type)));
    layouts = &fallback;
  }
  const int count = static_cast<int>(layouts->size());
  int index = 0;
  if (kind.garageFlow) {
    // The one step that chooses; the game manager switches on the same layout.
    index = LevelLoader::Pick(type, count);
  } else {
    const int stored = GameData::GetLevel();
    index = LayoutIndex(stored, count);
    if (stored != (*layouts)[static_cast<size_t>(index)].level && layouts == &content.layouts) {
      // A save from elsewhere (or a hand-edited one) names a level there is no layout for: play
      // the nearest one, and store it so every part of the level agrees on what is played.
      engine::Log::Info("Stored level " + std::to_string(stored) + " has no layout; playing level " +
                        std::to_string((*layouts)[static_cast<size_t>(index)].level) + " (levels " +
                        std::to_string(layouts->front().level) + " to " + std::to_string(layouts->back().level) + ")");
      GameData::SetLevel((*layouts)[static_cast<size_t>(index)].level);
    }
  }
  const LevelLayout& active = (*layouts)[static_cast<size_t>(index)];

  // The vehicle the level is played with: the class's choice in the catalogue.
  const VehicleCatalogue& catalogue = VehicleCatalogue::Get();
  const VehicleTuning* vehicle =
      catalogue.Count(type) > 0 ? &catalogue.Entry(type, catalogue.Selected(type)).tuning : nullptr;
  const glm::vec2 outline = vehicle ? AutopilotMap::OutlineOf(*vehicle) : LevelLayoutLoader::kCarFootprint;

  BuildWorld(world, active, outline.y, kind.garageFlow);
  SoundManager* sounds =
      SceneKit::Sounds(world, {&SoundManager::ClickSound, &SoundManager::ItemPurchase, &SoundManager::quickTrans,
                               &SoundManager::SnapCamera, &SoundManager::CarUnlock, &SoundManager::MenuClip,
                               &SoundManager::LevelBG1, &SoundManager::LevelBG2});
  auto* mix = sounds->gameObject()->AddComponent<SoundMix>();
  mix->music = {sounds->LevelBG1, sounds->LevelBG2};
  mix->interface = {sounds->ClickSound, sounds->quickTrans, sounds->SnapCamera};

  // The car first: its loader's creation step places it before anything else wakes.
  GameObject* spawn = world.CreateGameObject("CarSpawn");
  spawn->transform()->SetPositionAndRotation(active.spawn.position + glm::vec3(0.f, kSpawnLift, 0.f),
                                             Heading(active.spawn.heading));
  auto* loader = spawn->AddComponent<CarLoader>();
  loader->vehicleType = type;
  loader->Car = CarTemplates(type, active.DistanceToHide);

  GameObject* managerObject = world.CreateGameObject("Manager");
  managerObject->setTag("Manager");
  auto* parking = managerObject->AddComponent<ParkingManager>();
  parking->vType = type;
  parking->timeLimit = active.timeLimit;
  parking->minutes = active.minutes;
  parking->AlarmSound = SceneKit::Source(*managerObject, "AlarmSound", "crash", false);
  parking->clipSucces = game::AudioClips::Get("success");
  parking->clipLost = game::AudioClips::Get("lost");
  managerObject->AddComponent<LevelWiring>()->parking = parking;

  GameObject* gameObject = world.CreateGameObject("GameManager");
  auto* game = gameObject->AddComponent<GameManager>();
  game->vehicleType = type;
  game->classLevels = kind.garageFlow;
  gameObject->AddComponent<LevelLoader>()->vehicleType = type;
  gameObject->AddComponent<Health>();
  gameObject->AddComponent<PauseMen>();
  auto* success = gameObject->AddComponent<Success>();
  success->vehicleType = type;

  // The autopilot's object comes first, so that it presses the controls before the driver
  // input passes them on in the same step.
  GameObject* replayObject = world.CreateGameObject("Replay");
  auto* autopilot = world.CreateGameObject("Autopilot")->AddComponent<Autopilot>();
  auto* input = world.CreateGameObject("CarInput")->AddComponent<CarInput>();
  autopilot->input = input;
  // A level plays a recorded run when one is handed over, and records itself otherwise.
  if (ReplayPlayer::pending) {
    auto* player = replayObject->AddComponent<ReplayPlayer>();
    player->replay = std::move(*ReplayPlayer::pending);
    ReplayPlayer::pending.reset();
    player->input = input;
  } else {
    auto* recorder = replayObject->AddComponent<ReplayRecorder>();
    recorder->input = input;
    recorder->parking = parking;
    recorder->scene = kind.name;
    recorder->vehicle = type;
    recorder->level = active.level;
    recorder->car = catalogue.Selected(type);
    // The level's best run beside the player's, when the player asked for it.
    if (auto best = Ghost::BestRunFor(type, active.level)) {
      auto* ghost = replayObject->AddComponent<Ghost>();
      ghost->track = std::move(best->track);
      ghost->trailerTrack = std::move(best->trailerTrack);
    }
  }

  // Every layout, each under its own root; only the one played is built and switched on, the
  // others are made if they are ever switched on.
  const auto kit = std::make_shared<const LevelKit>(LevelKit::Make());
  BaySensorLayout sensors;
  sensors.vehicle = outline;
  if (vehicle) {
    autopilot->maxSteerInput = vehicle->maxSteerInput;
    autopilot->turnRadius = AutopilotMap::TurnRadiusOf(*vehicle);
    autopilot->map = AutopilotMap::ForVehicle(active, *vehicle, kind.garageFlow);
  } else {
    autopilot->map = AutopilotMap::Of(active, sensors, CarShape{});
  }
  for (const auto& layout : *layouts) {
    const bool live = layout.level == active.level;
    BuiltLayout built = LevelObjects::Build(world, layout, kit, sensors, live);
    game->levels.push_back(built.root);
    game->levelReward.push_back(layout.levelReward);
    if (live) parking->ParkRenderer = built.marking;
  }

  // The pages come from data/ui; the HUD's component hands their elements to the level's
  // components by name when the scene wakes.
  const Theme theme = PageBuilder::LoadTheme(content.dataDir);
  for (const char* file : LevelHud::kPageFiles) PageBuilder::Load(world, content.dataDir, file, theme);
  GameObject* hud = world.CreateGameObject("Hud");
  hud->AddComponent<DragCamera>();
  hud->AddComponent<SteeringWheel>();
  hud->AddComponent<BestTimeLabel>();
  hud->AddComponent<HudControls>();
  hud->AddComponent<HitFeedback>();
  hud->AddComponent<BayPointer>();
  auto* countdown = hud->AddComponent<StartCountdown>();
  countdown->beeps = SceneKit::Source(*hud, "CountdownSound", "countBeep", false);
  auto* completion = hud->AddComponent<CompletionShow>();
  completion->ticks = SceneKit::Source(*hud, "CoinTickSound", "coinTick", false);
  completion->chimes = SceneKit::Source(*hud, "StarSound", "star", false);
  hud->AddComponent<ControlsMenu>();
  hud->AddComponent<FocusNavigator>();
  hud->AddComponent<LevelHud>();
  hud->AddComponent<ReplayHud>();
  world.CreateGameObject("SceneKeys")->AddComponent<SceneKeys>();

  engine::Log::Info(std::string(kind.name) + ": level " + std::to_string(active.level));
}

}  // namespace game
