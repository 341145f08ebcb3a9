#pragma once
// A list of listeners a control calls (a button's onClick, a toggle's onValueChanged).
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) {
    if (l) listeners_.push_back(std::move(l));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Listeners run on a copy of the list: one may add or remove listeners, or destroy the
  // control, without upsetting the others.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
