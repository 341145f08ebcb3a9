#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::AddListener(EventTriggerType type, UIEvent<PointerEventData&>::Listener listener) {
  for (auto& e : triggers) {
    if (e.eventID == type) {
      e.callback.AddListener(std::move(listener));
      return;
    }
  }
  triggers.push_back({type, {}});
  triggers.back().callback.AddListener(std::move(listener));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // Copy first: a listener may add entries (which would move the vector under us).
  std::vector<UIEvent<PointerEventData&>> due;
  for (auto& entry : triggers) {
    if (entry.eventID == type) due.push_back(entry.callback);
  }
  for (auto& cb : due) cb.Invoke(e);
}

}  // namespace engine
