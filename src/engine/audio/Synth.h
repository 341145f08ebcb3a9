#pragma once
// A small synthesiser for sounds made in code: oscillators, envelopes, filters and
// a loop-aware echo. Every generator is deterministic (fixed noise seeds).
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double NoteHz(int midi);

// A mono buffer. With `wrap` set, writes past the end continue at the start, so a looping
// track's ringing notes and echoes cross the loop point seamlessly.
struct Track {
  explicit Track(double seconds, bool wrap = false);
  std::vector<float> data;
  bool wrap;
  void Add(int64_t index, float v);
  size_t size() const { return data.size(); }
};

// Instruments; `at` and `dur` in seconds, `amp` the peak.
void Pad(Track& t, double at, double dur, double hz, float amp);        // slow, warm, detuned
void Pluck(Track& t, double at, double dur, double hz, float amp);      // plucked string
void Bell(Track& t, double at, double dur, double hz, float amp);       // soft FM bell
void Keys(Track& t, double at, double dur, double hz, float amp);       // electric piano
void Bass(Track& t, double at, double dur, double hz, float amp);       // round sine bass
void Kick(Track& t, double at, float amp);
void Hat(Track& t, double at, float amp, uint32_t seed);
void Beep(Track& t, double at, double dur, double hz, float amp);       // rounded alarm tone

// Effects.
void LowPass(std::vector<float>& x, double cutoffHz, bool circular = false);
void Echo(Track& t, double delaySeconds, float feedback, float mix);     // circular when t.wrap
void Normalise(std::vector<float>& x, float peak);
void FadeOut(std::vector<float>& x, double seconds);

AudioClipPtr MakeClip(std::vector<float> samples);

}  // namespace engine::synth
