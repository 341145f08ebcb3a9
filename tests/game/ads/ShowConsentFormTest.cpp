/*
 * Checks the privacy button's handler against a simulated ad network whose clock the tests advance
 * by hand. Privacy installs that network globally, and its Frames method moves the callback queue,
 * the clock, the network and the world on together. A test asks for consent information, lets the
 * simulated answers arrive, updates the button or opens the form, then reads the log, the dialog
 * state and whether the button is interactable.
 */
#include <gtest/gtest.h>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/Ads.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ads/ShowConsentForm.h"
#include "support/TestWorld.h"

namespace ads = engine::ads;

namespace {

// The privacy button on a network whose answers the test hands over frame by frame.
struct Privacy {
  ads::ManualClock clock;
  ads::AdNetwork network{{}, clock};
  testsupport::TestWorld tw{0.1f};
  engine::Button* button = nullptr;
  game::ShowConsentForm* form = nullptr;

  explicit Privacy(bool withButton = true) {
    ads::MainThread::Clear();
    ads::AdNetwork::Install(&network);
    network.SetRaiseOnMainThread(true);
    auto* o = tw->CreateGameObject("PrivacyButton");
    if (withButton) button = o->AddComponent<engine::Button>();
    form = o->AddComponent<game::ShowConsentForm>();
    form->_privacyButton = button;
    tw.Frames(1);
  }
  // The network is a member of this object, so it is uninstalled before it dies, and queued
  // callbacks that could still point at the form are dropped.
  ~Privacy() {
    ads::AdNetwork::Install(nullptr);
    ads::MainThread::Clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The queue runs before the network is pumped, so a callback that Pump queues waits for the
      // next pass; hence the two frames after an answer. The 100 ms clock step equals the world's
      // 0.1 s frame.
      ads::MainThread::RunPending();
      clock.Advance(std::chrono::milliseconds(100));
      network.Pump();
      tw.Frames(1);
    }
  }
  // Consent asked and answered as at start-up.
  void Answer(bool accept) {
    ads::ConsentInformation::Update({}, [](auto) { ads::ConsentForm::LoadAndShowConsentFormIfRequired(nullptr); });
    Frames(8);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(network.AnswerConsent(accept));
    Frames(2);
  }
};

}  // namespace

TEST(ShowConsentForm, TheButtonReachesTheFormAgainOnceConsentWasAnswered) {
  for (bool region : {true, false}) {
    SCOPED_TRACE(region);
    Privacy p;
    p.network.settings().consentRequired = region;
    if (region) {
      p.Answer(false);
    } else {
      ads::ConsentInformation::Update({}, nullptr);
      p.Frames(8);
    }
    engine::Log::ClearCaptured();
    ASSERT_TRUE(p.button->Press());
    EXPECT_TRUE(engine::Log::Contains("Showing privacy options form."));
    p.Frames(2);
    EXPECT_EQ(p.network.consentDialogShown(), region);  // no form where none is required
    if (region) {
      p.network.AnswerConsent(true);
      p.Frames(2);
      EXPECT_TRUE(ads::ConsentInformation::CanRequestAds());
    }
    EXPECT_EQ(p.button->interactable(), region);  // exactly while privacy options are required
    EXPECT_FALSE(engine::Log::Contains("Error showing privacy options form"));
  }
}

TEST(ShowConsentForm, AFormErrorIsLoggedAndTheButtonStillUpdated) {
  Privacy p;
  ads::ConsentInformation::Update({}, [](auto) { ads::ConsentForm::LoadAndShowConsentFormIfRequired(nullptr); });
  p.Frames(8);
  ASSERT_TRUE(p.network.consentDialogShown());
  // Switched off by hand, so that finding it on again proves the update ran in spite of the error.
  p.button->setInteractable(false);
  p.form->ShowPrivacyOptionsForm();  // the form is on screen already
  p.Frames(2);
  EXPECT_TRUE(engine::Log::Contains(
      "Error showing privacy options form with error: The consent form is already on screen."));
  EXPECT_TRUE(p.button->interactable());
}

TEST(ShowConsentForm, UpdatePrivacyButtonFollowsTheConsentStatusAndNoButtonIsNoFault) {
  Privacy p;
  p.form->UpdatePrivacyButton();
  EXPECT_FALSE(p.button->interactable());  // nothing asked yet
  ads::ConsentInformation::Update({}, nullptr);
  p.Frames(8);
  p.form->UpdatePrivacyButton();
  EXPECT_TRUE(p.button->interactable());

  // Installs its own network in place of p's, so p is not stepped from here on.
  Privacy bare(false);
  engine::Log::ClearCaptured();
  bare.form->UpdatePrivacyButton();
  bare.form->ShowPrivacyOptionsForm();
  bare.Frames(2);
  EXPECT_TRUE(engine::Log::Contains("Showing privacy options form."));
}
