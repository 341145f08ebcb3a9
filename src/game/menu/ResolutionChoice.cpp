#include "game/menu/ResolutionChoice.h"

#include <array>

#include "engine/platform/Screen.h"
#include "engine/store/Prefs.h"
#include "game/state/Keys.h"

namespace game::ResolutionChoice {

namespace {
constexpr std::array<Entry, 3> kEntries{{
    {506, 900, 506, "506"},
    {720, 1280, 720, "720P"},
    {1080, 1920, 1080, "1080P"},
}};
}  // namespace

std::span<const Entry> Entries() { return kEntries; }

const Entry* Find(int id) {
  for (const Entry& e : kEntries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

bool ApplyStored() {
  const Entry* e = Find(engine::Prefs::GetInt(Keys::kResolution));
  if (!e) return false;
  engine::Screen::SetWindowedSize(e->width, e->height);
  return true;
}

}  // namespace game::ResolutionChoice
