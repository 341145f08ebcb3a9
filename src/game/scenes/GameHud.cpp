/*
 * Builds the level's screen in code under one canvas: a drag area, the driving controls, the
 * status texts, the end pages and the menu pages. The builders connect each control to a component
 * from HudTargets and store in HudParts the objects the level needs to reach afterwards. Button
 * and pointer callbacks keep a Ref and look it up on each press, so they do not rely on the
 * component outliving the screen. The pages are built hidden, either plain ones that are switched
 * on and off or sliding ones moved by a PageTween.
 */
#include "game/scenes/GameHud.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/camera/CameraManager.h"
#include "game/camera/DragCamera.h"
#include "game/level/GameManager.h"
#include "game/level/PauseMen.h"
#include "game/level/Success.h"
#include "game/menu/PageTween.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/BestTimeLabel.h"
#include "game/scenes/UiKit.h"
#include "game/vehicle/CarInput.h"
#include "game/vehicle/SteeringWheel.h"

namespace game {

namespace {

using engine::GameObject;
using engine::PointerEventData;

// Anchor points as fractions of the parent, x from the left and y from the bottom. Offsets from
// the right edge are therefore negative in x and offsets from the top negative in y: the pause
// button's {-90, -50} lies left of and below the top right corner.
constexpr glm::vec2 kBottomLeft{0.f, 0.f};
constexpr glm::vec2 kBottomRight{1.f, 0.f};
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kTopRight{1.f, 1.f};
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

// Runs `fn` on the component while it lives; a press after the level is gone does nothing.
template <class T, class F>
std::function<void()> On(T* target, F fn) {
  // The raw pointer is turned into a Ref here, before the lambda is made, so the returned function
  // never holds the bare pointer.
  engine::Ref<T> ref(target);
  return [ref, fn]() {
    if (T* t = ref.get()) fn(*t);
  };
}

// A pedal or arrow: pointer down and up each call the driver input.
void HoldControl(GameObject& o, CarInput* input, std::function<void(CarInput&)> down,
                 std::function<void(CarInput&)> up) {
  // Press and release are passed separately because each control undoes itself differently: the
  // pedals use ThrottleRalease and Brake(false), and both arrows use SteerRelease.
  auto* trigger = o.AddComponent<engine::EventTrigger>();
  engine::Ref<CarInput> ref(input);
  trigger->AddListener(engine::EventTriggerType::PointerDown, [ref, down](PointerEventData&) {
    if (auto* i = ref.get()) down(*i);
  });
  trigger->AddListener(engine::EventTriggerType::PointerUp, [ref, up](PointerEventData&) {
    if (auto* i = ref.get()) up(*i);
  });
}

// A page that slides in from above: the page object holds the tween; its shade, with the
// panel on it, is what moves, so a hidden page leaves nothing on the screen to dim it or to
// take a touch.
PageTween* SlidingPage(GameObject& canvas, const std::string& name, glm::vec2 panelSize, GameObject*& panel) {
  GameObject* page = UiKit::Stretched(canvas, name);
  GameObject* shade = UiKit::Stretched(*page, name + "Shade");
  shade->AddComponent<engine::Image>()->setColor(UiKit::kShade);
  // The shade waits at the same kPageOffset that the tween gets as its customDirection below.
  // Change the two together, or the slide no longer matches the place where the shade waits.
  shade->transform()->setLocalPosition({0.f, GameHud::kPageOffset, 0.f});
  panel = UiKit::Panel(*shade, name + "Panel", kCentre, panelSize, {0.f, 0.f}, UiKit::kPage)->gameObject();
  auto* tween = page->AddComponent<PageTween>();
  TweenComponentDetail d;
  d.tweenObj = shade;
  d.tweenType = TweenType::moveTo;
  d.tweenDirection = TweenDirection::up;
  d.time = GameHud::kPageTime;
  d.useCustomDirection = true;
  d.customDirection = GameHud::kPageOffset;
  tween->tweeContents.push_back(d);
  // Only the frame of the page exists so far; callers go on filling the panel while the page is
  // inactive.
  page->SetActive(false);
  return tween;
}

// A page that is simply shown and hidden.
GameObject* PlainPage(GameObject& canvas, const std::string& name, glm::vec2 panelSize, GameObject*& panel) {
  GameObject* page = UiKit::Stretched(canvas, name);
  // The shade is on the page object itself, unlike in a sliding page, so one SetActive call shows
  // or hides the dimming and the panel together.
  page->AddComponent<engine::Image>()->setColor(UiKit::kShade);
  panel = UiKit::Panel(*page, name + "Panel", kCentre, panelSize, {0.f, 0.f}, UiKit::kPage)->gameObject();
  page->SetActive(false);
  return page;
}

// The open screen behind the controls: pressing it turns the orbit camera, releasing stops.
void BuildOrbitDragArea(GameObject& canvas) {
  GameObject* area = UiKit::Stretched(canvas, "OrbitDragArea");
  // With alpha 0 nothing is drawn, but the image still gives the area a surface for pointer events
  // to land on.
  area->AddComponent<engine::Image>()->setColor({0.f, 0.f, 0.f, 0.f});
  auto* drag = area->AddComponent<DragCamera>();
  auto* trigger = area->AddComponent<engine::EventTrigger>();
  engine::Ref<DragCamera> ref(drag);
  trigger->AddListener(engine::EventTriggerType::PointerDown, [ref](PointerEventData&) {
    if (auto* d = ref.get()) d->EnableDrag(true);
  });
  trigger->AddListener(engine::EventTriggerType::PointerUp, [ref](PointerEventData&) {
    if (auto* d = ref.get()) d->EnableDrag(false);
  });
}

void BuildControls(GameObject& canvas, const HudTargets& t, HudParts& p) {
  GameObject* controls = UiKit::Stretched(canvas, "Controls");
  // The pedals, gear lever, steering and top right buttons all hang under this one object, so
  // switching it off hides them together.
  p.controls = controls;
  CarInput* in = t.input;

  auto* accel = UiKit::Panel(*controls, "AcceleratorPedal", kBottomRight, {130, 210}, {-100, 135}, UiKit::kPedal);
  UiKit::Label(*accel->gameObject(), "AcceleratorPedalLabel", "GAS", kCentre, {130, 60}, {0, 0}, 26);
  HoldControl(*accel->gameObject(), in, [](CarInput& i) { i.Throttle(); }, [](CarInput& i) { i.ThrottleRalease(); });
  auto* brake = UiKit::Panel(*controls, "BrakePedal", kBottomRight, {150, 150}, {-260, 105}, UiKit::kPedal);
  UiKit::Label(*brake->gameObject(), "BrakePedalLabel", "BRAKE", kCentre, {150, 60}, {0, 0}, 24);
  HoldControl(*brake->gameObject(), in, [](CarInput& i) { i.Brake(true); }, [](CarInput& i) { i.Brake(false); });

  // The gear lever: the marker sits at the top in drive and at the bottom in reverse.
  auto* gear = UiKit::Toggle(*controls, "ReverseToggle", "", kBottomRight, {90, 260}, {-400, 160},
                             [ref = engine::Ref<CarInput>(in)](bool) {
                               // The toggle's own bool is ignored and CarInput is told to flip its
                               // gear, so the gear in force is CarInput's to decide and should not
                               // be read from the toggle.
                               if (auto* i = ref.get()) i->ToggleReverse();
                             });
  UiKit::Label(*gear->gameObject(), "GearDriveLabel", "D", kCentre, {90, 40}, {0, 80}, 26);
  UiKit::Label(*gear->gameObject(), "GearReverseLabel", "R", kCentre, {90, 40}, {0, -105}, 26);
  // Starts at CarInput's own drive position, so the marker agrees with the constant that class
  // defines. It is kept in HudParts so it can be moved later.
  p.gearMarker = UiKit::Panel(*gear->gameObject(), "GearMarker", kCentre, {70, 50}, CarInput::kDrivePosition,
                              {1.f, 0.85f, 0.1f, 0.6f});
  // The marker covers part of the lever, so it is left out of pointer hits and the toggle beneath
  // receives the press.
  p.gearMarker->raycastTarget = false;

  GameObject* arrows = UiKit::Stretched(*controls, "ArrowControls");
  p.arrowControls = arrows;
  auto* left = UiKit::Panel(*arrows, "SteerLeft", kBottomLeft, {150, 150}, {110, 110}, UiKit::kPedal);
  UiKit::Label(*left->gameObject(), "SteerLeftLabel", "<", kCentre, {150, 150}, {0, 0}, 64);
  // True steers left and false steers right. The release call carries no side, so it is the same
  // for both arrows.
  HoldControl(*left->gameObject(), in, [](CarInput& i) { i.Steer(true); }, [](CarInput& i) { i.SteerRelease(); });
  auto* right = UiKit::Panel(*arrows, "SteerRight", kBottomLeft, {150, 150}, {290, 110}, UiKit::kPedal);
  UiKit::Label(*right->gameObject(), "SteerRightLabel", ">", kCentre, {150, 150}, {0, 0}, 64);
  HoldControl(*right->gameObject(), in, [](CarInput& i) { i.Steer(false); }, [](CarInput& i) { i.SteerRelease(); });

  GameObject* wheelGroup = UiKit::Stretched(*controls, "SteeringWheelControls");
  p.wheelControls = wheelGroup;
  p.wheelImage = UiKit::Panel(*wheelGroup, "SteeringWheel", kBottomLeft, {260, 260}, {200, 170}, {0.15f, 0.15f, 0.17f, 0.9f});
  UiKit::Panel(*p.wheelImage->gameObject(), "SteeringWheelMark", kCentre, {24, 90}, {0, 80}, {1.f, 0.85f, 0.1f, 1.f})
      ->raycastTarget = false;
  // The component sits on the group rather than on the image, and gets the image through
  // UI_Element. Hiding the group therefore switches off both the picture and the component.
  auto* wheel = wheelGroup->AddComponent<SteeringWheel>();
  wheel->UI_Element = p.wheelImage;
  // This runs while building, not on a press, so targets.input must be set before Build is called.
  in->SW = wheel;
  // Both kinds of steering are built, but only the arrows are left active at the start.
  wheelGroup->SetActive(false);

  // Guide and camera sit over the pedals, where the right thumb already is.
  UiKit::Toggle(*controls, "GuideToggle", "GUIDE", kBottomRight, {130, 64}, {-100, 390},
                [ref = engine::Ref<CarInput>(in)](bool) {
                  // As with the gear lever, the toggle's value is dropped and CarInput flips the
                  // guide itself.
                  if (auto* i = ref.get()) i->ToggleHelper();
                });
  // The button is made and recorded even when no camera manager is given; a press then finds
  // nothing to step.
  p.cameraButton = UiKit::Button(*controls, "CameraButton", "CAM", kBottomRight, {130, 64}, {-100, 305},
                                 [cams = engine::Ref<CameraManager>(t.cameras)]() {
                                   // The level's camera set clicks by itself.
                                   if (auto* m = cams.get()) m->NextCam();
                                 })
                      ->gameObject();
  UiKit::Button(*controls, "SettingsButton", "SET", kTopRight, {90, 64}, {-195, -50},
                On(t.game, [](GameManager& g) { g.SettingsBtn(); }));
  p.pauseButton = UiKit::Button(*controls, "PauseButton", "II", kTopRight, {90, 64}, {-90, -50},
                                On(t.pause, [](PauseMen& m) { m.Pause(); }))
                      ->gameObject();
  UiKit::Button(*controls, "StoreButton", "SHOP", kTopRight, {100, 64}, {-310, -50},
                On(t.game, [](GameManager& g) { g.OpenStorePage(); }));
}

void BuildStatus(GameObject& canvas, HudParts& p) {
  // The status items hang on the canvas and not on the controls object, so they stay visible when
  // the controls are hidden. Texts made empty here are given their content later through HudParts.
  p.levelText = UiKit::Label(canvas, "LevelText", "LEVEL   1", kTopLeft, {300, 50}, {170, -40}, 30);
  p.timerText = UiKit::Label(canvas, "TimerText", "", kTop, {200, 60}, {-190, -45}, 40);
  p.coinsText = UiKit::Label(canvas, "TotalCoinsText", "", kTopLeft, {300, 40}, {170, -85}, 26);
  UiKit::Label(canvas, "CoinsCaption", "COINS", kTopLeft, {110, 40}, {70, -85}, 22)->setColor({1.f, 0.82f, 0.2f, 1.f});
  GameObject* lives = UiKit::Element(canvas, "LifeIcons", kTopLeft, {160, 44}, {110, -130});
  for (int i = 0; i < 3; ++i) {
    // The centres step by 52 from 25, giving 25, 77 and 129, which leaves 12 units between icons
    // 40 wide and fits the 160 of the row.
    auto* icon = UiKit::Panel(*lives, "Life" + std::to_string(i), {0.f, 0.5f}, {40, 40}, {25.f + 52.f * i, 0.f},
                              {0.9f, 0.15f, 0.2f, 1.f});
    icon->raycastTarget = false;
    // Added from left to right, so index 0 is the leftmost icon.
    p.lives.push_back(icon->gameObject());
  }
}

void BuildEndPages(GameObject& canvas, const HudTargets& t, HudParts& p) {
  // Each page helper overwrites this pointer, so everything belonging to a page has to be added
  // before the next page is made.
  GameObject* panel = nullptr;
  p.completePage = SlidingPage(canvas, "LevelCompletePage", {640, 480}, panel);
  UiKit::Label(*panel, "LevelCompleteTitle", "PARKED!", kTop, {600, 70}, {0, -50}, 48);
  // Captions on the left, the values the level fills in on the right.
  UiKit::Label(*panel, "RewardCaption", "REWARD", kTop, {260, 44}, {-130, -120}, 26)->setColor({1.f, 0.82f, 0.2f, 1.f});
  // A caption and its value share one height: -120, -165 and -210 for the three rows. Move both
  // together to keep them level.
  UiKit::Label(*panel, "ScoreCaption", "SCORE", kTop, {260, 44}, {-130, -165}, 26)->setColor({1.f, 0.82f, 0.2f, 1.f});
  UiKit::Label(*panel, "TotalScoreCaption", "TOTAL SCORE", kTop, {260, 44}, {-130, -210}, 22)
      ->setColor({1.f, 0.82f, 0.2f, 1.f});
  p.rewardText = UiKit::Label(*panel, "RewardText", "", kTop, {260, 44}, {130, -120}, 30);
  p.finishScoreText = UiKit::Label(*panel, "FinishScoreText", "", kTop, {260, 44}, {130, -165}, 30);
  p.totalScoreText = UiKit::Label(*panel, "TotalScoreText", "", kTop, {260, 44}, {130, -210}, 26);
  // The label field is left unset, so BestTimeLabel falls back to the Text on this same object. It
  // refreshes itself, which is why HudParts has no entry for it.
  UiKit::Label(*panel, "BestTimeText", "", kTop, {600, 44}, {0, -255}, 26)->gameObject()->AddComponent<BestTimeLabel>();
  // The three buttons are 170 wide and centred on -190, 0 and 190, leaving 20 units between them,
  // with MENU on the left and NEXT on the right.
  UiKit::Button(*panel, "ContinueButton", "NEXT", {0.5f, 0.f}, {170, 70}, {190, 60},
                On(t.success, [](Success& s) { s.Continue(); }));
  UiKit::Button(*panel, "RetryButton", "RETRY", {0.5f, 0.f}, {170, 70}, {0, 60},
                On(t.success, [](Success& s) { s.Retry(); }));
  UiKit::Button(*panel, "ExitButton", "MENU", {0.5f, 0.f}, {170, 70}, {-190, 60},
                On(t.success, [](Success& s) { s.Exit(); }));
  UiKit::Button(*panel, "Claim2XButton", "2X COINS", {0.5f, 0.f}, {250, 60}, {0, 145},
                On(t.game, [](GameManager& g) { g.ClaimBtn(); }), {0.95f, 0.6f, 0.1f, 0.95f});

  // Failure uses a plain page, so it appears at once without a slide. Its buttons call the same
  // Success component as the completion page.
  p.failedPage = PlainPage(canvas, "FailedPage", {600, 380}, panel);
  UiKit::Label(*panel, "FailedTitle", "LEVEL FAILED", kTop, {560, 70}, {0, -60}, 44);
  UiKit::Button(*panel, "FailedRetryButton", "RETRY", {0.5f, 0.f}, {170, 70}, {100, 70},
                On(t.success, [](Success& s) { s.Retry(); }));
  UiKit::Button(*panel, "FailedExitButton", "MENU", {0.5f, 0.f}, {170, 70}, {-100, 70},
                On(t.success, [](Success& s) { s.Exit(); }));
  UiKit::Button(*panel, "SkipLevelButton", "SKIP LEVEL", {0.5f, 0.f}, {250, 60}, {0, 160}, On(t.success, [](Success& s) {
                  // One press makes both calls, in this order, with the string naming the reward
                  // asked for.
                  s.SkipLevelButton();
                  s.WatchVideoForReward("SkipLevel");
                }),
                {0.95f, 0.6f, 0.1f, 0.95f});
}

void BuildMenuPages(GameObject& canvas, const HudTargets& t, HudParts& p) {
  GameObject* panel = nullptr;
  p.pausePage = PlainPage(canvas, "PausePage", {520, 420}, panel);
  UiKit::Label(*panel, "PauseTitle", "PAUSED", kTop, {480, 70}, {0, -55}, 44);
  p.resumeButton = UiKit::Button(*panel, "ResumeButton", "RESUME", kCentre, {260, 70}, {0, 40},
                                 On(t.pause, [](PauseMen& m) { m.Resume(); }))
                       ->gameObject();
  UiKit::Button(*panel, "PauseRetryButton", "RETRY", kCentre, {260, 70}, {0, -45},
                On(t.pause, [](PauseMen& m) { m.Retry(); }));
  UiKit::Button(*panel, "PauseExitButton", "MENU", kCentre, {260, 70}, {0, -130},
                On(t.pause, [](PauseMen& m) { m.Exit(); }));

  p.settingsPage = PlainPage(canvas, "SettingsPage", {620, 360}, panel);
  UiKit::Label(*panel, "SettingsTitle", "CONTROLS", kTop, {580, 70}, {0, -50}, 40);
  auto* wheel = UiKit::Button(*panel, "SteeringWheelOption", "WHEEL", kCentre, {170, 110}, {-190, -20},
                              On(t.game, [](GameManager& g) { g.SteeringWheelBtn(); }));
  // Neither tick is hidden here. Both are handed out in HudParts, and whoever holds them must show
  // the one that matches the steering in use.
  p.steeringTick = UiKit::Panel(*wheel->gameObject(), "SteeringWheelTick", {0.5f, 0.f}, {120, 12}, {0, 10},
                                {1.f, 0.85f, 0.1f, 1.f});
  auto* arrows = UiKit::Button(*panel, "ArrowsOption", "ARROWS", kCentre, {170, 110}, {0, -20},
                               On(t.game, [](GameManager& g) { g.LRBtn(); }));
  p.arrowsTick = UiKit::Panel(*arrows->gameObject(), "ArrowsTick", {0.5f, 0.f}, {120, 12}, {0, 10},
                              {1.f, 0.85f, 0.1f, 1.f});
  // Tilt closes the page like the other two, then hides both steering controls.
  engine::Ref<CarInput> input(t.input);
  UiKit::Button(*panel, "TiltOption", "TILT", kCentre, {170, 110}, {190, -20},
                On(t.game, [input](GameManager& g) {
                  // This is also the action of the arrows option, so it has to come first: called
                  // after SetCarInput(2), it could replace the tilt choice with the arrows.
                  g.LRBtn();
                  if (auto* i = input.get()) {
                    i->SetCarInput(2);
                    i->ResetAxes();
                  }
                }));
  // The ticks lie on top of their option buttons, so they must not catch the press meant for the
  // button.
  p.steeringTick->raycastTarget = false;
  p.arrowsTick->raycastTarget = false;

  // The store and loading pages slide like the completion page, so HudParts holds their tweens
  // rather than their page objects.
  p.storePage = SlidingPage(canvas, "StorePage", {640, 420}, panel);
  UiKit::Label(*panel, "StoreTitle", "STORE", kTop, {600, 70}, {0, -50}, 44);
  UiKit::Button(*panel, "UnlockAllButton", "UNLOCK ALL CARS", kCentre, {340, 80}, {0, 20},
                On(t.game, [](GameManager& g) { g.UnlockAllCars(); }));
  UiKit::Button(*panel, "StoreCloseButton", "CLOSE", {0.5f, 0.f}, {200, 70}, {0, 60},
                On(t.game, [](GameManager& g) { g.CloseStore(); }));

  p.loadingPage = SlidingPage(canvas, "LoadingPage", {1280, 720}, panel);
  UiKit::Label(*panel, "LoadingText", "LOADING", kCentre, {600, 80}, {0, 60}, 48);
  GameObject* sliderObject = UiKit::Panel(*panel, "LoadingSlider", kCentre, {700, 30}, {0, -40}, {0.2f, 0.2f, 0.25f, 1.f})
                                 ->gameObject();
  auto* fill = UiKit::Panel(*sliderObject, "LoadingFill", kCentre, {700, 30}, {0, 0}, {0.2f, 0.8f, 0.3f, 1.f});
  fill->raycastTarget = false;
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  // Progress is counted from 0 to 100, not from 0 to 1, so half loaded is 50.
  slider->setMinValue(0.f);
  slider->setMaxValue(100.f);
  slider->SetValueWithoutNotify(0.f);
  // The fill has the full 700 by 30 size of its track, and the slider works it from here on as its
  // fill rect.
  slider->setFillRect(fill->rectTransform());
  slider->setInteractable(false);  // progress only, not a control
  p.loadingSlider = slider;
}

}  // namespace

// Order matters: the drag area comes first so that it lies behind the controls, and the pages come
// last so that they cover them. Each call creates another canvas, so call it once per level. The
// returned pointers are plain ones to objects in the world and are valid only while those objects
// live.
HudParts GameHud::Build(engine::World& world, const HudTargets& targets) {
  HudParts parts;
  GameObject* canvas = world.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  BuildOrbitDragArea(*canvas);
  BuildControls(*canvas, targets, parts);
  BuildStatus(*canvas, parts);
  BuildEndPages(*canvas, targets, parts);
  BuildMenuPages(*canvas, targets, parts);
  return parts;
}

}  // namespace game
