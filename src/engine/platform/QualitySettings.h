#pragma once
// The graphics quality level, 0 ("Fastest") to 5 ("Fantastic"). The renderer listens and
// switches its preset; without a renderer the level is only recorded.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;

  // Out-of-range levels are clamped into 0..5. Costly changes (anti-aliasing) are applied
  // only when applyExpensiveChanges is true.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static int GetQualityLevel();
  static const std::vector<std::string>& names();

  // One listener (the renderer). Receives the clamped level and the expensive flag. With an
  // owner, ClearListener(owner) only removes the listener that owner set, so a renderer that
  // goes away does not silence a newer one.
  using Listener = std::function<void(int level, bool applyExpensiveChanges)>;
  static void SetListener(Listener listener, const void* owner = nullptr);
  static void ClearListener(const void* owner = nullptr);

  static void Reset();  // level 0, no listener; for tests
};

}  // namespace engine
