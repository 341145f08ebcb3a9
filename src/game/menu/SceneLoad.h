#pragma once
// The one way a button leaves for another scene: the loading page goes up (switched on, and
// slid in when it has a PageTween), then the scene loads at the end of the next frame, so the
// page is drawn first. An unknown scene loads nothing: one log line names who asked and the
// scene, and the page goes down again. While a load is pending a second call does nothing.
#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

// True when the load was started.
bool LoadBehindPage(engine::World& world, engine::GameObject* loadingPage, const std::string& scene,
                    const std::string& who);

}  // namespace game
