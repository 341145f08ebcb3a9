#pragma once
// Runs the UI of one world: lays out the canvases, sends mouse and touch pointers to the
// elements under them (press, drag, release, click; every finger on its own), handles the
// keyboard (Tab moves focus, Enter activates, Escape cancels) and draws into the overlay.
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;
class Overlay;
class Selectable;
class World;

class UISystem : public System {
 public:
  // Without an overlay nothing is drawn; pointers and keys still work (headless runs).
  explicit UISystem(Overlay* overlay = nullptr);
  ~UISystem() override;

  void DispatchPointer(World& world) override;
  void Render(World& world) override;
  // Fingers held over a scene change belong to the old scene's elements.
  void SceneLoaded(World& world) override;

  // The screen the canvases cover: the size set here, else the platform's screen.
  glm::vec2 screenSize() const;
  void setScreenSize(glm::vec2 size) { screenOverride_ = size; }
  void clearScreenSize() { screenOverride_.reset(); }

  // Pixels a pointer must move before a drag starts (controls like sliders start at once).
  float dragThreshold = 10.f;

  // Sizes the canvases and carries anchored positions over parent changes (done each frame).
  void Layout(World& world);
  // Topmost raycast target under the screen point, or nullptr.
  GameObject* Raycast(World& world, glm::vec2 screen);
  bool IsPointerOverUI(World& world, glm::vec2 screen) { return Raycast(world, screen) != nullptr; }

  // Keyboard focus.
  Selectable* focused() const;
  void SetFocus(Selectable* s);
  // Runs on Escape when no active Dialog takes it.
  void SetCancelHandler(std::function<void()> handler) { cancel_ = std::move(handler); }

  // What a pointer is meant to do to an element: hold it down, tap it, or drag it.
  enum class PointerAim { Press, Click, Drag };
  // Where a player's finger goes to act on the element: its centre. False, with the reason in
  // *why, when the element is missing, inactive, not interactable, takes nothing of the kind,
  // or is covered there by another element (the reason names both and the point).
  bool Aim(GameObject* element, PointerAim aim, glm::vec2& at, std::string* why = nullptr);
  // The element a pointer (finger id, or PointerEventData::kMouse) holds down, or nullptr.
  GameObject* PressedBy(int pointerId) const;

  // For tests in code: a pointer on the element's centre at once, through the same hit test as
  // a finger (scripts put real touches into the input system instead). False, with the reason
  // in *why, when Aim refuses the element.
  bool Click(GameObject* element, std::string* why = nullptr);
  bool Press(GameObject* element, std::string* why = nullptr);
  bool Release(GameObject* element, std::string* why = nullptr);
  // Moves a held element by delta (pixels); an element not held gets a whole press, drag and
  // release.
  bool Drag(GameObject* element, glm::vec2 delta, std::string* why = nullptr);

 private:
  struct Pointer {
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    Ref<GameObject> pressObject;  // element under the pointer at the press
    Ref<Component> down;          // handler that took the press (gets the release)
    Ref<Component> click;
    Ref<Component> drag;
    bool dragging = false;
    bool forceDrag = false;       // automation drags ignore the threshold
  };

  void Down(World& world, int id, glm::vec2 pos);
  void Move(int id, glm::vec2 pos);
  void Up(World& world, int id, glm::vec2 pos, bool cancel);
  PointerEventData MakeData(int id, const Pointer& p, glm::vec2 delta, GameObject* current) const;

  void HandleKeys(World& world);
  std::vector<Canvas*> RootCanvases(World& world) const;
  // Every active object under the canvases, in drawing order.
  void ForEachInDrawOrder(World& world, const std::function<void(GameObject&)>& fn) const;
  bool CheckElement(GameObject* element, std::string* why) const;
  int ScriptPointerFor(GameObject* element, bool create);

  Overlay* overlay_;
  std::optional<glm::vec2> screenOverride_;
  // The enabled canvases under no other canvas, in scene order, listed again only when a
  // component was added, switched or destroyed, or a transform changed its parent.
  mutable std::vector<Canvas*> roots_;
  mutable const World* rootsWorld_ = nullptr;
  mutable uint64_t rootsStamp_ = 0;
  mutable uint64_t rootsParents_ = 0;
  // The canvases and the change stamp of the last full layout pass.
  std::vector<Canvas*> laidOut_;
  uint64_t laidOutStamp_ = 0;
  std::map<int, Pointer> pointers_;
  std::map<uint64_t, int> scriptPointers_;  // element instance id -> pointer id
  int nextScriptPointer_ = -100;
  Ref<Selectable> focus_;
  std::function<void()> cancel_;
};

}  // namespace engine
