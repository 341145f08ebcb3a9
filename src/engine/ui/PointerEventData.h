#pragma once
// What a pointer event tells its handler, and the handler interfaces a component implements
// to receive pointer events. Events go to the first component up the hierarchy from the
// element under the pointer that implements the interface.
#include <glm/glm.hpp>

namespace engine {

class GameObject;

struct PointerEventData {
  static constexpr int kMouse = -1;  // the left mouse button; touches use their finger id

  int pointerId = kMouse;
  glm::vec2 position{0.f};       // screen pixels, origin bottom-left, y up
  glm::vec2 delta{0.f};          // movement since the previous event of this pointer
  glm::vec2 pressPosition{0.f};
  bool dragging = false;
  GameObject* pointerPress = nullptr;  // element that took the press (valid during the call)
  GameObject* pointerCurrentRaycast = nullptr;  // element under the pointer now
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
  // Whether the drag waits until the pointer has moved the system's drag threshold.
  virtual bool DragNeedsThreshold() const { return true; }
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
