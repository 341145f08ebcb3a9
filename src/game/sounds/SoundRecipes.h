#pragma once
// The game's own sounds, each made on the engine's synthesiser. Deterministic: the same
// build gives the same samples.
#include "engine/audio/AudioClip.h"

namespace game::sounds {

engine::AudioClipPtr EngineLoop();
engine::AudioClipPtr Crash();
engine::AudioClipPtr ReverseAlarm();
engine::AudioClipPtr ParkingAlarm();
engine::AudioClipPtr Click();
engine::AudioClipPtr Purchase();
engine::AudioClipPtr QuickTransition();
engine::AudioClipPtr CameraSnap();
engine::AudioClipPtr Unlock();
engine::AudioClipPtr Success();
engine::AudioClipPtr Lost();
engine::AudioClipPtr CountBeep();
engine::AudioClipPtr Go();
engine::AudioClipPtr Star();
engine::AudioClipPtr CoinTick();
engine::AudioClipPtr MenuMusic();
engine::AudioClipPtr Level1Music();
engine::AudioClipPtr Level2Music();
engine::AudioClipPtr Ambience();

}  // namespace game::sounds
