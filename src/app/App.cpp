#include "app/App.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <thread>

#include "app/AdCommands.h"
#include "app/CoreCommands.h"
#include "app/DeviceCommands.h"
#include "app/GameCommands.h"
#include "app/PointerCommands.h"
#include "app/ScriptRunner.h"
#include "app/WindowMemory.h"
#include "engine/ads/AdsSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SampleCache.h"
#include "engine/core/Log.h"
#include "engine/core/StartTrace.h"
#include "engine/core/UserFolders.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentLocator.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"
#include "BuildInfo.h"
#include "game/autopilot/Autopilot.h"
#include "game/menu/MainUtility.h"
#include "game/menu/ResolutionChoice.h"
#include "game/menu/Settings.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySession.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/StartSceneBuilder.h"
#include "game/sounds/AudioClips.h"

namespace app {
namespace {

const char* kStartScene = game::StartSceneBuilder::kSceneName;
const char* kLevelScene = "GameScene";

// A development build run from its build folder reads the checkout's data/; an installed or
// copied program never does.
bool RunsFromBuildFolder(const std::filesystem::path& program) {
  std::error_code ec;
  return !program.empty() && std::filesystem::equivalent(program.parent_path(), BAYMARK_BUILD_DIR, ec);
}

}  // namespace

std::vector<std::string> SceneNames() { return game::SceneNames(); }

namespace {
// The content beside the program, in the source tree or in the desktop's data folders; the
// error says where it looked when none has it.
std::optional<engine::ContentLocation> FindContent(std::string& error) {
  auto search = engine::ProgramContentSearch("baymark", std::filesystem::path("levels") / "levels.json");
  // BAYMARK_DATA_DIR points a run at another copy of data/.
  if (const char* env = std::getenv("BAYMARK_DATA_DIR"); env && *env) search.override = env;
  if (RunsFromBuildFolder(search.program)) search.sourceTree = BAYMARK_SOURCE_DATA_DIR;
  const auto found = engine::LocateContent(search);
  if (!found) {
    error = "the game's content (levels/levels.json) is in none of";
    for (const auto& dir : engine::ContentCandidates(search)) error += " " + dir.string();
    error += "; reinstall the game or name a copy of its data folder in BAYMARK_DATA_DIR";
    return std::nullopt;
  }
  return found;
}

// Exit status of a run whose changed values could not all be saved.
constexpr int kUnsavedExit = 3;

// A windowed start makes its memory in many steps on several threads at once (the scene's
// meshes, the driver's code and buffers), and each step that grows the heap by just what it
// needs makes the next fault its pages in afresh, the threads queueing in the kernel for the
// page tables: growing by 64 MB at a time takes about a tenth fewer faults and a tenth off the
// start. Untouched pages cost nothing, and the trim after the first scene gives back what is
// left free (a headless run, which has no first frame to hurry, keeps the default).
constexpr int kWindowedHeapStep = 64 << 20;

int RunGame(const Options& o, std::string& lastLine) {
  if (!o.headless) mallopt(M_TOP_PAD, kWindowedHeapStep);
  // The content first: a program without it says where it looked before it writes anything.
  std::string contentError;
  const auto content = FindContent(contentError);
  if (!content) {
    std::cerr << "baymark: " << contentError << std::endl;
    return 1;
  }
  engine::Log::OpenFile(engine::Log::DefaultDirectory());
  engine::StartTrace::Enable(o.traceStart);
  engine::StartTrace::Mark("program loaded, content found, log opened");
  engine::Log::Info("Content: " + content->dir.string() + " (" + engine::Describe(content->origin) + ")");
  // The scenes' content (vehicles and levels, checked) is read on a worker thread while the
  // save is opened and the window and its OpenGL context are made; nothing reads the vehicle
  // catalogue it fills before the scenes are registered.
  std::future<std::shared_ptr<const game::SceneContent>> sceneContent = std::async(
      std::launch::async | std::launch::deferred, [dir = content->dir] { return game::LoadSceneContent(dir); });
  const auto dataDir = o.dataDir.empty() ? engine::Store::DefaultDirectory() : o.dataDir;
  engine::Application::SetPersistentDataPath(dataDir);
  // A replay plays on a copy of the save it was recorded from, held in memory: the player's
  // own save is neither read nor changed by it.
  std::optional<game::Replay> replay;
  const bool replaying = !o.replay.empty();
  if (replaying) {
    std::string error;
    replay = game::Replay::Load(o.replay, error);
    if (!replay) {
      std::cerr << "baymark: cannot play the replay " << error << std::endl;
      return 2;
    }
  }
  std::unique_ptr<engine::Store> store = replay ? engine::Store::InMemory() : engine::Store::Open(dataDir);
  engine::Prefs::Bind(store.get());
  engine::StartTrace::Mark("save opened");
  if (replay) {
    replay->WriteKeys(*store);
    game::ReplayPlayer::pending = std::move(replay);
  } else {
    game::ReplayRecorder::folder = std::filesystem::path(dataDir) / "replays";
  }

  // Device back-ends: a window, OpenGL, SDL input and OpenAL for a player; none of them for a
  // headless run. A window that cannot be made leaves the run without drawing, not broken.
  std::unique_ptr<engine::Window> window;
  std::optional<engine::WindowSize> remembered;  // the window's size the last run ended with
  if (!o.headless) {
    engine::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    remembered = RememberedSize();
    RecallPlacement(wo, o.sizeGiven, o.fullscreenGiven);
    window = engine::Window::Create(wo);
    if (!window) {
      // An invisible game that never ends helps nobody: say why and how to run without one.
      const auto& why = engine::Window::lastFailure();
      if (why.kind == engine::WindowFailure::Kind::NoOpenGL) {
        std::cerr << "baymark: this game needs OpenGL 3.3 (core profile), which this graphics driver does not "
                     "offer (" << why.detail << "); update the driver or install Mesa (libgl1-mesa-dri)" << std::endl;
      } else {
        std::cerr << "baymark: no window could be opened: no display (" << why.detail
                  << "); SDL_VIDEODRIVER=offscreen gives one without, --headless runs without a window" << std::endl;
      }
      engine::Prefs::Bind(nullptr);
      return 1;
    }
  }
  if (window) engine::StartTrace::Mark("window and OpenGL context");
  if (!window) engine::Screen::SetResolution(o.width, o.height, false);
  engine::Screen::AttachWindow(window.get());
  // The size picked in settings, unless the player resized the window by hand since (a replay
  // plays on the recorded save and leaves it as it is).
  if (!replaying) {
    game::ResolutionChoice::ApplyAtStart(remembered, o.sizeGiven, [&window](int w, int h) {
      if (!window) return engine::WindowSize{w, h};
      const std::vector<engine::DisplayBounds> displays = window->displays();
      const int d = window->placement().display;
      if (d < 0 || d >= static_cast<int>(displays.size())) return engine::WindowSize{w, h};
      return engine::FitSizeToDisplay(w, h, displays[static_cast<size_t>(d)]);
    });
  }

  // Systems are declared before the world so they outlive it; the order of AddSystem is the
  // order within each phase of the frame (input before the UI, the UI's overlay before drawing).
  // Pads SDL does not know are described by a mapping file the player puts beside the save.
  const std::vector<std::filesystem::path> mappings = {std::filesystem::path(dataDir) / "gamecontrollerdb.txt"};
  engine::InputSystem input(window ? std::make_unique<engine::SdlInputBackend>(mappings) : nullptr);
  input.SetScreenSize(engine::Screen::width(), engine::Screen::height());
  input.AddResizeListener([&window](int w, int h) {
    if (window) window->OnResized(w, h);
    engine::Screen::OnWindowResized(w, h);
  });
  engine::RenderSystem render(window ? engine::RenderBackend::OpenGL : engine::RenderBackend::None, window.get());
  engine::StartTrace::Mark("renderer");
  // The UI builds its overlay only for a back-end that draws it.
  engine::UISystem ui(render.backend() == engine::RenderBackend::OpenGL ? &render.overlay() : nullptr);
  engine::Tweens tweens;
  engine::PhysicsWorld physics;
  engine::AudioSystem audio(o.headless ? engine::AudioBackend::GameClock : engine::AudioBackend::OpenAL);
  // Commits every frame; a durable point when the player leaves (focus loss, pause) or quits.
  engine::StoreSystem storeSystem(*store);
  engine::StartTrace::Mark("input, UI, physics and audio systems");
  // The simulated ad network, with its clock moved on by the frames' real time.
  engine::ads::ManualClock adClock(engine::ads::Clock::now());
  std::unique_ptr<engine::ads::AdNetwork> adNetwork;
  std::unique_ptr<engine::ads::AdsSystem> adsSystem;
  if (o.ads.value_or(!o.headless && o.script.empty())) {
    engine::ads::AdNetworkSettings settings;
    const std::filesystem::path file = o.adSettings.empty() ? content->dir / "ads.json" : std::filesystem::path(o.adSettings);
    try {
      if (!o.adSettings.empty() || std::filesystem::exists(file)) settings = engine::ads::AdNetworkSettings::FromFile(file);
    } catch (const std::exception& e) {
      std::cerr << "baymark: " << e.what() << std::endl;
      engine::Prefs::Bind(nullptr);
      return 2;
    }
    for (const auto& [name, value] : o.adFlags) {
      std::string why;
      settings.Set(name, value, why);  // checked by the command line already
    }
    adNetwork = std::make_unique<engine::ads::AdNetwork>(settings, adClock);
    engine::ads::AdNetwork::Install(adNetwork.get());
    adsSystem = std::make_unique<engine::ads::AdsSystem>(*adNetwork, &adClock);
  }
  engine::World world;
  engine::Application::AttachWorld(&world);
  // A player's run makes every sound up front so that no scene stalls on its first use.
  // Sounds made once are kept under the user's cache folder, so later starts read them.
  if (!o.headless) {
    game::AudioClips::UseCache(engine::SampleCache::DefaultDirectory());
    game::AudioClips::Preload();
    engine::StartTrace::Mark("sounds");
  }
  for (engine::System* s : std::initializer_list<engine::System*>{&input, adsSystem.get(), &ui, &tweens, &physics,
                                                                   &audio, &render, &storeSystem}) {
    if (s) world.AddSystem(s);
  }

  game::RegisterScenes(world, sceneContent.get());
  engine::StartTrace::Mark("scenes registered");

  if (o.level) engine::Prefs::SetInt("currentLevel", *o.level);
  game::Autopilot::startOn = o.autopilot;
  game::MainUtility::developerKeys = o.developerKeys;
  // The stored graphics quality ("Quality": 0, 3 or 5); a player who never chose gets "Good".
  const int stored = engine::Prefs::GetInt("Quality", -1);
  engine::QualitySettings::SetQualityLevel(stored >= 0 ? stored : (window ? 3 : 0));
  game::Settings::ApplyColourGrading(world);

  std::unique_ptr<ScriptRunner> runner;
  if (!o.script.empty()) {
    runner = std::make_unique<ScriptRunner>(world, std::cout);
    RegisterCoreCommands(*runner, world);
    RegisterDeviceCommands(*runner, world, &input, &render);
    RegisterPointerCommands(*runner, world, &input, &ui);
    RegisterGameCommands(*runner, world);
    RegisterAdCommands(*runner);
    std::string error;
    if (!runner->Load(o.script, error)) {
      std::cerr << "baymark: " << error << std::endl;
      engine::Prefs::Bind(nullptr);
      return 2;
    }
  }

  // Players and scripts start on the start scene, which leads on to the menu. `--scene` (or
  // `--level` alone, which plays that level) jumps straight in, with the start scene's work
  // (first-run defaults, the facade) done as if it had run.
  std::string first = o.scene;
  if (game::ReplayPlayer::pending) first = game::ReplayPlayer::pending->scene;
  if (first.empty()) first = o.level ? kLevelScene : kStartScene;
  if (!world.HasScene(first)) {
    std::string names;
    for (const auto& n : world.sceneNames()) names += (names.empty() ? "" : ", ") + n;
    std::cerr << "baymark: unknown scene '" << first << "'; the scenes are " << names << std::endl;
    engine::Prefs::Bind(nullptr);
    return 2;
  }
  if (first != kStartScene) game::StartSceneBuilder::PrepareJumpIn(world);
  // The first frame's draws are remembered by scene and quality, and readied while the scene's
  // meshes are made on worker threads.
  {
    std::string name = first;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    }
    render.RememberFirstFrame(engine::CacheDirectory() / "first-frame" /
                              (name + "-q" + std::to_string(engine::QualitySettings::GetQualityLevel()) + ".txt"));
  }
  world.LoadSceneNow(first);
  engine::StartTrace::Mark("scene " + first + " built");

  // Scripts and headless runs step a fixed frame time so that a run can be repeated exactly.
  const bool fixedStep = o.headless || runner || o.fixedDtGiven;
  int exitCode = 0;
  long frame = 0;
  int trimmedScenes = 0, framesSinceLoad = 0;  // the malloc trim after a scene build
  auto last = std::chrono::steady_clock::now();
  std::optional<bool> replayMatched;
  float replayBudget = 0.f;
  while (!world.quitRequested()) {
    if (runner) {
      runner->BeforeFrame();
      if (runner->failed()) {
        std::cerr << "baymark: " << o.script << ": " << runner->failure() << std::endl;
        exitCode = 1;
        break;
      }
      if (runner->quitRequested() || runner->finished()) break;
    }
    if (o.frames >= 0 && frame >= o.frames) break;
    float dt = o.fixedDt;
    if (!fixedStep) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    // A replay steps the frames it recorded; P pauses it, F plays four frames to one.
    auto* player = world.FindObjectOfType<game::ReplayPlayer>();
    if (player && !player->ended()) {
      if (input.GetKeyDown("p")) player->paused = !player->paused;
      if (input.GetKeyDown("f")) player->fast = !player->fast;
      // Stepped runs play a recorded frame per frame (four when fast); a player's window plays
      // the recorded frames that fit in the real time that passed, so the run keeps its pace
      // whatever the display's rate.
      const int frames = player->FramesPerFrame();
      int played = 0;
      if (fixedStep) {
        while (played < frames && game::ReplayPlayer::PlayFrame(world)) ++played;
      } else if (frames > 0) {
        replayBudget += dt * static_cast<float>(frames);
        float seconds = 0.f;
        while (replayBudget > 0.f && played < 32 && game::ReplayPlayer::PlayFrame(world, &seconds)) {
          replayBudget -= seconds;
          ++played;
        }
        if (replayBudget > 0.5f) replayBudget = 0.f;  // a stall is not made up
      }
      if (played == 0) world.Step(0.f);
      player = world.FindObjectOfType<game::ReplayPlayer>();
      if (replaying && player && player->ended()) replayMatched = player->matched();
      if (replaying && o.headless && !runner && (!player || player->ended())) break;
    } else {
      if (replaying && o.headless && !runner) break;
      world.Step(dt);
    }
    ++frame;
    if (frame == 1) engine::StartTrace::Mark("first frame");
    // A scene is built partly on worker threads, and what they allocated for meshes the card
    // now holds was freed in their own malloc arenas, which keep the pages; once the scene's
    // second frame is done they go back to the system instead of staying in the peak.
    if (world.scenesLoaded() != trimmedScenes && ++framesSinceLoad >= 2) {
      malloc_trim(0);
      trimmedScenes = world.scenesLoaded();
      framesSinceLoad = 0;
    }
  }

  if (replayMatched) {
    std::cout << (*replayMatched ? "replay ended in the recorded state"
                                 : "replay ended in another state than the run it recorded")
              << std::endl;
    if (!*replayMatched && !exitCode) exitCode = 1;
  }
  if (!o.screenshot.empty() && !render.Screenshot(o.screenshot)) exitCode = exitCode ? exitCode : 1;
  // A replay watched from the completion page gives the player's save back first.
  game::ReplaySession::Leave();
  // Before the quit message: the store closes on it.
  if (window) StorePlacement(window->placement());
  world.SendApplicationQuit();
  store->Close();
  if (size_t lost = store->unsavedChanges()) {
    lastLine = "baymark: " + std::to_string(lost) + " changed values could not be saved to " + store->path().string() +
               " (" + store->lastFault() + "); what was saved before the fault is intact";
    if (!exitCode) exitCode = kUnsavedExit;
  }
  engine::Prefs::Bind(nullptr);
  engine::Application::AttachWorld(nullptr);
  engine::Screen::AttachWindow(nullptr);
  return exitCode;
}

}  // namespace

int Run(const Options& o) {
  // Everything the run made is gone before its last word, so nothing can print after it.
  std::string lastLine;
  const int code = RunGame(o, lastLine);
  if (!lastLine.empty()) std::cerr << lastLine << std::endl;
  return code;
}

}  // namespace app
