/*
 * Holds the current quality level and a single listener in process-wide state, and passes each
 * level set on to that listener. A level set before a listener is registered isn't replayed to it,
 * so a new listener has to read the level itself.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
struct QualityState {
  int level = 0;
  QualitySettings::Listener listener;
  const void* owner = nullptr;
};
QualityState& Q() {
  static QualityState q;
  return q;
}
}  // namespace

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  auto& q = Q();
  q.level = std::clamp(level, 0, kLevelCount - 1);
  // The level is stored first, so a listener calling GetQualityLevel sees the new one. Setting the
  // same level again notifies again.
  if (q.listener) q.listener(q.level, applyExpensiveChanges);
}

int QualitySettings::GetQualityLevel() { return Q().level; }

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
  return n;
}

void QualitySettings::SetListener(Listener listener, const void* owner) {
  Q().listener = std::move(listener);
  Q().owner = owner;
}

void QualitySettings::ClearListener(const void* owner) {
  // A null owner removes whichever listener is set.
  if (owner && owner != Q().owner) return;
  Q().listener = nullptr;
  Q().owner = nullptr;
}

void QualitySettings::Reset() {
  Q().level = 0;
  Q().listener = nullptr;
  Q().owner = nullptr;
}

}  // namespace engine
