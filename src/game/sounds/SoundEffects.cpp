// Sound effects: short, soft-edged and mixed to sit under the music.
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/Synth.h"
#include "game/sounds/SoundRecipes.h"

namespace game::sounds {

using namespace engine::synth;
using engine::AudioClipPtr;

namespace {

double Now(size_t i) { return static_cast<double>(i) / kRate; }

// A short cue's end: a fade to silence over its last `fade` seconds, then the level.
AudioClipPtr Finished(Track& t, double fade, float peak) {
  FadeOut(t.data, fade);
  Normalise(t.data, peak);
  return MakeClip(std::move(t.data));
}

}  // namespace

AudioClipPtr EngineLoop() {
  // One second with whole-number frequencies only, so the loop point is seamless at any pitch.
  // The tone is a 36 Hz firing pulse with harmonics and a slow lope, over circular noise.
  Track t(1.0, true);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    const double ph = 2.0 * kPi * 36.0 * time;
    const double lope = 1.0 + 0.12 * std::sin(2.0 * kPi * 4.0 * time);
    double v = 0.0;
    const double harmonics[] = {1.0, 0.55, 0.35, 0.22, 0.12, 0.07};
    for (int k = 0; k < 6; ++k) v += harmonics[k] * std::sin((k + 1) * ph + 0.3 * k);
    t.data[i] = static_cast<float>(v * lope);
  }
  std::vector<float> rumble(t.size());
  std::minstd_rand rng(7);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  for (auto& r : rumble) r = noise(rng);
  LowPass(rumble, 180.0, true);
  LowPass(rumble, 180.0, true);
  Normalise(rumble, 1.f);
  for (size_t i = 0; i < t.size(); ++i) t.data[i] += 0.35f * rumble[i];
  LowPass(t.data, 900.0, true);
  Normalise(t.data, 0.7f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Crash() {
  Track t(1.1);
  std::minstd_rand rng(11);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  std::vector<float> burst(t.size());
  for (size_t i = 0; i < burst.size(); ++i) burst[i] = noise(rng) * static_cast<float>(std::exp(-Now(i) * 7.0));
  LowPass(burst, 2500.0);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    const double thump = std::sin(2.0 * kPi * (50.0 * time + 40.0 * (1.0 - std::exp(-time * 12.0)) / 12.0)) *
                         std::exp(-time * 10.0);
    // Bent metal: inharmonic partials that ring a little.
    const double metal = 0.25 * std::sin(2.0 * kPi * 523.0 * time) * std::exp(-time * 5.0) +
                         0.18 * std::sin(2.0 * kPi * 811.0 * time) * std::exp(-time * 6.5) +
                         0.12 * std::sin(2.0 * kPi * 1297.0 * time) * std::exp(-time * 8.0);
    t.data[i] = burst[i] + static_cast<float>(1.1 * thump + metal);
  }
  // Rattles after the hit.
  for (double at : {0.12, 0.21, 0.33}) Hat(t, at, 0.4f, static_cast<uint32_t>(at * 1000));
  FadeOut(t.data, 0.2);
  Normalise(t.data, 0.9f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr ReverseAlarm() {
  // Half a second on, half off: looped it is the familiar reversing beeper.
  Track t(1.0);
  Beep(t, 0.0, 0.5, 1046.5, 0.6f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr ParkingAlarm() {
  Track t(1.0);
  for (int k = 0; k < 4; ++k) {
    Beep(t, k * 0.25, 0.12, 880.0, 0.55f);
    Beep(t, k * 0.25 + 0.125, 0.12, 659.3, 0.55f);
  }
  return MakeClip(std::move(t.data));
}

AudioClipPtr Click() {
  Track t(0.05);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    t.data[i] = static_cast<float>(std::sin(2.0 * kPi * 1750.0 * time) * std::exp(-time * 140.0));
  }
  Hat(t, 0.0, 0.25f, 3);
  Normalise(t.data, 0.7f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Purchase() {
  Track t(0.7);
  Bell(t, 0.0, 0.25, NoteHz(83), 0.5f);   // B5
  Bell(t, 0.08, 0.62, NoteHz(88), 0.6f);  // E6
  Bell(t, 0.08, 0.62, NoteHz(95), 0.2f);  // B6 sparkle
  Normalise(t.data, 0.8f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr QuickTransition() {
  // A whoosh: noise through a band-pass whose centre sweeps up and back down.
  Track t(0.45);
  std::minstd_rand rng(5);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  double low = 0.0, band = 0.0;
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    const double x = time / 0.45;
    const double centre = 300.0 + 2200.0 * std::sin(kPi * x);
    const double f = 2.0 * std::sin(kPi * centre / kRate);
    const double q = 0.6;
    const double high = noise(rng) - low - q * band;
    band += f * high;
    low += f * band;
    t.data[i] = static_cast<float>(band * std::sin(kPi * x));
  }
  Normalise(t.data, 0.6f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr CameraSnap() {
  Track t(0.2);
  Hat(t, 0.0, 1.f, 21);
  Hat(t, 0.07, 0.8f, 22);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    t.Add(static_cast<int64_t>(i), static_cast<float>(0.3 * std::sin(2.0 * kPi * 2400.0 * time) * std::exp(-time * 90.0)));
  }
  Normalise(t.data, 0.7f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Unlock() {
  Track t(1.0);
  const int notes[] = {72, 76, 79, 84};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) Bell(t, k * 0.08, 1.0 - k * 0.08, NoteHz(notes[k]), 0.45f);
  Echo(t, 0.11, 0.3f, 0.3f);
  FadeOut(t.data, 0.15);
  Normalise(t.data, 0.75f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Success() {
  Track t(2.0);
  const int run[] = {60, 64, 67, 72};  // C E G C
  for (int k = 0; k < 4; ++k) Pluck(t, k * 0.13, 0.4, NoteHz(run[k]), 0.6f);
  for (int n : {60, 64, 67, 72, 76}) Keys(t, 0.55, 1.1, NoteHz(n), 0.18f);
  Bass(t, 0.55, 1.0, NoteHz(36), 0.35f);
  Echo(t, 0.18, 0.25f, 0.25f);
  FadeOut(t.data, 0.2);
  Normalise(t.data, 0.8f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Lost() {
  // Three falling notes with a drooping last one: a gentle "oh no", not a buzzer.
  Track t(2.0);
  const int notes[] = {67, 66, 65};
  for (int k = 0; k < 3; ++k) Keys(t, k * 0.3, 0.28, NoteHz(notes[k]), 0.4f);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i) - 0.9;
    if (time < 0.0) continue;
    const double hz = NoteHz(64) * (1.0 - 0.06 * time) * (1.0 + 0.01 * std::sin(2.0 * kPi * 5.5 * time));
    const double ph = 2.0 * kPi * hz * time;
    const double env = std::min(1.0, time / 0.02) * std::exp(-time * 2.2);
    t.Add(static_cast<int64_t>(i), static_cast<float>(0.4 * (std::sin(ph) + 0.3 * std::sin(2.0 * ph)) * env));
  }
  Bass(t, 0.9, 0.9, NoteHz(40), 0.3f);
  FadeOut(t.data, 0.3);
  Normalise(t.data, 0.75f);
  return MakeClip(std::move(t.data));
}

AudioClipPtr CountBeep() {
  // One count of the start: a short clear tone.
  Track t(0.25);
  Beep(t, 0.01, 0.16, 880.0, 0.6f);
  return Finished(t, 0.05, 0.7f);
}

AudioClipPtr Go() {
  // The start itself: the count's tone an octave up with a fifth over it, held a little longer.
  Track t(0.6);
  Beep(t, 0.01, 0.4, 1760.0, 0.5f);
  Beep(t, 0.01, 0.4, 1318.5, 0.35f);
  return Finished(t, 0.15, 0.7f);
}

AudioClipPtr Star() {
  // A star of the completion page: a bright bell with a sparkle above it.
  Track t(0.7);
  Bell(t, 0.0, 0.6, NoteHz(84), 0.55f);  // C7
  Bell(t, 0.03, 0.5, NoteHz(91), 0.25f);  // G7
  return Finished(t, 0.15, 0.75f);
}

AudioClipPtr CoinTick() {
  // One step of the coins counting up.
  Track t(0.05);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    t.data[i] = static_cast<float>(std::sin(2.0 * kPi * 2637.0 * time) * std::exp(-time * 90.0) *
                                   std::min(1.0, time * 2000.0));
  }
  return Finished(t, 0.01, 0.5f);
}

AudioClipPtr Ambience() {
  // Eight seconds of the shore beyond the car park, looped: surf that swells in and draws back
  // twice, under a soft, steady wind. Every slow movement makes whole cycles over the loop and
  // the filters wrap round it, so the loop point is not heard.
  Track t(8.0, true);
  std::minstd_rand rng(23);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  std::vector<float> surf(t.size()), wind(t.size());
  for (auto& v : surf) v = noise(rng);
  for (auto& v : wind) v = noise(rng);
  LowPass(surf, 700.0, true);
  LowPass(surf, 700.0, true);
  LowPass(wind, 260.0, true);
  LowPass(wind, 260.0, true);
  Normalise(surf, 1.f);
  Normalise(wind, 1.f);
  for (size_t i = 0; i < t.size(); ++i) {
    const double time = Now(i);
    // Two waves per loop: a quick rise as each breaks, a long fall as it draws back.
    const double phase = std::fmod(time / 4.0, 1.0);
    const double breaking = phase < 0.2 ? phase / 0.2 : std::exp(-(phase - 0.2) * 3.5);
    const double gust = 0.75 + 0.25 * std::sin(2.0 * kPi * time / 8.0);
    t.data[i] = static_cast<float>(surf[i] * (0.15 + 0.85 * breaking) + 0.35 * wind[i] * gust);
  }
  // The break's edge softened where the loop joins the wave's start.
  LowPass(t.data, 2400.0, true);
  Normalise(t.data, 0.5f);
  return MakeClip(std::move(t.data));
}

}  // namespace game::sounds
