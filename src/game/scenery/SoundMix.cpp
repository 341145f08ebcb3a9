/*
 * Sets the volumes of the listed sources and of the player's car once, a frame after start;
 * changing a volume field later needs another Apply.
 */
#include "game/scenery/SoundMix.h"

#include "engine/core/World.h"

namespace game {

void SoundMix::Start() { StartCoroutine(StartUp()); }

engine::Routine SoundMix::StartUp() {
  co_await engine::NextFrame{};
  Apply();
}

void SoundMix::Apply() {
  for (auto& s : music) {
    // An empty reference is skipped, so one missing source doesn't stop the rest.
    if (auto* m = s.get()) m->volume = musicVolume;
  }
  for (auto& s : interface) {
    if (auto* i = s.get()) i->volume = interfaceVolume;
  }
  engine::GameObject* car = world().FindWithTag("Player");
  // Music and interface volumes are already set by now, so a scene without a car keeps them.
  if (!car) return;
  // The engine tone sits on the car itself; crash and alarm on children named for them.
  if (auto* engineSound = car->GetComponent<engine::AudioSource>()) engineSound->volume = engineVolume;
  if (engine::Transform* crash = car->transform()->Find("CrashSound")) {
    if (auto* s = crash->gameObject()->GetComponent<engine::AudioSource>()) s->volume = crashVolume;
  }
  if (engine::Transform* alarm = car->transform()->Find("ReverseAlarm")) {
    if (auto* s = alarm->gameObject()->GetComponent<engine::AudioSource>()) s->volume = alarmVolume;
  }
}

}  // namespace game
