#pragma once
// The privacy button's component: pressing the button asks the ad SDK's consent service to
// show the consent form if consent is required (once consent was answered, the privacy
// options form, where the answer can be changed), and afterwards enables the button only
// while privacy options are required. It shares no state with the ad manager.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

class ShowConsentForm : public engine::Component {
 public:
  engine::Ref<engine::Button> _privacyButton;  // may be empty

  void Start() override;
  // Interactable exactly while the consent status is "required".
  void UpdatePrivacyButton();
  // The button's click: the consent form if required, then the button's state.
  void ShowPrivacyOptionsForm();
};

}  // namespace game
