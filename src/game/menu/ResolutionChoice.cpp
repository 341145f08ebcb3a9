/*
 * Holds the window sizes on offer and applies the stored one. At program start ApplyAtStart
 * gathers the facts, DecideAtStart chooses between keeping, applying and forgetting without side
 * effects, and ApplyAtStart carries that out.
 */
#include "game/menu/ResolutionChoice.h"

#include <array>

#include "engine/core/Log.h"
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
  // An id without an entry, such as the 0 written when a choice is forgotten, leaves the window
  // alone.
  const Entry* e = Find(engine::Prefs::GetInt(Keys::kResolution));
  if (!e) return false;
  engine::Screen::SetWindowedSize(e->width, e->height);
  return true;
}

AtStart DecideAtStart(const Entry* choice, std::optional<engine::WindowSize> remembered, engine::WindowSize fitted,
                      bool sizeGiven) {
  if (!choice || sizeGiven) return AtStart::Keep;
  if (!remembered) return AtStart::Apply;
  const engine::WindowSize chosen{choice->width, choice->height};
  // If 1920 x 1080 was chosen and fitted to 1600 x 900, a remembered window of either size still
  // counts as the choice; 1000 x 700 does not.
  return *remembered == chosen || *remembered == fitted ? AtStart::Apply : AtStart::Forget;
}

AtStart ApplyAtStart(std::optional<engine::WindowSize> remembered, bool sizeGiven,
                     const std::function<engine::WindowSize(int, int)>& fit) {
  const Entry* choice = Find(engine::Prefs::GetInt(Keys::kResolution));
  // Without a choice the empty size is never compared, because DecideAtStart returns Keep first.
  const engine::WindowSize fitted = !choice ? engine::WindowSize{}
                                    : fit   ? fit(choice->width, choice->height)
                                            : engine::WindowSize{choice->width, choice->height};
  const AtStart decision = DecideAtStart(choice, remembered, fitted, sizeGiven);
  if (decision == AtStart::Apply) ApplyStored();
  // Forget is decided only when both a choice and a remembered size exist, so both can be
  // dereferenced here.
  if (decision == AtStart::Forget) {
    engine::Prefs::SetInt(Keys::kResolution, 0);  // none chosen
    engine::Log::Info("Resolution: the window was resized by hand to " + std::to_string(remembered->width) + " x " +
                      std::to_string(remembered->height) + " after " + choice->label +
                      " was chosen; its own size is kept");
  }
  return decision;
}

}  // namespace game::ResolutionChoice
