#pragma once
// A service stepped by the world at fixed places of the frame (physics, input, UI, render,
// audio, store). The order of the frame itself lives in World::Step.
namespace engine {

class World;
class GameObject;

class System {
 public:
  virtual ~System() = default;
  virtual void PollEvents(World&) {}            // 1 platform events into input state
  virtual void DispatchPointer(World&) {}       // 2 pointer events to the UI
  virtual void FixedStep(World&, float) {}      // 3 after components' fixed steps: physics, callbacks
  virtual void AfterFrameStep(World&) {}        // 4 after all frame steps (tweens, animators)
  virtual void Render(World&) {}                // 7 visibility and drawing
  virtual void EndOfFrame(World&) {}            // 10 commits (the store)
  virtual void SceneLoaded(World&) {}           // after a scene was built
  virtual void ObjectDestroyed(World&, GameObject&) {}
  virtual void ApplicationFocus(World&, bool) {}   // before components hear of it
  virtual void ApplicationPause(World&, bool) {}
  virtual void ApplicationQuit(World&) {}
};

}  // namespace engine
