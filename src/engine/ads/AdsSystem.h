#pragma once
// Runs the ad SDK inside a world. At the start of every frame it runs the main-thread queue
// (what was posted during the last frame), moves the frame clock on, lets the network deliver
// its due answers, and shows what the network has on screen, drawn over the game on a canvas
// of its own that survives scene loads:
//   AdScreen       a full-screen ad: AdLabel ("Test Ad · Rewarded video"), AdTitle,
//                  AdCountdown, the progress bar AdProgress and AdCloseButton (Escape, Enter
//                  or Space close it too once it may be closed);
//   AdBanner<Place> a banner at its size and place (AdBannerTop, AdBannerBottomLeft, ...;
//                  the adaptive one is AdBannerAdaptive), labelled with its size;
//   ConsentDialog  the consent question with ConsentAcceptButton and ConsentDeclineButton
//                  (Enter accepts, Escape declines).
// While a full-screen ad or the consent dialog is up, the keys and pads are taken from the
// game and its covered controls get no pointer.
#include <map>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace engine {
class GameObject;
class Image;
class InputSystem;
class Text;
}  // namespace engine

namespace engine::ads {

class AdsSystem : public System {
 public:
  static constexpr int kSortingOrder = 30000;
  static constexpr const char* kLayerName = "AdLayer";

  // `frameClock` (optional) is moved on by each frame's unscaled time.
  AdsSystem(AdNetwork& network, ManualClock* frameClock = nullptr);
  ~AdsSystem() override;

  void PollEvents(World& world) override;
  void ApplicationQuit(World& world) override;

  AdNetwork& network() { return network_; }

 private:
  void Present(World& world);
  GameObject* Layer(World& world);
  void PresentFullScreen(World& world, GameObject* layer, InputSystem* input);
  void PresentBanners(World& world, GameObject* layer);
  void PresentConsent(World& world, GameObject* layer, InputSystem* input);

  AdNetwork& network_;
  ManualClock* frameClock_;
  Ref<GameObject> layer_;
  Ref<GameObject> screen_;
  // The parts of the full-screen ad that change as it plays.
  struct ScreenParts {
    Ref<Text> label, title, countdown;
    Ref<Image> progress;
    Ref<GameObject> close;
  } parts_;
  Ref<GameObject> consent_;
  std::map<uint64_t, Ref<GameObject>> banners_;
  bool took_ = false;
};

}  // namespace engine::ads
