#pragma once
// The sandbox scene in a world with every headless back-end the program uses: script input,
// the UI without drawing, tweens, physics, game-clock audio and the None renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"
#include "game/sandbox/SandboxController.h"
#include "game/scenes/Scenes.h"
#include "support/TestWorld.h"

namespace sandboxtest {

// Process-wide settings back at their defaults, before the systems read them and after the test.
struct CleanGlobals {
  CleanGlobals() { Reset(); }
  ~CleanGlobals() { Reset(); }
  static void Reset() {
    engine::Prefs::DeleteAll();
    engine::AudioListener::setVolume(1.f);
    engine::QualitySettings::Reset();
    engine::Screen::Reset();
    engine::Screen::SetResolution(1280, 720, false);
  }
};

class SandboxFixture : public ::testing::Test {
 protected:
  SandboxFixture() : audio(engine::AudioBackend::GameClock), render(engine::RenderBackend::None) {
    ui.setScreenSize({1280, 720});
    for (engine::System* s : std::initializer_list<engine::System*>{&input, &ui, &tweens, &physics, &audio, &render}) {
      tw->AddSystem(s);
    }
  }

  // Builds the scene as the program does, from the given data folder (the source data by default).
  void Load(const std::filesystem::path& data = BAYMARK_SOURCE_DATA_DIR) {
    data_ = data;
    if (!tw->HasScene("Sandbox")) game::RegisterScenes(tw.world(), data_);
    tw->LoadSceneNow("Sandbox");
  }

  engine::GameObject* Named(const std::string& name) {
    auto* o = tw->FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  template <class T>
  T* Get(const std::string& name) {
    auto* o = Named(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  game::SandboxController* controller() { return Get<game::SandboxController>("Sandbox"); }
  bool Playing(const std::string& name) {
    auto* s = Get<engine::AudioSource>(name);
    return s && s->isPlaying();
  }
  // A key pressed for one frame and released in the next.
  void Tap(const char* key) {
    input.SetKey(key, true);
    tw.Frames(1);
    input.SetKey(key, false);
    tw.Frames(1);
  }

  CleanGlobals clean;
  // Systems first, so that they outlive the world, as in the program.
  engine::InputSystem input;
  engine::UISystem ui;
  engine::Tweens tweens;
  engine::PhysicsWorld physics;
  engine::AudioSystem audio;
  engine::RenderSystem render;
  testsupport::TestWorld tw{1.f / 60.f};

 private:
  std::filesystem::path data_;
};

}  // namespace sandboxtest
