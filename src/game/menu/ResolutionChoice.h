#pragma once
// The screen sizes the settings page offers, by the number stored in "Resolution" (the height:
// 506, 720, 1080), with their labels, and the one place a stored choice reaches the screen.
// On a desktop the choice is the window's size; a game the player put in full screen stays
// full screen and takes that size back when it leaves. The size is fitted to the display, so
// the window always stays whole on the screen.
#include <span>
#include <string>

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

}  // namespace game::ResolutionChoice
