// Every scene the game registers starts from the same set-up (the empty world holds
// nothing): one main camera with the full-screen keys, one sun, and a sound manager whose
// sources are named the same wherever they appear.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/camera/FullScreenKey.h"
#include "game/menu/SoundManager.h"
#include "game/scenes/Scenes.h"

namespace {

TEST(SceneRegistry, EveryNamedSceneIsRegisteredAndBuildsTheCommonSetUp) {
  const std::vector<std::string> names = game::SceneNames();
  EXPECT_EQ(names, (std::vector<std::string>{"Start", "Menu", "GameScene", "MainLevel", "BusLevel", "TruckLevel",
                                             "Garage", "Garage Bus", "Garage Truck", "Sandbox", "Empty"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Each name gets a new world, so no object carries over from the scene before. The constructor
    // also clears the captured log, which ties the error check below to this scene alone.
    scenetest::SceneWorld w;
    // These scenes are entered without SceneWorld::Load, which would otherwise store this value.
    // With a different one, the main camera would reload a level during the frames stepped below.
    engine::Prefs::SetInt("Loaded", 3);
    game::RegisterScenes(w.world, scenetest::DataDir());
    EXPECT_EQ(w.world.sceneNames(), names);
    w.world.LoadSceneNow(name);
    w.Frames(2);
    EXPECT_TRUE(engine::Log::CapturedErrors().empty());
    // This flag turns the expectations round: the empty scene must have 0 directional lights, no
    // Sun and no main camera, while the others must have exactly one such light and both objects.
    const bool empty = name == game::kEmptySceneName;
    int suns = 0;
    for (auto* light : w.world.FindObjectsOfType<engine::Light>()) {
      if (light->type() == engine::LightType::Directional) ++suns;
    }
    EXPECT_EQ(suns, empty ? 0 : 1);
    auto* sun = w.world.FindIncludingInactive("Sun");
    EXPECT_EQ(sun != nullptr, !empty);
    auto* camera = engine::Camera::main(w.world);
    EXPECT_EQ(camera != nullptr, !empty);
    if (camera) {
      EXPECT_EQ(camera->gameObject()->name(), "MainCamera");
      EXPECT_NE(camera->GetComponent<game::FullScreenKey>(), nullptr) << "F11 and Alt+Enter work everywhere";
    }
    if (auto* sounds = w.world.FindObjectOfType<game::SoundManager>()) {
      for (const char* source : {"ClickSound", "MenuMusic"}) {
        auto* o = w.world.FindIncludingInactive(source);
        // Fatal, because the next lines dereference the object. It ends the whole test, so the
        // names after this one are not tried once it fails.
        ASSERT_NE(o, nullptr) << source;
        EXPECT_EQ(o->transform()->parent(), sounds->transform()) << source;
        EXPECT_FALSE(o->GetComponent<engine::AudioSource>()->playOnAwake) << source;
      }
    }
  }
}

}  // namespace
