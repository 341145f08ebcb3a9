#pragma once
// The root of a page built from a file: it knows its elements by name and runs the actions
// its controls name. The component that drives the page finds it by name when it starts,
// looks its elements up by name and registers a handler for each action; the page file, not
// C++, says which control asks for which action.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class World;
}

namespace game {

class PageTween;

// What a control passes to its action's handler.
struct UiEvent {
  std::string element;  // the control's name
  std::string arg;      // the word the page file gave with the action
  bool on = false;      // a toggle's new state
  float value = 0.f;    // a slider's new value
  engine::PointerEventData* pointer = nullptr;  // pointer events only; valid during the call
};

class UiPage : public engine::Component {
 public:
  using Handler = std::function<void(const UiEvent&)>;

  // The page of that name in the world (inactive ones too), or nullptr.
  static UiPage* Of(engine::World& world, std::string_view page);

  const std::string& file() const { return file_; }
  const std::string& pageName() const { return gameObject()->name(); }

  // The element of the page with that name (inactive ones too); nullptr, with one log line
  // naming the page, when the page has none.
  engine::GameObject* Element(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    engine::GameObject* o = Element(name);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) MissingComponent(name);
    return c;
  }
  PageTween* tween() const;

  // Handlers by action name; a second registration of a name replaces the first.
  void OnEvent(const std::string& action, Handler h);
  void On(const std::string& action, std::function<void()> h);
  void OnArg(const std::string& action, std::function<void(const std::string&)> h);
  void OnToggle(const std::string& action, std::function<void(bool)> h);
  void OnValue(const std::string& action, std::function<void(float)> h);
  void OnPointer(const std::string& action, std::function<void(engine::PointerEventData&)> h);

  // Runs the action's handler; an action nobody registered is logged once per name.
  void Invoke(const std::string& action, const UiEvent& e);
  // Actions the file names that no component has registered a handler for.
  std::vector<std::string> MissingActions() const;

  // Set by the builder.
  void Index(const std::string& file, std::map<std::string, engine::Ref<engine::GameObject>> elements,
             std::vector<std::string> actions);

 private:
  void MissingComponent(std::string_view name) const;

  std::string file_;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> elements_;
  std::vector<std::string> actions_;
  std::map<std::string, Handler> handlers_;
  std::vector<std::string> reported_;
};

}  // namespace game
