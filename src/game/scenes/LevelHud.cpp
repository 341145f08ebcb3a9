/*
 * Connects the level's pages to the components that play the level, in one pass when the scene
 * wakes. Awake first looks up the components and the pages, then goes page by page: it stores page
 * elements in the components' fields and registers handlers that pass button actions back to the
 * components. Each lookup may come back empty, so a block is skipped when its page is absent and a
 * field is filled only when its component exists. The handlers run long after Awake has returned,
 * so they hold components through engine::Ref and check them again at every press.
 */
#include "game/scenes/LevelHud.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/autopilot/Autopilot.h"
#include "game/camera/CameraManager.h"
#include "game/camera/DragCamera.h"
#include "game/camera/FullScreenKey.h"
#include "game/level/GameManager.h"
#include "game/level/BayPointer.h"
#include "game/level/CompletionShow.h"
#include "game/level/Health.h"
#include "game/level/HitFeedback.h"
#include "game/level/HudControls.h"
#include "game/level/ParkingManager.h"
#include "game/level/PauseMen.h"
#include "game/level/StartCountdown.h"
#include "game/level/Success.h"
#include "game/menu/PageTween.h"
#include "game/replay/Ghost.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySession.h"
#include "game/scenes/BestTimeLabel.h"
#include "game/scenes/ControlsMenu.h"
#include "game/scenes/SceneKeys.h"
#include "game/state/GameData.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/UiPage.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/SteeringWheel.h"

namespace game {

namespace {

// Runs `fn` on the component while it lives; a press after it is gone does nothing.
template <class T, class F>
std::function<void()> On(T* target, F fn) {
  // The target may be null: callers pass lookup results unchecked, and an action whose component
  // the scene lacks still gets a handler, one that does nothing.
  engine::Ref<T> ref(target);
  return [ref, fn]() {
    if (T* t = ref.get()) fn(*t);
  };
}

// These two pass null through, so they can be called on a page that was not found.
engine::GameObject* Root(UiPage* page) { return page ? page->gameObject() : nullptr; }
PageTween* TweenOf(UiPage* page) { return page ? page->tween() : nullptr; }

}  // namespace

void LevelHud::Awake() {
  engine::World& w = world();
  auto* input = w.FindObjectOfType<CarInput>(true);
  auto* game = w.FindObjectOfType<GameManager>(true);
  auto* parking = w.FindObjectOfType<ParkingManager>(true);
  auto* pause = w.FindObjectOfType<PauseMen>(true);
  auto* success = w.FindObjectOfType<Success>(true);
  auto* health = w.FindObjectOfType<Health>(true);
  auto* cameras = w.FindObjectOfType<CameraManager>(true);
  auto* keys = w.FindObjectOfType<SceneKeys>(true);
  // From here on the components are looked up on this object, not in the whole world. One that
  // sits on another object comes back null and stays unwired.
  auto* drag = GetComponent<DragCamera>();
  auto* wheel = GetComponent<SteeringWheel>();
  auto* bestTime = GetComponent<BestTimeLabel>();
  auto* controls = GetComponent<ControlsMenu>();
  auto* looks = GetComponent<HudControls>();
  auto* hits = GetComponent<HitFeedback>();
  auto* countdown = GetComponent<StartCountdown>();
  auto* completion = GetComponent<CompletionShow>();
  auto* pointer = GetComponent<BayPointer>();

  // All pages are looked up before any is wired, because the hud's block already needs the others
  // for the bay pointer's hideUnder list.
  UiPage* hud = UiPage::Of(w, "LevelHud");
  UiPage* complete = UiPage::Of(w, "LevelCompletePage");
  UiPage* failed = UiPage::Of(w, "FailedPage");
  UiPage* pausePage = UiPage::Of(w, "PausePage");
  UiPage* settings = UiPage::Of(w, "SettingsPage");
  UiPage* store = UiPage::Of(w, "StorePage");
  UiPage* loading = UiPage::Of(w, "LoadingPage");

  if (hud) {
    if (input) {
      input->arrowControlls = hud->Element("ArrowControls");
      input->steeringWheelControll = hud->Element("SteeringWheelControls");
      input->ReverseTarget = hud->Find<engine::Image>("GearMarker");
      input->SW = wheel;
    }
    if (wheel) wheel->UI_Element = hud->Find<engine::Image>("SteeringWheel");
    if (hits) {
      hits->banner = hud->Element("HitBanner");
      hits->message = hud->Find<engine::Text>("HitMessage");
    }
    if (pointer) {
      pointer->arrow = hud->Find<engine::RectTransform>("BayPointer");
      // A name the page lacks is skipped, so the list holds no empty entries. A control added to
      // the hud has to be named here before the pointer can know of it.
      for (const char* name : {"AcceleratorPedal", "BrakePedal", "ReverseToggle", "SteerLeft", "SteerRight",
                               "SteeringWheel", "GuideToggle", "CameraButton", "StoreButton", "SettingsButton",
                               "PauseButton"}) {
        if (auto* control = hud->Find<engine::RectTransform>(name)) pointer->keepClearOf.emplace_back(control);
      }
      for (UiPage* page : {complete, failed, pausePage, settings, store, loading}) {
        if (page) pointer->hideUnder.emplace_back(page->gameObject());
      }
    }
    if (countdown) {
      countdown->parking = parking;
      countdown->text = hud->Find<engine::Text>("CountdownText");
    }
    if (looks) {
      looks->input = input;
      looks->acceleratorPlate = hud->Find<engine::RectTransform>("AcceleratorPedalPlate");
      looks->brakePlate = hud->Find<engine::RectTransform>("BrakePedalPlate");
      looks->acceleratorHeld = hud->Element("AcceleratorPedalHeld");
      looks->brakeHeld = hud->Element("BrakePedalHeld");
      looks->steerLeftHeld = hud->Element("SteerLeftHeld");
      looks->steerRightHeld = hud->Element("SteerRightHeld");
      looks->gearLabel = hud->Find<engine::Text>("GearMarkerLabel");
    }
    if (parking) {
      parking->Controller = hud->Element("Controls");
      parking->_text = hud->Find<engine::Text>("TimerText");
    }
    if (game) {
      game->levelText = hud->Find<engine::Text>("LevelText");
      // The same two elements CarInput was given above, so both components act on one pair of
      // objects. Renaming an element in the page file means changing both places.
      game->SWheel = hud->Element("SteeringWheelControls");
      game->LR = hud->Element("ArrowControls");
      game->TotalCoinsText = hud->Find<engine::Text>("TotalCoinsText");
      // Filled in now so that the hud shows the saved coins from the start. The text ends in a
      // space: 250 coins read "250 ".
      if (auto* coins = game->TotalCoinsText.get()) coins->setText(std::to_string(GameData::GetCoins()) + " ");
    }
    if (health) {
      // Appended in the order Life0, Life1, Life2. An icon the page lacks is skipped and the later
      // ones move up: without Life1, Life2 directly follows Life0.
      for (const char* name : {"Life0", "Life1", "Life2"}) {
        if (auto* icon = hud->Element(name)) health->health.push_back(icon);
      }
    }
    if (keys) {
      keys->pauseButton = hud->Element("PauseButton");
      keys->cameraButton = hud->Element("CameraButton");
    }
    engine::Ref<CarInput> in(input);
    // Wraps a call on the driver input with the check that it still exists. fn is a plain function
    // pointer, so the lambdas passed in cannot capture anything.
    auto drive = [in](void (*fn)(CarInput&)) {
      return [in, fn]() {
        if (auto* i = in.get()) fn(*i);
      };
    };
    // Held controls need two actions, one for the press and one for the release. Both steering
    // directions share a single SteerRelease; Steer takes true for left and false for right.
    hud->On("Throttle", drive([](CarInput& i) { i.Throttle(); }));
    hud->On("ThrottleRelease", drive([](CarInput& i) { i.ThrottleRalease(); }));
    hud->On("Brake", drive([](CarInput& i) { i.Brake(true); }));
    hud->On("BrakeRelease", drive([](CarInput& i) { i.Brake(false); }));
    hud->On("SteerLeft", drive([](CarInput& i) { i.Steer(true); }));
    hud->On("SteerRight", drive([](CarInput& i) { i.Steer(false); }));
    hud->On("SteerRelease", drive([](CarInput& i) { i.SteerRelease(); }));
    // The toggle's new value is not passed on. CarInput is told only that a change was made, so
    // the state that counts is its own.
    hud->OnToggle("ToggleReverse", [in](bool) {
      if (auto* i = in.get()) i->ToggleReverse();
    });
    hud->OnToggle("ToggleGuide", [in](bool) {
      if (auto* i = in.get()) i->ToggleHelper();
    });
    hud->On("NextCamera", On(cameras, [](CameraManager& m) { m.NextCam(); }));
    hud->On("Settings", On(game, [](GameManager& g) { g.SettingsBtn(); }));
    hud->On("Pause", On(pause, [](PauseMen& m) { m.Pause(); }));
    hud->On("OpenStore", On(game, [](GameManager& g) { g.OpenStorePage(); }));
    hud->On("OrbitDragStart", On(drag, [](DragCamera& d) { d.EnableDrag(true); }));
    hud->On("OrbitDragEnd", On(drag, [](DragCamera& d) { d.EnableDrag(false); }));
  }

  if (complete) {
    if (parking) {
      // This page is handed over as its PageTween, the failed page further down as its root
      // object, because the two fields take different types.
      parking->LevelComplete = TweenOf(complete);
      parking->FinishScoreText = complete->Find<engine::Text>("FinishScoreText");
    }
    if (game) {
      game->RewardText = complete->Find<engine::Text>("RewardText");
      game->TotalScoreText = complete->Find<engine::Text>("TotalScoreText");
    }
    if (bestTime) bestTime->label = complete->Find<engine::Text>("BestTimeText");
    if (completion) {
      // The same text that GameManager holds as RewardText, so two components share one label.
      completion->rewardText = complete->Find<engine::Text>("RewardText");
      // The number of slots CompletionShow already has decides how many stars are looked up, from
      // Star0 on. A star the page lacks leaves its slot empty and does not shift the others,
      // unlike the life icons.
      for (size_t i = 0; i < completion->stars.size(); ++i) {
        completion->stars[i] = complete->Element("Star" + std::to_string(i));
      }
    }
    complete->On("Continue", On(success, [](Success& s) { s.Continue(); }));
    complete->On("Retry", On(success, [](Success& s) { s.Retry(); }));
    complete->On("Exit", On(success, [](Success& s) { s.Exit(); }));
    complete->On("Claim2X", On(game, [](GameManager& g) { g.ClaimBtn(); }));
    // The run just finished, watched again on a copy of the save it started from.
    engine::World* wp = &w;
    complete->On("Replay", [wp] {
      // Looked up at the press, not when the scene wakes. Without a recorder, or while its run is
      // unfinished, the button does nothing.
      ReplayRecorder* recorder = wp->FindObjectOfType<ReplayRecorder>();
      if (recorder && recorder->finished()) ReplaySession::Watch(*wp, recorder->replay());
    });
  }

  if (failed) {
    if (parking) {
      parking->FailedMenu = Root(failed);
      parking->failReason = failed->Find<engine::Text>("FailedReason");
    }
    // Actions are registered per page, so Retry and Exit can be used here again although the
    // completion page has them too.
    failed->On("Retry", On(success, [](Success& s) { s.Retry(); }));
    failed->On("Exit", On(success, [](Success& s) { s.Exit(); }));
    engine::Ref<Success> s(success);
    // The reward comes as the action's argument and is handed on unread, so which reward is
    // offered is decided by the page's data.
    failed->OnArg("WatchVideo", [s](const std::string& reward) {
      if (auto* page = s.get()) {
        page->SkipLevelButton();
        page->WatchVideoForReward(reward);
      }
    });
  }

  if (pausePage) {
    if (pause) pause->PauseMenu = Root(pausePage);
    if (keys) keys->resumeButton = pausePage->Element("ResumeButton");
    pausePage->On("Resume", On(pause, [](PauseMen& m) { m.Resume(); }));
    // Play on with the autopilot driving, to watch how the level is done.
    engine::Ref<Autopilot> pilot(w.FindObjectOfType<Autopilot>());
    // Without an Autopilot the button still resumes play and only the switch-on is skipped.
    pausePage->On("ShowMe", On(pause, [pilot](PauseMen& m) {
                    m.Resume();
                    if (auto* a = pilot.get()) a->SetOn(true);
                  }));
    pausePage->On("PauseRetry", On(pause, [](PauseMen& m) { m.Retry(); }));
    pausePage->On("PauseExit", On(pause, [](PauseMen& m) { m.Exit(); }));
  }

  if (settings) {
    if (game) {
      game->settingsPage = Root(settings);
      game->imageToggleSteering = settings->Find<engine::Image>("SteeringWheelTick");
      game->imageToggleArrows = settings->Find<engine::Image>("ArrowsTick");
    }
    if (keys) keys->settingsCloseButton = settings->Element("SettingsCloseButton");
    settings->On("SteeringWheel", On(game, [](GameManager& g) { g.SteeringWheelBtn(); }));
    settings->On("Arrows", On(game, [](GameManager& g) { g.LRBtn(); }));
    // Tilt closes the page like the other two, then hides both steering controls.
    engine::Ref<CarInput> in(input);
    // LRBtn is also the handler of the Arrows button, so SetCarInput(2) has to come after it to
    // have the last word on the controls.
    settings->On("Tilt", On(game, [in](GameManager& g) {
                   g.LRBtn();
                   if (auto* i = in.get()) {
                     i->SetCarInput(2);
                     i->ResetAxes();
                   }
                 }));
    settings->On("CloseSettings", On(game, [](GameManager& g) { g.CloseSettings(); }));
    settings->On("FullScreen", [] { FullScreenKey::Toggle(); });
    // The ghost of the level's best run, shown or hidden at once; the tick says which.
    engine::Ref<engine::Image> ghostTick(settings->Find<engine::Image>("GhostTick"));
    // The switch may already be on or off when the scene wakes, so the tick is set once here and
    // not only after a press.
    if (auto* t = ghostTick.get()) t->setEnabled(Ghost::SwitchedOn());
    settings->On("Ghost", [ghostTick] {
      // The tick is set from the switch read back after the change, so it shows the state Ghost
      // really has.
      Ghost::Switch(!Ghost::SwitchedOn());
      if (auto* t = ghostTick.get()) t->setEnabled(Ghost::SwitchedOn());
    });
    if (auto* screenKey = w.FindObjectOfType<FullScreenKey>(true))
      screenKey->tick = settings->Find<engine::Image>("FullScreenTick");
    // The controls page takes the settings page's place and gives it back when left.
    if (controls) {
      controls->returnTo = Root(settings);
      controls->help = settings->Find<engine::Text>("SettingsHelp");
    }
    // Set even when there is no controls menu; the keys then hold none. This happens only inside
    // the settings block, so without a settings page the keys do not learn of the menu.
    if (keys) keys->controls = controls;
    settings->On("OpenControls", On(controls, [](ControlsMenu& c) { c.Open(); }));
  }

  if (store) {
    if (game) game->StorePage = TweenOf(store);
    store->On("UnlockAllCars", On(game, [](GameManager& g) { g.UnlockAllCars(); }));
    store->On("CloseStore", On(game, [](GameManager& g) { g.CloseStore(); }));
  }

  // The arrows drive while the car can move; once a page stops play (pause, settings, the end
  // of the attempt) they move the focus over its buttons instead, and Enter presses.
  if (auto* nav = GetComponent<FocusNavigator>()) {
    engine::Ref<engine::GameObject> driving(hud ? hud->Element("Controls") : nullptr);
    engine::Ref<ControlsMenu> keys(controls);
    engine::World* wp = &w;
    // While this returns true the navigator leaves the keys alone. The controls menu is asked
    // first, so it keeps the keys even when play is stopped. Otherwise two things must hold: the
    // driving controls are active and time runs. With timeScale at 0, or with the controls hidden,
    // the result is false and the arrows move the focus. Without a hud, driving is empty and the
    // navigator works whenever the menu does not own the frame.
    nav->suspended = [driving, keys, wp] {
      if (auto* k = keys.get(); k && k->ownsFrame()) return true;
      auto* d = driving.get();
      return d && d->activeInHierarchy() && wp->time().timeScale > 0.f;
    };
  }

  // No action is registered for this page; GameManager only receives its tween and its slider,
  // which takes both the page and the manager.
  if (loading && game) {
    game->loadingPage = TweenOf(loading);
    game->sliderLoading = loading->Find<engine::Slider>("LoadingSlider");
  }
}

}  // namespace game
