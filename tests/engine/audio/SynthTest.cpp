// The synthesiser's instruments play the notes they are asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

namespace synth = engine::synth;

namespace {

// Pitch by autocorrelation around the expected period, refined between lags.
double EstimateHz(const std::vector<float>& x, double expectedHz) {
  // The first tenth of a second is skipped to keep the note's onset out of the measurement. x must
  // hold at least from + span + hi + 1 samples, since the sums read that far.
  const size_t from = synth::kRate / 10, span = 8000;
  // The search stays within about a tenth of the expected period, which keeps out the peaks at its
  // multiples. A period of 100 samples gives lags 90 to 112.
  const int lo = static_cast<int>(synth::kRate / expectedHz * 0.9);
  const int hi = static_cast<int>(synth::kRate / expectedHz * 1.1) + 2;
  std::vector<double> score(static_cast<size_t>(hi + 2), 0.0);
  int best = lo;
  // One lag more is scored on either side, so that best - 1 and best + 1 have values even when
  // best is lo or hi.
  for (int lag = lo - 1; lag <= hi + 1; ++lag) {
    double v = 0.0;
    for (size_t i = from; i < from + span; ++i) v += static_cast<double>(x[i]) * x[i + static_cast<size_t>(lag)];
    score[static_cast<size_t>(lag)] = v;
  }
  for (int lag = lo; lag <= hi; ++lag) {
    if (score[static_cast<size_t>(lag)] > score[static_cast<size_t>(best)]) best = lag;
  }
  const double y0 = score[static_cast<size_t>(best - 1)], y1 = score[static_cast<size_t>(best)],
               y2 = score[static_cast<size_t>(best + 1)];
  // The top of the parabola through the three scores: 1, 3, 2 gives 0.5 * -1 / -3, about 0.17 of a
  // lag. Whole lags are too coarse for high notes: from 33 to 34 samples is already some 52 cents.
  const double offset = 0.5 * (y0 - y2) / (y0 - 2.0 * y1 + y2);
  return synth::kRate / (best + offset);
}

TEST(Synth, InstrumentsAreInTune) {
  using Instrument = void (*)(synth::Track&, double, double, double, float);
  struct Case {
    const char* name;
    Instrument play;
  };
  const Case instruments[] = {{"pluck", synth::Pluck}, {"keys", synth::Keys}, {"bass", synth::Bass}, {"beep", synth::Beep}};
  for (const Case& c : instruments) {
    for (int midi : {40, 57, 64, 72, 79, 84, 88}) {
      const double hz = synth::NoteHz(midi);
      synth::Track t(1.0);
      c.play(t, 0.0, 0.9, hz, 0.8f);
      // An octave is 1200 cents, so the tolerance of 3 is 3 hundredths of a semitone.
      const double cents = 1200.0 * std::log2(EstimateHz(t.data, hz) / hz);
      EXPECT_NEAR(cents, 0.0, 3.0) << c.name << " MIDI " << midi;
    }
  }
}

TEST(Synth, AWrappingTrackCarriesTailsOverTheLoopPoint) {
  synth::Track loop(1.0, true), open(1.0, false);
  // The note runs from 0.9 s to at least 1.4 s on a one-second track. The wrapping track adds what
  // passes the end to its start; the open one drops it, so its start stays exactly zero.
  synth::Bass(loop, 0.9, 0.5, 110.0, 0.5f);
  synth::Bass(open, 0.9, 0.5, 110.0, 0.5f);
  double startLoop = 0.0, startOpen = 0.0;
  for (size_t i = 0; i < synth::kRate / 5; ++i) {
    startLoop += std::fabs(loop.data[i]);
    startOpen += std::fabs(open.data[i]);
  }
  EXPECT_GT(startLoop, 100.0) << "the note rings on at the start of the loop";
  EXPECT_EQ(startOpen, 0.0);
}

}  // namespace
