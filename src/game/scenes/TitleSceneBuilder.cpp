#include "game/scenes/TitleSceneBuilder.h"

#include <string>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/scenes/ControlsMenu.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/SceneKit.h"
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
    page->On("OpenControls", [this] {
      if (auto* c = world().FindObjectOfType<ControlsMenu>()) c->Open();
    });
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

  SceneKit::MainCamera(world, {});
  SceneKit::Sun(world, {});

  const Theme theme = PageBuilder::LoadTheme(dataDir);
  PageBuilder::Load(world, dataDir, "title.json", theme);
  PageBuilder::Load(world, dataDir, "controls.json", theme);
  engine::GameObject* title = world.CreateGameObject("Title");
  title->AddComponent<TitlePage>();
  title->AddComponent<ControlsMenu>();
}

}  // namespace game
