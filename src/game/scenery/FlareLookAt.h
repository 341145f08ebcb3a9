#pragma once
// A lens flare on a lamp: it turns to face the main camera while it is in view and hides
// behind whatever lies between it and the camera, tested every `updateInterval` seconds of
// game time rather than every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class FlareLookAt : public engine::Component {
 public:
  bool canCompute = false;               // working state: turn towards the camera
  engine::Ref<engine::GameObject> cam;   // working state: the main camera's object
  float updateInterval = 0.3f;           // seconds between two obstacle tests
  bool Raycast = true;                   // run the obstacle test
  engine::Ref<engine::MeshRenderer> renderM;  // working state: the flare's own renderer

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnBecameVisible() override;
  // Leaving the view of every camera stops the turning, as for the other flares.
  void OnBecameInvisible() override;
  void OnBecameInVisible() { canCompute = false; }

  // The obstacle test, repeated until the object is gone; the first one interval after start.
  engine::Routine RayCast();
  // One obstacle test now: shows the flare when the line to the camera is clear.
  void TestLine();

 private:
  void StartTests();
  engine::Coroutine tests_;
};

}  // namespace game
