/*
 * Connects a page's named elements and actions with the component that drives it. Index fills in
 * the elements and action names, the component registers handlers, and Invoke then runs the
 * handler for an action. The On variants all end in OnEvent and share one table, so an action has
 * one handler whichever variant set it. Mismatches between file and code are logged rather than
 * thrown.
 */
#include "game/ui/UiPage.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/menu/PageTween.h"

namespace game {

UiPage* UiPage::Of(engine::World& world, std::string_view page) {
  for (UiPage* p : world.FindObjectsOfType<UiPage>(true)) {
    if (p->gameObject()->name() == page) return p;
  }
  return nullptr;
}

engine::GameObject* UiPage::Element(std::string_view name) const {
  auto it = elements_.find(name);
  // A name that is not indexed and a reference that yields null end the same way: one log line and
  // nullptr.
  engine::GameObject* o = it == elements_.end() ? nullptr : it->second.get();
  if (!o) engine::Log::Error("UI: page \"" + pageName() + "\" (" + file_ + ") has no element \"" + std::string(name) + "\"");
  return o;
}

// Reached from Find when the element exists but lacks the requested component.
void UiPage::MissingComponent(std::string_view name) const {
  engine::Log::Error("UI: element \"" + std::string(name) + "\" of page \"" + pageName() + "\" (" + file_ +
                     ") is not the kind of element its page's component expects");
}

PageTween* UiPage::tween() const { return GetComponent<PageTween>(); }

void UiPage::OnEvent(const std::string& action, Handler h) { handlers_[action] = std::move(h); }

void UiPage::On(const std::string& action, std::function<void()> h) {
  OnEvent(action, [h = std::move(h)](const UiEvent&) { h(); });
}
void UiPage::OnArg(const std::string& action, std::function<void(const std::string&)> h) {
  OnEvent(action, [h = std::move(h)](const UiEvent& e) { h(e.arg); });
}
void UiPage::OnToggle(const std::string& action, std::function<void(bool)> h) {
  OnEvent(action, [h = std::move(h)](const UiEvent& e) { h(e.on); });
}
void UiPage::OnValue(const std::string& action, std::function<void(float)> h) {
  OnEvent(action, [h = std::move(h)](const UiEvent& e) { h(e.value); });
}
void UiPage::OnPointer(const std::string& action, std::function<void(engine::PointerEventData&)> h) {
  OnEvent(action, [h = std::move(h)](const UiEvent& e) {
    // An event raised without pointer data is dropped, as the handler takes a reference.
    if (e.pointer) h(*e.pointer);
  });
}

void UiPage::Invoke(const std::string& action, const UiEvent& e) {
  auto it = handlers_.find(action);
  if (it == handlers_.end()) {
    if (std::find(reported_.begin(), reported_.end(), action) == reported_.end()) {
      reported_.push_back(action);
      engine::Log::Error("UI: page \"" + pageName() + "\" (" + file_ + "), element \"" + e.element +
                         "\": no handler for the action \"" + action + "\"");
    }
    return;
  }
  // Running a copy keeps the function alive if the handler replaces its own entry or destroys the
  // page. Nothing after the call may touch this object.
  Handler h = it->second;  // the handler may register others or end the page
  h(e);
}

std::vector<std::string> UiPage::MissingActions() const {
  std::vector<std::string> out;
  for (const auto& a : actions_) {
    // Several controls may name one action, so repeats are left out. The result only means
    // something once the handlers are registered.
    if (!handlers_.count(a) && std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  }
  return out;
}

void UiPage::Index(const std::string& file, std::map<std::string, engine::Ref<engine::GameObject>> elements,
                   std::vector<std::string> actions) {
  file_ = file;
  elements_.clear();
  // Copied entry by entry because the member map has a different comparator, which allows lookup
  // by string_view, and so is another type. Handlers already registered stay.
  for (auto& [k, v] : elements) elements_.emplace(k, v);
  actions_ = std::move(actions);
}

}  // namespace game
