/*
 * Builds sounds by adding notes into a Track and then shaping the whole buffer. Each instrument
 * turns its start and length into sample indices, computes one sample at a time, mostly shaped by
 * Envelope, and mixes it in through Track::Add, which alone decides what happens beyond the ends.
 * Notes therefore sum and may exceed 1, which Normalise can bring back to a chosen peak. LowPass,
 * Echo, Normalise and FadeOut rework the samples in place, so their order changes the result;
 * MakeClip finally takes the buffer over.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace engine::synth {

namespace {

// Must stay a power of two, because Lookup wraps its indices with a bit mask.
constexpr int kTableSize = 4096;
// Phase modulation depths below are in radians; the sine table takes cycles.
constexpr double kTwoPiInv = 1.0 / (2.0 * kPi);

// One cycle of a soft saw (few harmonics, falling fast) for pads.
const std::array<float, kTableSize>& SoftSaw() {
  static const auto table = [] {
    std::array<float, kTableSize> t{};
    for (int i = 0; i < kTableSize; ++i) {
      double ph = 2.0 * kPi * i / kTableSize;
      double v = 0.0;
      // Harmonic k has weight 1/k^1.6, so the second is at about 0.33 and the third at 0.17.
      for (int k = 1; k <= 7; ++k) v += std::sin(k * ph) / std::pow(k, 1.6);
      t[static_cast<size_t>(i)] = static_cast<float>(v * 0.6);
    }
    return t;
  }();
  return table;
}

// One cycle of a sine; `Sin(cycles)` is sin(2π·cycles) from the table, fast enough for music.
const std::array<float, kTableSize>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize> t{};
    for (int i = 0; i < kTableSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
    return t;
  }();
  return table;
}

float Lookup(const std::array<float, kTableSize>& t, double phase);

double Sin(double cycles) { return Lookup(SineTable(), cycles); }

float Lookup(const std::array<float, kTableSize>& t, double phase) {
  // Phases here are never negative, so truncation is the floor.
  const double p = phase - static_cast<double>(static_cast<int64_t>(phase));
  // Linear interpolation between neighbours: phase 2.25 leaves 0.25, so x is 1024, which in the
  // sine table is the crest. The mask makes entry 4095 blend into entry 0.
  const double x = p * kTableSize;
  const auto i = static_cast<uint32_t>(x);
  const auto f = static_cast<float>(x - i);
  const float a = t[i & (kTableSize - 1)];
  const float b = t[(i + 1) & (kTableSize - 1)];
  return a + (b - a) * f;
}

int64_t Index(double seconds) { return static_cast<int64_t>(std::llround(seconds * kRate)); }

// Attack, then hold until `dur`, then release; smooth (raised cosine) edges avoid clicks.
float Envelope(double t, double attack, double dur, double release) {
  if (t < 0.0) return 0.f;
  if (t < attack) return static_cast<float>(0.5 - 0.5 * std::cos(kPi * t / attack));
  if (t < dur) return 1.f;
  if (t < dur + release) return static_cast<float>(0.5 + 0.5 * std::cos(kPi * (t - dur) / release));
  return 0.f;
}

}  // namespace

// Twelve steps double the frequency: 69 gives 440 Hz and 57 gives 440 · 2^-1 = 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// At least one sample, so the modulo in Add never divides by zero.
Track::Track(double seconds, bool w) : data(static_cast<size_t>(std::max<int64_t>(1, Index(seconds)))), wrap(w) {}

void Track::Add(int64_t index, float v) {
  const auto n = static_cast<int64_t>(data.size());
  if (wrap) {
    // The second modulo handles negative indices: with n = 100, -1 becomes 99 and 250 becomes 50.
    index = ((index % n) + n) % n;
  } else if (index < 0 || index >= n) {
    return;
  }
  data[static_cast<size_t>(index)] += v;
}

void Pad(Track& t, double at, double dur, double hz, float amp) {
  const auto& table = SoftSaw();
  // Short notes get a shorter attack, so full level is reached before the release: 1 s gives 0.35
  // s.
  const double attack = std::min(0.6, dur * 0.35);
  const double release = 0.8;
  const int64_t start = Index(at);
  const int64_t len = Index(dur + release);
  // At 440 Hz the outer voices run near 442 and 438 Hz and beat slowly against the middle one. The
  // spread starting phases keep the three from peaking together at the onset.
  const double detune[3] = {1.0, 1.0045, 0.9955};
  double phase[3] = {0.0, 0.33, 0.66};
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    float v = 0.f;
    for (int k = 0; k < 3; ++k) {
      v += Lookup(table, phase[k]);
      phase[k] += hz * detune[k] / kRate;
    }
    v += 0.5f * static_cast<float>(Sin(0.5 * hz * time));  // an octave below, for warmth
    t.Add(start + i, amp * 0.3f * v * Envelope(time, attack, dur, release));
  }
}

void Pluck(Track& t, double at, double dur, double hz, float amp) {
  // Karplus-Strong: a burst of soft noise circulating in a damped delay line. The loop is the
  // line, half a sample of averaging and a fractional all-pass, so high notes stay in tune.
  const double loop = std::max(2.5, kRate / hz - 0.5);
  // Taking off 0.1 keeps frac between 0.1 and 1.1, so c stays well below 1 and the all-pass
  // stable. For 440 Hz, loop is 99.73, period 99, frac 0.73 and c about 0.16.
  const int period = std::max(2, static_cast<int>(std::floor(loop - 0.1)));
  const double frac = loop - period;
  const float c = static_cast<float>((1.0 - frac) / (1.0 + frac));
  std::vector<float> line(static_cast<size_t>(period));
  // The seed comes from the pitch, so the same note gets the same burst each time.
  std::minstd_rand rng(static_cast<uint32_t>(hz * 1000.0));
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  float prev = 0.f;
  for (auto& s : line) {
    prev = 0.5f * prev + 0.5f * noise(rng);  // darker excitation, rounder tone
    s = prev;
  }
  const double release = 0.05;
  const int64_t start = Index(at);
  const int64_t len = Index(dur + release);
  size_t pos = 0;
  float lastOut = 0.f, apIn = 0.f, apOut = 0.f;
  for (int64_t i = 0; i < len; ++i) {
    const float out = line[pos];
    // Averaging two neighbours damps high partials fastest. Even the lowest lose 0.6% per round
    // trip, so at 440 Hz about 0.07 of them is left after a second.
    const float avg = 0.497f * (out + lastOut);
    lastOut = out;
    const float ap = c * avg + apIn - c * apOut;
    apIn = avg;
    apOut = ap;
    // Written back only after this slot was read, so the value returns one full line length later.
    line[pos] = ap;
    pos = (pos + 1) % line.size();
    const double time = static_cast<double>(i) / kRate;
    t.Add(start + i, amp * out * Envelope(time, 0.002, dur, release));
  }
}

void Bell(Track& t, double at, double dur, double hz, float amp) {
  const int64_t start = Index(at);
  const int64_t len = Index(dur);
  // Per-sample factors replace an exp call for each sample. The level reaches e^-4, about 0.02, at
  // `dur` whatever the length, while the modulation falls at a fixed rate and leaves a purer tone.
  const double indexFall = std::exp(-6.0 / kRate), ampFall = std::exp(-4.0 / dur / kRate);
  double index = 1.2 * kTwoPiInv, level = 1.0;
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    // The modulator runs at 3.5 times the pitch, a ratio that is not whole, which gives the
    // inharmonic partials of a bell.
    const double mod = index * Sin(hz * 3.5 * time);
    const float v = static_cast<float>(Sin(hz * time + mod) * level);
    t.Add(start + i, amp * v * Envelope(time, 0.003, dur - 0.02, 0.02));
    index *= indexFall;
    level *= ampFall;
  }
}

void Keys(Track& t, double at, double dur, double hz, float amp) {
  const double release = 0.25;
  const int64_t start = Index(at);
  const int64_t len = Index(dur + release);
  const double indexFall = std::exp(-5.0 / kRate), ampFall = std::exp(-1.1 / kRate);
  double index = 1.4, level = 1.0;
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    // Modulating at the note's own pitch keeps the partials harmonic. The 0.15 stays when index
    // has decayed, so a held note keeps some colour.
    const double mod = (index + 0.15) * kTwoPiInv * Sin(hz * time);
    // Swings between 0.92 and 1 four times a second; the quarter-cycle offset starts the note at
    // full level.
    const double tremolo = 1.0 - 0.04 * (1.0 - Sin(4.0 * time + 0.25));
    const float v = static_cast<float>(Sin(hz * time + mod) * level * tremolo);
    t.Add(start + i, amp * v * Envelope(time, 0.004, dur, release));
    index *= indexFall;
    level *= ampFall;
  }
}

void Bass(Track& t, double at, double dur, double hz, float amp) {
  const double release = 0.08;
  const int64_t start = Index(at);
  const int64_t len = Index(dur + release);
  const double fall = std::exp(-3.0 / kRate);
  double extra = 0.25;
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double c = hz * time;
    // The gain starts at 1 and settles towards 0.75, which accents the onset.
    const float v = static_cast<float>((Sin(c) + 0.25 * Sin(2.0 * c) + 0.08 * Sin(3.0 * c)) * (0.75 + extra));
    t.Add(start + i, amp * v * Envelope(time, 0.012, dur, release));
    extra *= fall;
  }
}

void Kick(Track& t, double at, float amp) {
  const int64_t start = Index(at);
  const int64_t len = Index(0.35);
  double phase = 0.0;
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double hz = 45.0 + 75.0 * std::exp(-time * 30.0);
    // The pitch drops from 120 Hz towards 45 Hz, so phase has to be summed step by step;
    // multiplying the current frequency by time would bend it wrongly.
    phase += 2.0 * kPi * hz / kRate;
    const float v = static_cast<float>(std::sin(phase) * std::exp(-time * 9.0));
    t.Add(start + i, amp * v * Envelope(time, 0.002, 0.3, 0.05));
  }
}

void Hat(Track& t, double at, float amp, uint32_t seed) {
  std::minstd_rand rng(seed);
  std::uniform_real_distribution<float> noise(-1.f, 1.f);
  const int64_t start = Index(at);
  const int64_t len = Index(0.09);
  float low = 0.f;
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const float n = noise(rng);
    low += 0.35f * (n - low);
    const float high = n - low;  // keep only the hiss
    // After 0.09 s the decay is down to about 0.017, so the sound ends without a release.
    t.Add(start + i, amp * high * static_cast<float>(std::exp(-time * 45.0)));
  }
}

void Beep(Track& t, double at, double dur, double hz, float amp) {
  const int64_t start = Index(at);
  const int64_t len = Index(dur);
  for (int64_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / kRate;
    const double ph = 2.0 * kPi * hz * time;
    const float v = static_cast<float>(std::sin(ph) + 0.12 * std::sin(3.0 * ph));
    // The release starts 8 ms early, so the tone reaches zero at `dur` with no tail.
    t.Add(start + i, amp * v * Envelope(time, 0.008, dur - 0.008, 0.008));
  }
}

void LowPass(std::vector<float>& x, double cutoffHz, bool circular) {
  if (x.empty()) return;
  // One-pole smoothing factor: a 1000 Hz cutoff gives about 0.13, so y moves 13% of the way to
  // each input.
  const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate));
  float y = 0.f;
  if (circular) {
    // Warm the filter up on the loop's end so the start follows on from it.
    for (float v : x) y += a * (v - y);
  }
  for (float& v : x) {
    y += a * (v - y);
    v = y;
  }
}

void Echo(Track& t, double delaySeconds, float feedback, float mix) {
  const auto n = static_cast<int64_t>(t.size());
  const int64_t d = std::max<int64_t>(1, Index(delaySeconds));
  std::vector<float> wet(t.data.size(), 0.f);
  // On a loop the echo of the end lands at the start; a few passes settle the feedback.
  const int passes = t.wrap ? 4 : 1;
  for (int p = 0; p < passes; ++p) {
    for (int64_t i = 0; i < n; ++i) {
      int64_t j = i - d;
      if (j < 0) {
        if (!t.wrap) continue;
        j = ((j % n) + n) % n;
      }
      // Going forwards, wet[j] is already done, so one impulse repeats at d, 2d and so on, each
      // time scaled by feedback. Wrapped reads use the previous pass. The dry data stays untouched
      // until the last loop.
      wet[static_cast<size_t>(i)] = t.data[static_cast<size_t>(j)] + feedback * wet[static_cast<size_t>(j)];
    }
  }
  for (int64_t i = 0; i < n; ++i) t.data[static_cast<size_t>(i)] += mix * wet[static_cast<size_t>(i)];
}

void Normalise(std::vector<float>& x, float peak) {
  float m = 0.f;
  for (float v : x) m = std::max(m, std::fabs(v));
  // Silence stays as it is, which also avoids dividing by zero.
  if (m <= 0.f) return;
  const float g = peak / m;
  for (float& v : x) v *= g;
}

void FadeOut(std::vector<float>& x, double seconds) {
  const auto n = std::min(x.size(), static_cast<size_t>(std::max<int64_t>(1, Index(seconds))));
  for (size_t i = 0; i < n; ++i) {
    // Counts back from the end: i = 0 makes the last sample exactly zero, and halfway in the gain
    // is 0.5. A buffer shorter than the fade is faded over its whole length.
    x[x.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n)));
  }
}

AudioClipPtr MakeClip(std::vector<float> samples) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = kRate;
  c->samples = std::move(samples);
  return c;
}

}  // namespace engine::synth
