// Pages built from their files: elements sit where their rect says, controls run the actions
// their page names with what they carry, and a tweened page's shade comes and goes with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/menu/PageTween.h"
#include "game/scenery/Parallax.h"
#include "game/ui/PageBuilder.h"
#include "game/ui/PageLoader.h"
#include "game/ui/Theme.h"
#include "game/ui/UiPage.h"
#include "support/TestWorld.h"

namespace {

class PageBuilderTest : public ::testing::Test {
 protected:
  PageBuilderTest() {
    ui.setScreenSize({1280, 720});
    input.SetScreenSize(1280, 720);
    for (engine::System* s : std::initializer_list<engine::System*>{&input, &ui, &tweens}) tw->AddSystem(s);
  }
  game::UiPage* Build(const std::string& text) {
    const auto desc = game::PageLoader::ParseText(text, "ui/test.json", theme);
    return game::PageBuilder::Build(tw.world(), desc, theme);
  }
  // Screen rectangle of an element: left, bottom, right, top.
  glm::vec4 Screen(const char* name) {
    const auto c = tw->FindIncludingInactive(name)->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
  engine::GameObject* HitAt(glm::vec2 p) { return ui.Raycast(tw.world(), p); }

  game::Theme theme = game::PageBuilder::LoadTheme(BAYMARK_SOURCE_DATA_DIR);
  testsupport::TestWorld tw;
  engine::InputSystem input;
  engine::UISystem ui{nullptr};
  engine::Tweens tweens;
};

TEST_F(PageBuilderTest, ElementsSitWhereTheirRectsSay) {
  Build(R"({"page": "P", "elements": [
    {"name": "Corner", "anchor": "top-right", "pivot": "top-right", "size": [100, 50], "position": [-20, -10]},
    {"name": "Bar", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": "bottom", "size": [-40, 60], "position": [0, 8]},
    {"name": "Frame", "stretch": [10, 20, 30, 40], "children": [
      {"name": "Inner", "anchor": "bottom-left", "pivot": "bottom-left", "size": [10, 10], "position": [5, 5]}]}]})");
  tw.Frames(1);
  struct Case {
    const char* name;
    glm::vec4 rect;
  } cases[] = {{"Corner", {1160, 660, 1260, 710}},
               {"Bar", {20, 8, 1260, 68}},
               {"Frame", {10, 20, 1250, 680}},
               {"Inner", {15, 25, 25, 35}}};
  for (const auto& c : cases) {
    const glm::vec4 r = Screen(c.name);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.rect[i], 1e-3) << c.name << " edge " << i;
  }
}

// An element with a portrait place moves there when the screen turns taller than wide and
// back when it turns again; what a component did to it in between stays until the next turn.
TEST_F(PageBuilderTest, PortraitPlaceTakesOverWhileTheScreenIsTallerThanWide) {
  Build(R"({"page": "P", "elements": [
    {"name": "Gear", "anchor": "bottom-right", "size": [100, 200], "position": [-400, 150],
     "portrait": {"position": [-250, 340]}},
    {"name": "Fixed", "anchor": "bottom-left", "size": [100, 100], "position": [100, 100]}]})");
  auto turn = [&](int w, int h) {
    ui.setScreenSize({w, h});
    input.SetScreenSize(w, h);
    tw.Frames(2);
  };
  auto centre = [&](const char* name) {
    const glm::vec4 r = Screen(name);
    return glm::vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
  };
  tw.Frames(1);
  const glm::vec2 wide = centre("Gear");
  turn(720, 1280);
  const float scale = tw->Find("P")->GetComponentInParent<engine::Canvas>()->scaleFactor();
  const glm::vec2 tall = centre("Gear");
  EXPECT_NEAR(tall.x, 720.f - 250.f * scale, 0.5f);
  EXPECT_NEAR(tall.y, 340.f * scale, 0.5f);
  EXPECT_NEAR(centre("Fixed").x, 100.f * scale, 0.5f) << "an element without a portrait place keeps its own";
  turn(1280, 720);
  EXPECT_NEAR(centre("Gear").x, wide.x, 0.5f);
  EXPECT_NEAR(centre("Gear").y, wide.y, 0.5f);
}

TEST_F(PageBuilderTest, ControlsRunTheirPagesActionsWithWhatTheyCarry) {
  game::UiPage* page = Build(R"({"page": "P", "elements": [
    {"name": "Skip", "anchor": "center", "size": [200, 60], "position": [0, 200],
     "button": {"style": "primary", "caption": "SKIP", "onClick": {"action": "Watch", "arg": "SkipLevel"}}},
    {"name": "Night", "anchor": "center", "size": [200, 60], "position": [0, 100], "toggle": {"style": "row", "onValueChanged": "Night"}},
    {"name": "Volume", "anchor": "center", "size": [300, 20], "slider": {"min": 0, "max": 100, "fill": "fill", "onValueChanged": "Volume"}},
    {"name": "Pedal", "anchor": "center", "size": [100, 100], "position": [0, -150], "image": {"style": "pedal"},
     "events": {"pointerDown": "Down", "pointerUp": "Up"}},
    {"name": "Orphan", "anchor": "center", "size": [100, 60], "position": [300, 0], "button": {"style": "primary", "onClick": "Nobody"}}]})");
  ASSERT_NE(page, nullptr);
  std::vector<std::string> heard;
  page->OnArg("Watch", [&](const std::string& arg) { heard.push_back("watch " + arg); });
  page->OnToggle("Night", [&](bool on) { heard.push_back(on ? "night on" : "night off"); });
  page->OnValue("Volume", [&](float v) { heard.push_back("volume " + std::to_string(static_cast<int>(v))); });
  page->On("Down", [&] { heard.push_back("down"); });
  page->On("Up", [&] { heard.push_back("up"); });
  EXPECT_EQ(page->MissingActions(), std::vector<std::string>{"Nobody"});
  tw.Frames(1);

  std::string why;
  ASSERT_TRUE(ui.Click(tw->Find("Skip"), &why)) << why;
  ASSERT_TRUE(ui.Click(tw->Find("Night"), &why)) << why;
  page->Find<engine::Slider>("Volume")->setValue(40.f);
  ASSERT_TRUE(ui.Press(tw->Find("Pedal"), &why)) << why;
  ASSERT_TRUE(ui.Release(tw->Find("Pedal"), &why)) << why;
  tw.Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"watch SkipLevel", "night on", "volume 40", "down", "up"}));

  // An action nobody handles is reported once, naming the page, the element and the action.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui.Click(tw->Find("Orphan"), &why)) << why;
    tw.Frames(1);
  }
  int reports = 0;
  for (const auto& line : engine::Log::CapturedErrors()) {
    reports += line.find("page \"P\"") != std::string::npos && line.find("\"Orphan\"") != std::string::npos &&
               line.find("\"Nobody\"") != std::string::npos;
  }
  EXPECT_EQ(reports, 1);
  // Elements the page does not have are refused by name, not handed over as garbage.
  EXPECT_EQ(page->Find<engine::Slider>("Skip"), nullptr);
  EXPECT_EQ(page->Element("Missing"), nullptr);
}

// A tweened page with a shade over a button of a page below it: hidden, the button takes the
// pointer; shown, the shade does; hidden again, the shade is gone with the page.
TEST_F(PageBuilderTest, ShadeOfATweenedPageComesAndGoesWithIt) {
  Build(R"({"page": "Below", "elements": [
    {"name": "Under", "anchor": "bottom-left", "size": [100, 100], "position": [80, 80], "button": {"style": "primary"}}]})");
  game::UiPage* store = Build(R"({"page": "Store", "order": 20, "shade": "shade",
    "tween": [{"target": "Panel", "type": "moveTo", "direction": "up", "time": 0.35, "distance": 2048}],
    "elements": [{"name": "Panel", "anchor": "center", "size": [400, 300], "image": {"style": "page"}}]})");
  tw.Frames(1);
  const glm::vec2 under{80, 80};
  ASSERT_NE(HitAt(under), nullptr);
  EXPECT_EQ(HitAt(under)->name(), "Under") << "a page that starts hidden covers nothing";

  store->tween()->TweenPage();
  tw.Seconds(0.5);
  ASSERT_NE(HitAt(under), nullptr);
  EXPECT_EQ(HitAt(under)->name(), "StoreShade");
  EXPECT_EQ(HitAt({640, 360})->name(), "Panel");

  store->tween()->DeTweenPage();
  tw.Seconds(0.1);
  EXPECT_EQ(HitAt(under)->name(), "StoreShade") << "the shade stays while the panel leaves";
  tw.Seconds(0.5);
  EXPECT_EQ(HitAt(under)->name(), "Under");
  EXPECT_TRUE(tw->Find("Store")->activeInHierarchy()) << "hidden by its tween, not switched off";
}

// A repeated icon is a pattern of its own (the shared icon keeps its clamped edges) and one
// that scrolls slides along x with the game clock: a moving backdrop.
TEST_F(PageBuilderTest, ARepeatedIconTilesAndAScrollingOneSlides) {
  Build(R"({"page": "P", "elements": [
    {"name": "Still", "stretch": true, "image": {"icon": "coin"}},
    {"name": "Tiled", "stretch": true, "image": {"icon": "coin", "tiles": [8, 4]}},
    {"name": "Moving", "stretch": true, "image": {"icon": "coin", "tiles": [8, 4], "scroll": 0.25}}]})");
  auto image = [&](const char* name) { return tw->Find(name)->GetComponent<engine::Image>(); };
  EXPECT_EQ(image("Still")->uvRect, glm::vec4(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(image("Tiled")->uvRect, glm::vec4(0.f, 0.f, 8.f, 4.f));
  EXPECT_EQ(image("Tiled")->sprite->wrapMode(), engine::TextureWrapMode::Repeat);
  EXPECT_EQ(image("Still")->sprite->wrapMode(), engine::TextureWrapMode::Clamp);
  EXPECT_EQ(tw->Find("Tiled")->GetComponent<game::Parallax>(), nullptr);
  ASSERT_NE(tw->Find("Moving")->GetComponent<game::Parallax>(), nullptr);
  tw.Seconds(2.0);
  ASSERT_NE(image("Moving")->material, nullptr);
  EXPECT_NEAR(image("Moving")->material->mainTextureOffset().x, 0.5f, 0.02f);
}

}  // namespace
