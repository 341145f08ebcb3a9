#pragma once
// Wires the sandbox together: the page's controls, day and night, the sound switch and the
// keys N (day / night), P (show / hide the page) and Q (next graphics quality level).
#include "engine/core/Component.h"
#include "game/menu/SoundManager.h"
#include "game/sandbox/SandboxPage.h"
#include "game/sandbox/SandboxYard.h"

namespace game {

class SandboxController : public engine::Component {
 public:
  SandboxYard yard;
  SandboxPage ui;
  engine::Ref<SoundManager> sounds;

  void Awake() override;  // finds the pages by name and registers their actions
  void Start() override;  // applies the stored sound switch, the day, starts the music, shows the page
  void Update() override;

  // Sky, sun, lamps and vehicle head lamps; the night toggle follows.
  void SetNight(bool night);
  bool night() const { return night_; }
  void ShowPage();
  void HidePage();
  bool pageShown() const { return pageShown_; }
  // The page's button: a click sound and one more on the count.
  void Click();
  int clicks() const { return clicks_; }
  // Stores "Sound" and sets the listener volume, as the menu's sound switch does.
  void SetSound(bool on);
  // Music volume in percent, 0..100.
  void SetMusicVolume(float percent);
  // The next quality level, from the best back to the fastest.
  void NextQuality();

 private:
  void ApplySoundState();
  void ShowCount();
  void ShowHint();

  bool night_ = false;
  bool pageShown_ = false;
  int clicks_ = 0;
};

}  // namespace game
