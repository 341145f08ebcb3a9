#include "game/scenes/TitleSceneBuilder.h"

#include <string>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/UiKit.h"
#include "game/state/GameData.h"

namespace game {

namespace {

// Keeps the level caption true when the page is shown again after a level.
class TitlePage : public engine::Component {
 public:
  engine::Ref<engine::Text> levelText;
  void Start() override {
    if (auto* t = levelText.get()) t->setText("LEVEL " + std::to_string(GameData::GetLevel()));
  }
};

}  // namespace

void TitleSceneBuilder::Build(engine::World& world) {
  world.time().timeScale = 1.f;  // a level left from its pause page must not freeze the next one

  engine::GameObject* cam = world.CreateGameObject("MainCamera");
  cam->setTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  engine::GameObject* sun = world.CreateGameObject("Sun");
  sun->transform()->setEulerAngles({50.f, 30.f, 0.f});
  sun->AddComponent<engine::Light>(engine::LightType::Directional);

  engine::GameObject* canvas = world.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* page = UiKit::Panel(*canvas, "TitlePage", {0.5f, 0.5f}, {560.f, 420.f}, {0.f, 0.f}, UiKit::kPage);
  engine::GameObject& root = *page->gameObject();
  UiKit::Label(root, "TitleText", "BAYMARK", {0.5f, 1.f}, {500.f, 90.f}, {0.f, -70.f}, 64);
  auto* level = UiKit::Label(root, "TitleLevelText", "LEVEL 1", {0.5f, 1.f}, {500.f, 50.f}, {0.f, -150.f}, 32);
  UiKit::Button(root, "PlayButton", "PLAY", {0.5f, 0.f}, {300.f, 80.f}, {0.f, 170.f},
                [&world] { world.LoadScene(GameSceneBuilder::kSceneName); });
  UiKit::Button(root, "QuitButton", "QUIT", {0.5f, 0.f}, {300.f, 70.f}, {0.f, 70.f},
                [] { engine::Application::Quit(); });
  root.AddComponent<TitlePage>()->levelText = level;
}

}  // namespace game
