/*
 * Mirrors the state of the ad network into UI objects once a frame. PollEvents moves the clock,
 * runs queued main-thread work and pumps the network, then Present compares what the network
 * reports with the objects held in screen_, consent_ and banners_, building what is absent,
 * refreshing what stands and removing what is no longer wanted. The network owns the truth:
 * buttons and keys only report to it, and the next pass of Present shows the result. Everything
 * hangs under one layer object, which Present obtains before any of the three drawing steps.
 */
#include "engine/ads/AdsSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ads {

namespace {

const glm::vec4 kShade{0.03f, 0.04f, 0.06f, 0.97f};
const glm::vec4 kAccent{0.98f, 0.76f, 0.18f, 1.f};
const glm::vec4 kBannerColour{0.16f, 0.36f, 0.62f, 0.96f};
const glm::vec4 kWhite{1.f};

// Makes a UI object under a parent, which must not be null. The RectTransform is added here
// because callers fetch it straight away without a check.
GameObject* Element(World& w, const char* name, GameObject* parent) {
  GameObject* o = w.CreateGameObject(name, parent->transform());
  o->AddComponent<RectTransform>();
  return o;
}

// The text first fills its parent; callers that want margins call Stretch again with insets.
Text* Label(World& w, const char* name, GameObject* parent, int size, TextAnchor align, glm::vec4 colour = kWhite) {
  GameObject* o = Element(w, name, parent);
  o->GetComponent<RectTransform>()->Stretch();
  auto* t = o->AddComponent<Text>();
  t->setFontSize(size);
  t->setAlignment(align);
  t->setColor(colour);
  // Text lets the pointer through, so that a caption lying over a button does not catch the click
  // meant for it.
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(World& w, const char* name, GameObject* parent, const char* caption, glm::vec4 colour) {
  GameObject* o = Element(w, name, parent);
  o->AddComponent<Image>()->setColor(colour);
  auto* b = o->AddComponent<Button>();
  // The joined name is a temporary string that lives until Label returns, so its c_str() is valid
  // for the whole call.
  Text* t = Label(w, (std::string(name) + "Label").c_str(), o, 26, TextAnchor::MiddleCenter, glm::vec4(0.05f, 0.05f, 0.08f, 1.f));
  t->setBold(true);
  t->setText(caption);
  return b;
}

// The switch has no default, so compilers that check enum switches can warn when a format is
// added; the empty string serves values outside the enum.
const char* Title(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::AppOpen: return "App open";
    case AdFormat::Banner: return "Banner";
  }
  return "";
}

// Gives the point of the screen a banner clings to, as fractions with y running upwards: TopRight
// is {1, 1}, Bottom is {0.5, 0}. A value outside the enum lands at the top centre.
glm::vec2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 1.f};
    case AdPosition::Bottom: return {0.5f, 0.f};
    case AdPosition::TopLeft: return {0.f, 1.f};
    case AdPosition::TopRight: return {1.f, 1.f};
    case AdPosition::BottomLeft: return {0.f, 0.f};
    case AdPosition::BottomRight: return {1.f, 0.f};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1.f};
}

// Gone from the screen at once (the pointer of this frame finds what was under it), destroyed
// at the end of the frame.
void Remove(World& world, GameObject* o) {
  o->SetActive(false);
  world.Destroy(o);
}

// The anchored adaptive height for a landscape screen of this height (canvas units).
float AdaptiveHeight(float screenHeight) { return std::clamp(std::round(screenHeight * 0.1f), 50.f, 90.f); }

}  // namespace

// The network is held by reference and must outlive this system. The clock may be null, and then
// PollEvents moves no clock.
AdsSystem::AdsSystem(AdNetwork& network, ManualClock* frameClock) : network_(network), frameClock_(frameClock) {}
AdsSystem::~AdsSystem() = default;

void AdsSystem::PollEvents(World& world) {
  // The clock moves before the queue and the network run, so whatever reads it there already sees
  // this frame's time. Unscaled time keeps it going at the real rate when the game's time scale is
  // changed.
  if (frameClock_) frameClock_->Advance(std::chrono::duration<double>(world.time().unscaledDeltaTime));
  MainThread::RunPending();
  network_.Pump();
  Present(world);
}

void AdsSystem::ApplicationQuit(World&) { MainThread::Clear(); }

// Makes the layer on first need and again if the object has gone; otherwise hands back the one
// that stands.
GameObject* AdsSystem::Layer(World& world) {
  if (GameObject* l = layer_.get()) return l;
  GameObject* l = world.CreateGameObject(kLayerName);
  l->DontDestroyOnLoad();
  l->AddComponent<RectTransform>();
  l->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  layer_ = l;
  return l;
}

// May run more than once in a frame, since the click listeners call it as well as PollEvents. That
// works because each step compares with what already stands instead of adding to it.
void AdsSystem::Present(World& world) {
  InputSystem* input = Input::Of(world);
  // The last three terms matter once the network has nothing left to show: they let one more pass
  // through, which removes the standing objects and gives the input back.
  const bool needed = network_.showing() || network_.consentDialogShown() || !network_.banners().empty() ||
                      screen_ || consent_ || !banners_.empty();
  if (!needed) return;
  GameObject* layer = Layer(world);
  PresentFullScreen(world, layer, input);
  PresentBanners(world, layer);
  PresentConsent(world, layer, input);
  // Asked again after the drawing steps, because a key handled inside them may just have closed
  // the ad or answered the dialog.
  const bool take = network_.showing() || network_.consentDialogShown();
  // SetTaken is called only when the answer changes, with took_ remembering the last one.
  if (input && take != took_) input->SetTaken(take);
  took_ = take;
}

// Builds the screen once, then only rewrites its changing parts on later passes. If one ad follows
// another with no pass in between that finds nothing showing, the same objects serve both.
void AdsSystem::PresentFullScreen(World& world, GameObject* layer, InputSystem* input) {
  const auto showing = network_.showing();
  if (!showing) {
    if (GameObject* s = screen_.get()) Remove(world, s);
    // With the reference cleared, the next ad builds a fresh screen and overwrites the references
    // in parts_.
    screen_.reset();
    return;
  }
  GameObject* screen = screen_.get();
  if (!screen) {
    screen = Element(world, "AdScreen", layer);
    screen->GetComponent<RectTransform>()->Stretch();
    screen->AddComponent<Image>()->setColor(kShade);
    parts_.label = Label(world, "AdLabel", screen, 22, TextAnchor::UpperLeft, kAccent);
    parts_.label->gameObject()->GetComponent<RectTransform>()->Stretch({24, 0, 0, 20});
    parts_.title = Label(world, "AdTitle", screen, 54, TextAnchor::MiddleCenter);
    parts_.title->setBold(true);
    parts_.countdown = Label(world, "AdCountdown", screen, 28, TextAnchor::LowerCenter);
    parts_.countdown->gameObject()->GetComponent<RectTransform>()->Stretch({0, 120, 0, 0});
    GameObject* track = Element(world, "AdProgressTrack", screen);
    track->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {640, 14}, {0, 80});
    track->AddComponent<Image>()->setColor({1.f, 1.f, 1.f, 0.15f});
    GameObject* bar = Element(world, "AdProgress", track);
    bar->GetComponent<RectTransform>()->Stretch();
    auto* fill = bar->AddComponent<Image>();
    fill->setColor(kAccent);
    fill->type = ImageType::Filled;
    fill->raycastTarget = false;
    parts_.progress = fill;
    Button* close = MakeButton(world, "AdCloseButton", screen, "X", kWhite);
    close->GetComponent<RectTransform>()->Place({1.f, 1.f}, {64, 64}, {-24, -24}, {1.f, 1.f});
    // The listener keeps `this` and a reference to the world, so both must outlive the button.
    // Calling Present here takes the screen down at once instead of at the next frame's
    // PollEvents.
    close->onClick.AddListener([this, &world] {
      if (network_.CloseShowing()) Present(world);  // the game under it takes the next touch
    });
    parts_.close = close->gameObject();
    screen_ = screen;
  }
  const bool rewarded = showing->format == AdFormat::Rewarded || showing->format == AdFormat::RewardedInterstitial;
  // The length the progress bar is measured against: the whole video for the two rewarded formats,
  // the wait before closing for the others.
  const double total = rewarded ? network_.settings().videoSeconds : network_.settings().closeAfterSeconds;
  // Rounds up, so 4.2 s left reads 5 and the count reaches 0 only at the end. The small
  // subtraction keeps rounding noise such as 3.0000000001 from showing as 4.
  const int left = static_cast<int>(std::ceil(showing->secondsLeft - 1e-9));
  if (Text* t = parts_.label.get()) t->setText(showing->label + " \xC2\xB7 " + Title(showing->format));
  if (Text* t = parts_.title.get()) t->setText(rewarded ? "BAYMARK TEST VIDEO" : "BAYMARK TEST AD");
  std::string countdown;
  // Rewarded formats word the countdown by whether the reward is earned, the others by whether the
  // ad may be closed; the close button follows closable for both.
  if (rewarded) {
    countdown = showing->rewardEarned ? "Reward earned: close the video" : "Reward in " + std::to_string(left) + " s";
  } else {
    countdown = showing->closable ? "You can close this ad" : "Close in " + std::to_string(left) + " s";
  }
  if (Text* t = parts_.countdown.get()) t->setText(countdown);
  if (Image* fill = parts_.progress.get()) {
    // With 5 s in total and 2 s left the bar stands at 1 - 2/5 = 0.6. A total of zero shows a full
    // bar and avoids the division.
    fill->setFillAmount(total > 0 ? static_cast<float>(1.0 - showing->secondsLeft / total) : 1.f);
  }
  if (GameObject* close = parts_.close.get()) close->SetActive(showing->closable);
  // The keys obey the same closable flag as the button, so neither can end an ad early.
  if (input && showing->closable &&
      (input->TakerKeyDown("escape") || input->TakerKeyDown("return") || input->TakerKeyDown("space"))) {
    network_.CloseShowing();
  }
}

// Matches objects to banners by id in two passes: the first makes or updates an object for each
// banner of the network and notes its id, the second removes objects whose id was not noted.
void AdsSystem::PresentBanners(World& world, GameObject* layer) {
  std::set<uint64_t> seen;
  const float height = layer->GetComponent<RectTransform>()->rect().size.y;
  for (const auto& b : network_.banners()) {
    seen.insert(b.id);
    // Indexing adds an empty entry for a new id, filled below. An object that has gone also reads
    // as null here and is built again.
    GameObject* o = banners_[b.id].get();
    if (!o) {
      const std::string name = b.size.adaptive ? "AdBannerAdaptive" : std::string("AdBanner") + PositionName(b.position);
      o = Element(world, name.c_str(), layer);
      o->AddComponent<Image>()->setColor(kBannerColour);
      Label(world, (name + "Label").c_str(), o, 18, TextAnchor::MiddleCenter);
      banners_[b.id] = o;
    }
    auto* rt = o->GetComponent<RectTransform>();
    const glm::vec2 anchor = AnchorOf(b.position);
    int w = b.size.width, h = b.size.height;
    if (b.size.adaptive) {
      h = static_cast<int>(AdaptiveHeight(height));
      // The anchors span the full width, so a width delta of 0 means as wide as the layer. The
      // pivot shares the anchor's y, which makes a top banner hang down from the edge and a bottom
      // one stand on it. The height is a tenth of the layer's, held to 50..90: 720 gives 72, 1080
      // gives 90.
      rt->setAnchors({0.f, anchor.y}, {1.f, anchor.y});
      rt->setPivot({0.5f, anchor.y});
      rt->setSizeDelta({0.f, static_cast<float>(h)});
      rt->setAnchoredPosition({0.f, 0.f});
      // Here w serves only the label, as the anchors already set the width.
      w = static_cast<int>(layer->GetComponent<RectTransform>()->rect().size.x);
    } else {
      rt->Place(anchor, {static_cast<float>(w), static_cast<float>(h)}, {0, 0}, anchor);
    }
    std::string label = network_.LabelFor(b.unitId);
    label += " \xC2\xB7 " + std::to_string(w) + "x" + std::to_string(h) + (b.size.adaptive ? " adaptive" : "") + " banner";
    if (b.extras.count("collapsible")) label += " (collapsible)";
    for (Transform* child : o->transform()->children()) {
      if (Text* t = child->gameObject()->GetComponent<Text>()) t->setText(label);
    }
    // A hidden banner keeps its object, merely inactive, and its id stays in the seen set, so
    // showing it again builds nothing.
    o->SetActive(b.visible());
  }
  for (auto it = banners_.begin(); it != banners_.end();) {
    if (!seen.count(it->first)) {
      if (GameObject* o = it->second.get()) Remove(world, o);
      // erase returns the following entry, which keeps the walk valid while entries are removed.
      it = banners_.erase(it);
    } else {
      ++it;
    }
  }
}

// The dialog's content is fixed, so it is built once when the network first asks and left alone
// until the network stops asking.
void AdsSystem::PresentConsent(World& world, GameObject* layer, InputSystem* input) {
  if (!network_.consentDialogShown()) {
    if (GameObject* c = consent_.get()) Remove(world, c);
    consent_.reset();
    return;
  }
  if (!consent_) {
    GameObject* shade = Element(world, "ConsentDialog", layer);
    shade->GetComponent<RectTransform>()->Stretch();
    shade->AddComponent<Image>()->setColor({0.f, 0.f, 0.f, 0.6f});
    GameObject* panel = Element(world, "ConsentPanel", shade);
    panel->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {720, 380});
    panel->AddComponent<Image>()->setColor({0.96f, 0.96f, 0.97f, 1.f});
    Text* title = Label(world, "ConsentTitle", panel, 30, TextAnchor::UpperCenter, {0.08f, 0.1f, 0.16f, 1.f});
    title->setBold(true);
    title->setText("Baymark asks for your consent");
    title->gameObject()->GetComponent<RectTransform>()->Stretch({30, 0, 30, 30});
    Text* body = Label(world, "ConsentText", panel, 20, TextAnchor::UpperLeft, {0.15f, 0.17f, 0.22f, 1.f});
    body->setText(
        "This game shows ads. With your consent, our ad network and its partners may use an identifier of this "
        "device to choose the ads you see and measure them. Without it, no ads are requested. You can change "
        "your choice at any time from PRIVACY in the main menu.");
    // The lower inset of 110 keeps the text clear of the buttons, whose tops stand at 30 + 64 =
    // 94.
    body->gameObject()->GetComponent<RectTransform>()->Stretch({40, 110, 40, 90});
    Button* accept = MakeButton(world, "ConsentAcceptButton", panel, "ACCEPT", kAccent);
    // The buttons are 240 wide and centred at +140 and -140, so they cover 20..260 and -260..-20,
    // leaving a gap of 40 between them.
    accept->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {240, 64}, {140, 30}, {0.5f, 0.f});
    accept->onClick.AddListener([this, &world] {
      if (network_.AnswerConsent(true)) Present(world);
    });
    Button* decline = MakeButton(world, "ConsentDeclineButton", panel, "DECLINE", {0.8f, 0.82f, 0.86f, 1.f});
    decline->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {240, 64}, {-140, 30}, {0.5f, 0.f});
    decline->onClick.AddListener([this, &world] {
      if (network_.AnswerConsent(false)) Present(world);
    });
    consent_ = shade;
  }
  if (input && !network_.showing()) {
    if (input->TakerKeyDown("return")) network_.AnswerConsent(true);
    else if (input->TakerKeyDown("escape")) network_.AnswerConsent(false);
  }
}

}  // namespace engine::ads
