#include "game/scenes/TitleSceneBuilder.h"

#include <string>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "game/camera/FullScreenKey.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/state/GameData.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

// Drives the title page: PLAY starts the stored level, QUIT leaves, and the level caption is
// kept true when the page is shown again after a level.
class TitlePage : public engine::Component {
 public:
  void Awake() override {
    UiPage* page = UiPage::Of(world(), "TitlePage");
    if (!page) return;
    page_ = page;
    page->On("Play", [this] { world().LoadScene(GameSceneBuilder::kSceneName); });
    page->On("Quit", [] { engine::Application::Quit(); });
  }
  void Start() override {
    UiPage* page = page_.get();
    if (!page) return;
    if (auto* t = page->Find<engine::Text>("TitleLevelText")) t->setText("LEVEL " + std::to_string(GameData::GetLevel()));
  }

 private:
  engine::Ref<UiPage> page_;
};

}  // namespace

void TitleSceneBuilder::Build(engine::World& world, const std::filesystem::path& dataDir) {
  world.time().timeScale = 1.f;  // a level left from its pause page must not freeze the next one

  engine::GameObject* cam = world.CreateGameObject("MainCamera");
  cam->setTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<FullScreenKey>();
  engine::GameObject* sun = world.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50.f, 30.f, 0.f});
  sun->AddComponent<engine::Light>(engine::LightType::Directional);

  const Theme theme = PageBuilder::LoadTheme(dataDir);
  PageBuilder::Load(world, dataDir, "title.json", theme);
  world.CreateGameObject("Title")->AddComponent<TitlePage>();
}

}  // namespace game
