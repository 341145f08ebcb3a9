/*
 * Connects the privacy button to the consent service. A click picks one of two forms, and both
 * report to the same callback, which logs an error if there was one and then sets the button from
 * the privacy options requirement, whether or not the form succeeded.
 */
#include "game/ads/ShowConsentForm.h"

#include "engine/ads/Ads.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

namespace ads = engine::ads;

void ShowConsentForm::Start() {
  if (auto* b = _privacyButton.get()) b->onClick.AddListener([this] { ShowPrivacyOptionsForm(); });
}

void ShowConsentForm::UpdatePrivacyButton() {
  if (auto* b = _privacyButton.get()) {
    b->setInteractable(ads::ConsentInformation::GetConsentStatus() == ads::ConsentStatus::Required);
  }
}

void ShowConsentForm::ShowPrivacyOptionsForm() {
  engine::Log::Info("Showing privacy options form.");
  // The form is answered later, when this component may be gone; the callback checks this
  // reference before it touches the button.
  engine::Ref<ShowConsentForm> self(this);
  auto callback = [self](std::optional<ads::FormError> error) {
    if (error) engine::Log::Error("Error showing privacy options form with error: " + error->message);
    ShowConsentForm* me = self.get();
    if (!me) return;
    if (auto* b = me->_privacyButton.get()) {
      b->setInteractable(ads::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                         ads::PrivacyOptionsRequirementStatus::Required);
    }
  };
  // Once answered, the form "if required" would never come again: a player who wants to
  // change the choice gets the privacy options form.
  const bool answered = ads::ConsentInformation::GetConsentStatus() == ads::ConsentStatus::Obtained;
  // Both conditions must hold: with consent obtained but no privacy options required, the click
  // still takes the "if required" path.
  if (answered && ads::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                      ads::PrivacyOptionsRequirementStatus::Required) {
    ads::ConsentForm::ShowPrivacyOptionsForm(callback);
  } else {
    ads::ConsentForm::LoadAndShowConsentFormIfRequired(callback);
  }
}

}  // namespace game
