// The page: its transitions, its controls and the sounds they make.
#include <cmath>

#include "SandboxFixture.h"
#include "game/state/GameData.h"

using sandboxtest::SandboxFixture;

namespace {

// Every tweened element, and whether it slides (else it grows from nothing).
struct ElementCase {
  const char* name;
  bool slides;
};
const ElementCase kElements[] = {
    {"SandboxPanel", true},  {"SandboxTitle", false},  {"SandboxImage", false}, {"SandboxText", true},
    {"SandboxButton", true}, {"SandboxToggle", true}, {"NightToggle", true},   {"SandboxSlider", true},
};

class SandboxPageTest : public SandboxFixture {
 protected:
  // How an element is measured depends on how it travels: a sliding one by its local position,
  // which is the origin at rest, a growing one by its distance from scale (1, 1, 1). This is not
  // the opposite of Hidden: a panel at x = 300 is neither, so tests let the tween run out before
  // they ask either question.
  bool AtRest(const ElementCase& e) {
    auto* t = Named(e.name)->transform();
    return e.slides ? glm::length(t->localPosition()) < 1e-3f : glm::distance(t->localScale(), glm::vec3(1.f)) < 1e-3f;
  }
  bool Hidden(const ElementCase& e) {
    auto* t = Named(e.name)->transform();
    // Off to the right, well clear of a 1280 wide layout, or at zero scale.
    return e.slides ? t->localPosition().x > 600.f : glm::length(t->localScale()) < 1e-3f;
  }
  // Goes through the UI system instead of calling the handler, so a click that the UI refuses
  // fails with its reason in why. The ASSERT leaves only this helper: the failure is recorded, but
  // the calling test runs on.
  void Click(const char* name) {
    std::string why;
    ASSERT_TRUE(ui.Click(Named(name), &why)) << name << ": " << why;
  }
  engine::AudioSource* Music() { return Get<engine::AudioSource>("MenuMusic"); }
};

TEST_F(SandboxPageTest, PageStartsHiddenAndTweensInWithTheImageActivatedOnTheWay) {
  Load();
  // No frame has run yet, so the hidden pose must already be there when the scene has loaded;
  // otherwise the page would show for a moment.
  for (const auto& e : kElements) EXPECT_TRUE(Hidden(e)) << e.name << " before the first frame";
  EXPECT_FALSE(Named("SandboxImage")->activeSelf());
  // 0.2 s is about 12 frames of 1/60 s, still inside the image's delay.
  tw.Seconds(0.2);
  EXPECT_FALSE(Named("SandboxImage")->activeSelf()) << "activated after its in-delay";
  tw.Seconds(1.5);
  for (const auto& e : kElements) EXPECT_TRUE(AtRest(e)) << e.name;
  EXPECT_TRUE(Named("SandboxImage")->activeSelf());
  EXPECT_TRUE(controller()->pageShown());
}

// Hide slides and shrinks everything away over time, and deactivates nothing; Show (button or
// key P) brings it all back.
TEST_F(SandboxPageTest, HideAndShowMoveEveryElementAndKeepItActive) {
  Load();
  tw.Seconds(1.5);
  Click("HideButton");
  // Half a second is too short for the tween to end, so a panel that jumped straight to its hidden
  // place would fail the upper limit below.
  tw.Seconds(0.5);
  const float midway = Named("SandboxPanel")->transform()->localPosition().x;
  EXPECT_GT(midway, 1.f) << "under way";
  EXPECT_LT(midway, 640.f) << "not there yet";
  tw.Seconds(1.0);
  for (const auto& e : kElements) {
    EXPECT_TRUE(Hidden(e)) << e.name;
    EXPECT_TRUE(Named(e.name)->activeInHierarchy()) << e.name << " is hidden by the tween, not deactivated";
  }
  EXPECT_FALSE(controller()->pageShown());
  Click("ShowButton");
  tw.Seconds(1.5);
  for (const auto& e : kElements) EXPECT_TRUE(AtRest(e)) << e.name << " after Show";
  // P switches to the opposite state: the page is shown here, so the first tap hides it and the
  // second brings it back. Tap also runs a frame with the key up, so the second counts as a new
  // press.
  Tap("p");
  tw.Seconds(1.5);
  for (const auto& e : kElements) EXPECT_TRUE(Hidden(e)) << e.name << " after P";
  Tap("p");
  tw.Seconds(1.5);
  for (const auto& e : kElements) EXPECT_TRUE(AtRest(e)) << e.name << " after P again";
}

TEST_F(SandboxPageTest, ButtonCountsClicksAndRestartsTheClickSound) {
  Load();
  tw.Seconds(1.5);
  EXPECT_EQ(Get<engine::Text>("SandboxText")->text(), "Clicks: 0");
  EXPECT_FALSE(Playing("ClickSound"));
  Click("SandboxButton");
  // No frame runs between the click and these checks: sound and label must change within the click
  // itself.
  EXPECT_TRUE(Playing("ClickSound"));
  EXPECT_EQ(Get<engine::Text>("SandboxText")->text(), "Clicks: 1");
  tw.Frames(2);
  // Two frames put the sound about 0.03 s in. The next click is read before another frame runs, so
  // only a restart can give a smaller time.
  const float into = Get<engine::AudioSource>("ClickSound")->time();
  EXPECT_GT(into, 0.f);
  Click("SandboxButton");
  EXPECT_LT(Get<engine::AudioSource>("ClickSound")->time(), into) << "a second click starts it over";
  EXPECT_EQ(Get<engine::Text>("SandboxText")->text(), "Clicks: 2");
  tw.Seconds(2.0);
  EXPECT_FALSE(Playing("ClickSound")) << "the click is short and does not loop";
  EXPECT_TRUE(Playing("MenuMusic")) << "the music loops";
}

// The stored switch decides at start; in the scene the toggle stores it, mutes through the
// listener (the music keeps its place), and gates every new sound.
TEST_F(SandboxPageTest, SoundSwitchAtStartAndInTheScene) {
  struct Case {
    const char* stored;  // nullptr: no key at all
    bool on;
  };
  // An absent key means on, and of the stored numbers tried only 1 does: 7 counts as off, just
  // like 0.
  for (const Case c : {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"7", false}}) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    // Clears what the round before stored, or the absent case could not be told from it. Load can
    // run again in each round because it registers the scenes only once.
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetInt("Sound", std::stoi(c.stored));
    Load();
    tw.Frames(2);
    EXPECT_EQ(Playing("MenuMusic"), c.on);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.on ? 1.f : 0.f);
    EXPECT_EQ(Get<engine::Toggle>("SandboxToggle")->isOn(), c.on);
    tw.Seconds(1.5);
    Click("SandboxButton");
    EXPECT_EQ(Playing("ClickSound"), c.on);
  }
}

TEST_F(SandboxPageTest, TurningSoundOffAndOnAgainKeepsTheMusicGoing) {
  Load();
  tw.Seconds(1.5);
  auto* toggle = Get<engine::Toggle>("SandboxToggle");
  Click("SandboxToggle");
  EXPECT_FALSE(toggle->isOn());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 0);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.f);
  EXPECT_TRUE(Playing("MenuMusic")) << "muted by the listener, not stopped";
  EXPECT_FALSE(Playing("ClickSound")) << "the switch's own click is gated";
  Click("SandboxButton");
  EXPECT_FALSE(Playing("ClickSound"));
  tw.Seconds(0.5);
  // Taken after half a second of muted play, so that a restart from the beginning would show as a
  // smaller time below.
  const float position = Music()->time();
  Click("SandboxToggle");
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(engine::Prefs::GetInt("Sound", -1), 1);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
  EXPECT_GE(Music()->time(), position) << "turning sound on again does not restart the music";
  // The new setting holds before the toggle's own click is played, so switching on is heard while
  // switching off was not.
  EXPECT_TRUE(Playing("ClickSound"));
}

TEST_F(SandboxPageTest, SliderSetsTheMusicVolumeAndItsLabel) {
  Load();
  tw.Seconds(1.5);
  auto* slider = Get<engine::Slider>("SandboxSlider");
  auto* label = Get<engine::Text>("SandboxSliderLabel");
  EXPECT_EQ(label->text(), "Music 80%");
  EXPECT_FLOAT_EQ(Music()->volume, 0.8f);
  struct Case {
    float value;
    const char* text;
    float volume;
  };
  // The slider holds whole numbers from 0 to 100 and the volume is that number over 100: 250 is
  // held at 100, -4 at 0, and 12.4 becomes 12, giving 0.12 and not 0.124.
  for (const Case c : {Case{35.f, "Music 35%", 0.35f}, Case{0.f, "Music 0%", 0.f}, Case{100.f, "Music 100%", 1.f},
                       Case{250.f, "Music 100%", 1.f}, Case{-4.f, "Music 0%", 0.f}, Case{12.4f, "Music 12%", 0.12f}}) {
    // Moves away from the previous result first. Without it 250 would follow 100, and the label
    // left over from that case would pass even if the second call did nothing.
    slider->setValue(50.f);
    slider->setValue(c.value);
    EXPECT_EQ(label->text(), c.text) << c.value;
    EXPECT_FLOAT_EQ(Music()->volume, c.volume) << c.value;
  }
  // A drag of the whole bar's width to the left ends at the bottom of the range.
  slider->setValue(80.f);
  std::string why;
  ASSERT_TRUE(ui.Drag(Named("SandboxSlider"), {-400.f, 0.f}, &why)) << why;
  EXPECT_EQ(label->text(), "Music 0%");
  EXPECT_FLOAT_EQ(Music()->volume, 0.f);
}

}  // namespace
