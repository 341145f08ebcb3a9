// The three music loops. Each is a few bars of a chord progression with soft pads, plucked
// arpeggios, a round bass and a little bell melody, rendered onto a wrapping track so the
// loop point is seamless.
#include <vector>

#include "engine/audio/Synth.h"
#include "game/sounds/SoundRecipes.h"

namespace game::sounds {

using namespace engine::synth;
using engine::AudioClipPtr;

namespace {

struct Chord {
  std::vector<int> notes;  // voicing, MIDI
  int bass;                // MIDI
};

struct Note {
  double beat;
  double beats;
  int midi;
};

struct Song {
  double bpm;
  std::vector<Chord> bars;  // one chord a bar, four beats a bar
  double beat() const { return 60.0 / bpm; }
  double length() const { return static_cast<double>(bars.size()) * 4.0 * beat(); }
};

void Finish(Track& t) {
  Echo(t, 0.047, 0.45f, 0.18f);  // a small room
  LowPass(t.data, 7000.0, true);
  Normalise(t.data, 0.7f);
}

}  // namespace

AudioClipPtr MenuMusic() {
  // Calm and open: Cmaj7 Am7 Fmaj7 G, twice, at 84 beats a minute.
  const Chord c{{60, 64, 67, 71}, 36}, am{{57, 60, 64, 67}, 45}, f{{57, 60, 64, 65}, 41}, g{{55, 59, 62, 67}, 43};
  const Song song{84.0, {c, am, f, g, c, am, f, g}};
  const double b = song.beat();
  Track t(song.length(), true);
  const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (size_t bar = 0; bar < song.bars.size(); ++bar) {
    const Chord& ch = song.bars[bar];
    const double at = static_cast<double>(bar) * 4.0 * b;
    for (int n : ch.notes) Pad(t, at, 4.0 * b, NoteHz(n), 0.11f);
    for (int k = 0; k < 8; ++k) {
      Pluck(t, at + k * 0.5 * b, 0.9 * b, NoteHz(ch.notes[static_cast<size_t>(arp[k])] + 12), k % 2 ? 0.13f : 0.17f);
    }
    Bass(t, at, 1.8 * b, NoteHz(ch.bass), 0.3f);
    Bass(t, at + 2.0 * b, 1.8 * b, NoteHz(ch.bass + 7), 0.22f);
  }
  const Note melody[] = {{0, 2, 76},  {2, 1, 79},  {3, 1, 76},  {4, 2, 72},  {6, 1, 74},  {7, 1, 76},
                         {8, 2, 77},  {10, 1, 76}, {11, 1, 72}, {12, 3, 74}, {15, 1, 71}, {16, 1, 76},
                         {17, 1, 79}, {18, 2, 84}, {20, 1, 83}, {21, 1, 81}, {22, 2, 79}, {24, 1, 77},
                         {25, 1, 76}, {26, 1, 74}, {27, 1, 72}, {28, 4, 74}};
  for (const Note& n : melody) Bell(t, n.beat * b, n.beats * b + 0.6, NoteHz(n.midi), 0.14f);
  Echo(t, 0.75 * b, 0.3f, 0.25f);  // dotted-eighth echo
  Finish(t);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Level1Music() {
  // Driving along: Am F C G at 112 beats a minute, with a soft kick and hats.
  const Chord am{{57, 60, 64}, 45}, f{{57, 60, 65}, 41}, c{{55, 60, 64}, 48}, g{{55, 59, 62}, 43};
  const Song song{112.0, {am, f, c, g, am, f, c, g}};
  const double b = song.beat();
  Track t(song.length(), true);
  const int arp[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (size_t bar = 0; bar < song.bars.size(); ++bar) {
    const Chord& ch = song.bars[bar];
    const double at = static_cast<double>(bar) * 4.0 * b;
    for (int n : ch.notes) Pad(t, at, 4.0 * b, NoteHz(n), 0.07f);
    for (int k = 0; k < 8; ++k) {
      Pluck(t, at + k * 0.5 * b, 0.6 * b, NoteHz(ch.notes[static_cast<size_t>(arp[k])] + 12), k % 2 ? 0.12f : 0.16f);
    }
    for (double beat : {0.0, 1.5, 2.0, 3.0}) Bass(t, at + beat * b, 0.45 * b, NoteHz(ch.bass), 0.3f);
    for (double beat : {0.0, 2.0, 2.5}) Kick(t, at + beat * b, 0.3f);
    for (int k = 0; k < 4; ++k) Hat(t, at + (k + 0.5) * b, 0.06f, static_cast<uint32_t>(bar * 8 + k + 1));
    if (bar >= 4) {
      // The second time round a bell answers on top.
      Bell(t, at, 1.5 * b, NoteHz(ch.notes.back() + 12), 0.12f);
      Bell(t, at + 2.5 * b, 1.5 * b, NoteHz(ch.notes[1] + 12), 0.1f);
    }
  }
  Echo(t, 0.75 * b, 0.25f, 0.2f);
  Finish(t);
  return MakeClip(std::move(t.data));
}

AudioClipPtr Level2Music() {
  // Easy evening: Dmaj7 Bm7 Em7 A7 at 96 beats a minute, electric piano and a walking bass.
  const Chord d{{62, 66, 69, 73}, 38}, bm{{62, 66, 69, 71}, 35}, em{{62, 64, 67, 71}, 40}, a{{61, 64, 67, 69}, 33};
  const Song song{96.0, {d, bm, em, a, d, bm, em, a}};
  const double b = song.beat();
  Track t(song.length(), true);
  for (size_t bar = 0; bar < song.bars.size(); ++bar) {
    const Chord& ch = song.bars[bar];
    const Chord& next = song.bars[(bar + 1) % song.bars.size()];
    const double at = static_cast<double>(bar) * 4.0 * b;
    for (int n : ch.notes) {
      Keys(t, at, 1.4 * b, NoteHz(n), 0.1f);
      Keys(t, at + 2.5 * b, 1.0 * b, NoteHz(n), 0.08f);
      Pad(t, at, 4.0 * b, NoteHz(n - 12), 0.04f);
    }
    const int walk[4] = {ch.bass, ch.bass + 7, ch.bass + 12, next.bass - 1};
    for (int k = 0; k < 4; ++k) Bass(t, at + k * b, 0.85 * b, NoteHz(walk[k]), 0.3f);
    Kick(t, at, 0.22f);
    Kick(t, at + 2.5 * b, 0.16f);
    for (int k = 0; k < 8; ++k) Hat(t, at + k * 0.5 * b, k % 2 ? 0.03f : 0.05f, static_cast<uint32_t>(bar * 16 + k + 5));
  }
  const Note melody[] = {{0, 1.5, 78},  {1.5, 0.5, 76}, {2, 2, 73},  {4, 1.5, 74}, {5.5, 0.5, 73},
                         {6, 2, 71},    {8, 1, 71},     {9, 1, 74},  {10, 2, 79}, {12, 3, 76},
                         {16, 1.5, 81}, {17.5, 0.5, 78}, {18, 2, 76}, {20, 2, 78}, {22, 2, 74},
                         {24, 1, 76},   {25, 1, 79},    {26, 2, 83}, {28, 4, 81}};
  for (const Note& n : melody) Bell(t, n.beat * b, n.beats * b + 0.5, NoteHz(n.midi), 0.1f);
  Echo(t, 0.75 * b, 0.28f, 0.2f);
  Finish(t);
  return MakeClip(std::move(t.data));
}

}  // namespace game::sounds
