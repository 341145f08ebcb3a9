#pragma once
// The screen sizes the settings page offers, by the number stored in "Resolution" (the height:
// 506, 720, 1080), with their labels, and the one place a stored choice reaches the screen.
// On a desktop the choice is the window's size; a game the player put in full screen stays
// full screen and takes that size back when it leaves. The size is fitted to the display, so
// the window always stays whole on the screen.
//
// "Resolution" holds only a size the player picked on the settings page. It is applied when it
// is picked and once when the program starts, never on entering a scene. A window the player
// resized by hand after picking keeps its own size: the program remembers the window's size
// when it ends, and a start that finds it other than the choice (as the display fits it)
// keeps that size and forgets the choice (docs/architecture.md, "The window").
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/Window.h"

namespace game::ResolutionChoice {

struct Entry {
  int id;  // what "Resolution" stores
  int width;
  int height;
  const char* label;
};

std::span<const Entry> Entries();
// The entry of that id; nullptr for any other number (0, the key's absence, included).
const Entry* Find(int id);

// Applies the stored "Resolution" as above. False (nothing changed) when the key is absent or
// holds an id that is not offered.
bool ApplyStored();

// What a program start does with the stored choice.
enum class AtStart {
  Apply,   // size the window as chosen
  Keep,    // leave the window as it opened: no choice, or the command line gave a size
  Forget,  // resized by hand since the choice: keep the window's size and drop the choice
};
// `choice`: the stored choice (nullptr: none, or a number not offered). `remembered`: the
// windowed size the last run ended with (none: no window remembered, or no window at all).
// `fitted`: the choice's size as the window's display fits it (the choice itself without a
// display). `sizeGiven`: the command line asked for a size, which wins for this run.
AtStart DecideAtStart(const Entry* choice, std::optional<engine::WindowSize> remembered, engine::WindowSize fitted,
                      bool sizeGiven);
// Decides as above from the save and acts on it; `fit` fits a size to the window's display
// (none: the size as it is).
AtStart ApplyAtStart(std::optional<engine::WindowSize> remembered, bool sizeGiven,
                     const std::function<engine::WindowSize(int width, int height)>& fit = {});

}  // namespace game::ResolutionChoice
