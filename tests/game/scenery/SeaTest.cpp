// The sea switch: with "Sea" on the sea keeps its glossy material; with it off or never set
// by a save that has it 0, the scene's sea is drawn with the plain shader, on its own copy, so
// a sea sharing the material (another scene's, a second sheet) keeps its look.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/scenery/Sea.h"
#include "support/TestWorld.h"

namespace {

TEST(SettingsLoader, TheSeaSwitchPicksTheSeasShader) {
  struct Case {
    std::optional<int> stored;
    bool glossy;
  } cases[] = {{3, true}, {0, false}, {1, false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetInt("Sea", *c.stored);
    testsupport::TestWorld w;
    engine::MeshRenderer* sea = game::Sea::Build(w.world());
    // A second sheet drawn with the same material, as a copy of the scene would be.
    auto* other = w->CreateGameObject("OtherSea")->AddComponent<engine::MeshRenderer>(sea->mesh(), sea->sharedMaterial());
    const std::string glossy = sea->sharedMaterial()->shaderName();
    w->CreateGameObject("SettingsLoader")->AddComponent<game::SettingsLoader>()->Sea = sea;
    w.Frames(1);
    EXPECT_EQ(sea->drawMaterial()->shaderName(), c.glossy ? glossy : game::SettingsLoader::kPlainShader);
    EXPECT_EQ(sea->sharedMaterial()->shaderName(), glossy);
    EXPECT_EQ(other->drawMaterial()->shaderName(), glossy);
    EXPECT_NE(glossy, game::SettingsLoader::kPlainShader);
  }
  engine::Prefs::DeleteAll();
}

TEST(SettingsLoader, WithoutASeaItSaysSo) {
  engine::Prefs::DeleteAll();
  engine::Prefs::SetInt("Sea", 0);
  testsupport::TestWorld w;
  w->CreateGameObject("SettingsLoader")->AddComponent<game::SettingsLoader>();
  w.Frames(1);
  bool said = false;
  for (const auto& line : engine::Log::CapturedErrors()) said |= line.find("has no sea to switch") != std::string::npos;
  EXPECT_TRUE(said);
  engine::Prefs::DeleteAll();
}

}  // namespace
