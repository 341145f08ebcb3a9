#pragma once
// The first-run defaults of a fresh save, written once in one place: the start scene (and a
// development run that jumps straight into another scene) calls it before any page reads them.
// A save that already holds "FirstRun" = 3 is left exactly as it is.

namespace game::FirstRun {

// Coins a new player starts with.
inline constexpr int kStartingCoins = 1400;

// True when the save already has its first-run defaults.
bool Done();

// Writes, when not Done(): "FirstRun" 3, the three classes' open-level counts 1, ambient sound
// and sea on, the first vehicle of each class owned, and the starting coins (kStartingCoins
// unless a scene gives its own). Returns whether it wrote.
bool Apply(int startingCoins = kStartingCoins);

}  // namespace game::FirstRun
