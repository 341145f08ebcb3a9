/*
 * Builds a playable level in memory so that tests can step it frame by frame. The constructor
 * empties stored state, registers the scenes, creates the objects and wires them together; a test
 * then changes preferences or fields and calls Begin for the first frame. After that Frames
 * advances time, and scenesBuilt tells whether a scene was loaded since the kit was made.
 */
#pragma once
// A small level scene for the rules: the manager object tagged "Manager" with the parking
// controller, the game manager with its texts, the life icons, a "Player" body, the pages,
// the sound manager and the ad facade. Frames are 1/64 s so that half a second is exactly
// 32 frames. The store is the in-memory one, emptied for every kit.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdController.h"
#include "game/level/GameManager.h"
#include "game/level/Health.h"
#include "game/level/ParkingManager.h"
#include "game/menu/PageTween.h"
#include "game/menu/SoundManager.h"
#include "game/state/GameData.h"
#include "support/TestWorld.h"

namespace leveltest {

// A power of two is exact in binary floating point, so adding up frames gathers no rounding error
// and 32 of them make precisely 0.5.
inline constexpr float kFrame = 1.f / 64.f;
inline constexpr int kHalfSecond = 32;

// Each call makes a new object, and clips are later compared by pointer, so two clips with the
// same name still count as different.
inline engine::AudioClipPtr Clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(44100, 0.f);  // one second, long enough to still play when checked
  return c;
}

// A page shown by PageTween: TweenPage activates its object.
inline game::PageTween* Page(engine::World& w, const std::string& name) {
  auto* o = w.CreateGameObject(name);
  auto* page = o->AddComponent<game::PageTween>();
  game::TweenComponentDetail d;
  d.tweenObj = o;
  d.tweenType = game::TweenType::animator;
  page->tweeContents.push_back(d);
  // The page starts hidden, so finding its object active later means that something showed it.
  o->SetActive(false);
  return page;
}

inline engine::AudioSource* Source(engine::GameObject* o, const std::string& clip) {
  auto* s = o->AddComponent<engine::AudioSource>();
  // With automatic play off, a source that is playing was started by the code under test.
  s->playOnAwake = false;
  s->clip = Clip(clip);
  return s;
}

// The parking controller is destroyed by some failures; keep `pm` only while it lives.
struct Level {
  // The world's owner is declared before the reference `w` because members are initialised in
  // declaration order, and `w` is taken from it.
  testsupport::TestWorld tw{kFrame};
  engine::World& w = tw.world();
  game::ParkingManager* pm = nullptr;
  game::GameManager* gm = nullptr;
  game::Health* health = nullptr;
  game::AdController* ads = nullptr;
  game::SoundManager* sounds = nullptr;
  engine::GameObject* player = nullptr;
  engine::RigidBody* body = nullptr;
  engine::GameObject* controller = nullptr;
  engine::GameObject* failedMenu = nullptr;
  engine::GameObject* helper = nullptr;
  engine::MeshRenderer* bay = nullptr;
  game::PageTween* levelComplete = nullptr;
  engine::Text* clock = nullptr;
  engine::Text* finishScore = nullptr;
  engine::Text* reward = nullptr;
  engine::Text* totalScore = nullptr;
  engine::Text* totalCoins = nullptr;
  engine::Slider* slider = nullptr;
  int scenesBuilt = 0;

  // levelRewards: base reward of levels 0, 1, 2...
  explicit Level(std::vector<int> levelRewards = {100, 100, 100, 100, 100, 100, 100, 100, 100}) {
    // Anything a test stores before building the kit is lost here, so preferences have to be set
    // after construction.
    engine::Prefs::DeleteAll();
    // This number is shared by the whole process and would otherwise carry over from the previous
    // test.
    game::GameData::currentLevel = 0;
    w.RegisterScene("Boot", 0, [](engine::World&) {});
    // The builder captures `this`, so the kit must stay where it was constructed; a copy's scene
    // loads would still count on the original.
    w.RegisterScene("GameScene", 1, [this](engine::World& world) {
      ++scenesBuilt;
      world.CreateGameObject("Fresh");
    });
    w.RegisterScene("Menu", 2, [this](engine::World& world) {
      ++scenesBuilt;
      world.CreateGameObject("MenuRoot");
    });
    w.LoadSceneNow("GameScene");
    // Loading GameScene above ran its builder and raised the counter to 1. Clearing it leaves only
    // the loads that the test causes.
    scenesBuilt = 0;

    auto* ui = w.CreateGameObject("Canvas");
    auto text = [&](const char* name) { return w.CreateGameObject(name, ui->transform())->AddComponent<engine::Text>(); };
    clock = text("Clock");
    finishScore = text("FinishScore");
    reward = text("Reward");
    totalScore = text("TotalScore");
    totalCoins = text("TotalCoins");

    controller = w.CreateGameObject("Controls");
    failedMenu = w.CreateGameObject("FailedMenu");
    failedMenu->SetActive(false);
    helper = w.CreateGameObject("Helper");
    helper->setTag("Helper");

    auto* bayObj = w.CreateGameObject("Bay");
    bay = bayObj->AddComponent<engine::MeshRenderer>();

    auto* soundObj = w.CreateGameObject("Sounds");
    sounds = soundObj->AddComponent<game::SoundManager>();
    sounds->ClickSound = Source(soundObj, "click");
    sounds->quickTrans = Source(soundObj, "quickTransition");
    sounds->LevelBG1 = Source(soundObj, "level1Music");
    sounds->LevelBG2 = Source(soundObj, "level2Music");

    auto* adsObj = w.CreateGameObject("Ads");
    ads = adsObj->AddComponent<game::AdController>();

    auto* gmObj = w.CreateGameObject("GameManager");
    gm = gmObj->AddComponent<game::GameManager>();
    gm->levelReward = std::move(levelRewards);
    gm->RewardText = reward;
    gm->TotalScoreText = totalScore;
    gm->TotalCoinsText = totalCoins;
    // The loop reads gm->levelReward because the parameter has been moved from. One layout per
    // reward keeps both lists the same length: {0, 0, 100} gives layouts 0 to 2.
    for (size_t i = 0; i < gm->levelReward.size(); ++i) {
      gm->levels.push_back(w.CreateGameObject("Layout" + std::to_string(i)));
    }
    auto* loading = Page(w, "LoadingPage");
    gm->loadingPage = loading;
    slider = w.CreateGameObject("LoadingBar", loading->transform())->AddComponent<engine::Slider>();
    slider->setMaxValue(100.f);
    gm->sliderLoading = slider;
    // Health shares the game manager's object, so destroying that object takes both away.
    health = gmObj->AddComponent<game::Health>();
    for (int i = 0; i < 3; ++i) health->health.push_back(w.CreateGameObject("Life" + std::to_string(i), ui->transform()));

    auto* managerObj = w.CreateGameObject("ParkingManager");
    managerObj->setTag("Manager");
    pm = managerObj->AddComponent<game::ParkingManager>();
    levelComplete = Page(w, "LevelComplete");
    pm->LevelComplete = levelComplete;
    pm->Controller = controller;
    pm->FailedMenu = failedMenu;
    pm->FinishScoreText = finishScore;
    pm->ParkRenderer = bay;
    pm->Helper = helper;
    pm->AlarmSound = Source(managerObj, "parkingAlarm");
    pm->clipSucces = Clip("success");
    pm->clipLost = Clip("lost");
    pm->_text = clock;

    player = w.CreateGameObject("Vehicle");
    player->setTag("Player");
    body = player->AddComponent<engine::RigidBody>();
  }

  // Runs the start steps; the facade's own first-scene load is not part of a level.
  void Begin() {
    // The pending load is cancelled after the frame, so that one queued during the frame is caught
    // too. Left running, it would raise scenesBuilt and pass for a load made by the level.
    tw.Frames(1);
    ads->CancelInvoke("LoadSceneWithDelay");
  }
  void Frames(int n) { tw.Frames(n); }
  void AllSensors(bool on) {
    // One assignment sets all six sensors alike. It goes through `pm`, so it may be used only
    // while the parking controller lives.
    pm->t0 = pm->t1 = pm->t2 = pm->t3 = pm->tFront = pm->tBack = on;
  }
  // A null page counts as not shown.
  bool Shown(game::PageTween* page) const { return page && page->gameObject()->activeSelf(); }
  // Checks that this very clip is loaded in the parking controller's source and is sounding; an
  // unset source gives false. Like AllSensors, it needs a living `pm`.
  bool Playing(const engine::AudioClipPtr& clip) const {
    auto* as = pm->As.get();
    return as && as->clip == clip && as->isPlaying();
  }
};

}  // namespace leveltest
