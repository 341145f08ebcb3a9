#include "game/scenes/StartSceneBuilder.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ads/AdNetwork.h"
#include "game/ads/AdController.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/CallBacksController.h"
#include "game/scenes/SceneKit.h"
#include "game/state/FirstRun.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

// Fills the splash page's bar over the facade's wait, so the player sees the way on.
class SplashBar : public engine::Component {
 public:
  void Start() override {
    started_ = world().time().unscaledTime;
    if (UiPage* page = UiPage::Of(world(), "SplashPage")) bar_ = page->Find<engine::Slider>("SplashSlider");
    Update();
  }
  void Update() override {
    engine::Slider* bar = bar_.get();
    if (!bar) return;
    const double elapsed = world().time().unscaledTime - started_;
    bar->SetValueWithoutNotify(static_cast<float>(std::clamp(elapsed / AdController::kFirstSceneDelay, 0.0, 1.0)));
  }

 private:
  double started_ = 0.0;
  engine::Ref<engine::Slider> bar_;
};

}  // namespace

AdController* StartSceneBuilder::EnsureKeeper(engine::World& world, bool loadsFirstScene) {
  if (AdController* live = AdController::instance.get()) return live;
  if (engine::GameObject* o = world.Find(kKeeperName)) {
    if (auto* ads = o->GetComponent<AdController>()) return ads;
  }
  engine::GameObject* keeper = world.CreateGameObject(kKeeperName);
  keeper->DontDestroyOnLoad();  // at once: a jump-in loads its scene before the facade starts
  auto* ads = keeper->AddComponent<AdController>();
  ads->loadsFirstSceneAfterStart = loadsFirstScene;
  keeper->AddComponent<CallBacksController>();
  // The ad manager talks to the ad network; a run without one (tests, scripts without ads)
  // keeps the facade alone, which then does nothing.
  if (engine::ads::AdNetwork::installed()) keeper->AddComponent<AdmobManager>()->adController = ads;
  return ads;
}

void StartSceneBuilder::Build(engine::World& world, const std::filesystem::path& dataDir) {
  world.time().timeScale = 1.f;
  FirstRun::Apply();
  const bool enteredAgain = AdController::instance.get() != nullptr || world.Find(kKeeperName) != nullptr;
  AdController* ads = EnsureKeeper(world, true);
  // Entered again later in the run: the same facade leads on to the menu once more.
  if (enteredAgain) ads->ScheduleFirstSceneLoad();

  SceneKit::MainCamera(world, {});
  SceneKit::Sun(world, {});
  PageBuilder::Load(world, dataDir, "splash.json", PageBuilder::LoadTheme(dataDir));
  world.CreateGameObject("Splash")->AddComponent<SplashBar>();
}

void StartSceneBuilder::PrepareJumpIn(engine::World& world) {
  FirstRun::Apply();
  EnsureKeeper(world, false);
}

}  // namespace game
