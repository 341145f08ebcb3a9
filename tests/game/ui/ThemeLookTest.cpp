// The theme's look holds up. Every button style shows a press and a disabled state of its own.
// Every text the pages draw stays readable: its colour against what lies behind it reaches
// 4.5:1. Behind a text are the panels and colours drawn before it under its centre (each state
// of a button for its caption); what shows through a translucent one, or where there is none,
// is the scene, taken at its worst (black or white). An outline is what the glyph's edge
// meets, so an outlined text is measured against its outline laid over that background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "game/ui/PageLoader.h"
#include "game/ui/Theme.h"

namespace {

namespace fs = std::filesystem;

float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(glm::vec3 c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
glm::vec3 Over(glm::vec4 top, glm::vec3 under) { return glm::mix(under, glm::vec3(top), top.a); }

// Layers behind a text, the nearest first; the scene lies under the last.
using Backdrop = std::vector<glm::vec4>;

// The lowest contrast of a text colour over a backdrop, the scene black or white.
float Worst(const game::Theme& theme, const game::TextStyle& style, glm::vec4 colour, const Backdrop& behind) {
  float worst = 1e9f;
  for (glm::vec3 scene : {glm::vec3(0.f), glm::vec3(1.f)}) {
    glm::vec3 ground = scene;
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) ground = Over(*it, ground);
    if (style.effect == engine::TextEffect::Outline) ground = Over(style.effectColour, ground);
    worst = std::min(worst, Contrast(Over(colour, ground), ground));
  }
  (void)theme;
  return worst;
}

struct Finding {
  std::string where;
  float ratio;
};

// Left, bottom, right, top on the 1280 x 720 canvas.
using Box = glm::vec4;

Box Place(const game::RectDesc& r, Box parent) {
  const glm::vec2 lo{parent.x, parent.y}, size{parent.z - parent.x, parent.w - parent.y};
  if (r.stretch) return {lo.x + r.stretch->x, lo.y + r.stretch->y, parent.z - r.stretch->z, parent.w - r.stretch->w};
  const glm::vec2 a0 = lo + size * r.anchorMin, a1 = lo + size * r.anchorMax;
  const glm::vec2 extent = (a1 - a0) + r.size;
  const glm::vec2 at = (a0 + a1) * 0.5f + r.position - extent * (r.pivot - 0.5f) - extent * 0.5f;
  return {at.x, at.y, at.x + extent.x, at.y + extent.y};
}

// Walks a page in drawing order; every text is measured against the graphics drawn before it
// under its centre: its own ancestors always, others while they are shown.
class Walker {
 public:
  Walker(const game::Theme& theme, std::string file) : theme_(theme), file_(std::move(file)) {}

  void Page(const game::PageDesc& page) {
    if (!page.shade.empty()) drawn_.push_back({{0, 0, 1280, 720}, *theme_.Colour(page.shade), true, 0});
    for (const auto& e : page.elements) Walk(e, {0, 0, 1280, 720}, true, 0);
  }

  std::vector<Finding> findings;

 private:
  struct Drawn {
    Box box;
    glm::vec4 fill;
    bool shown;
    int id;
  };

  void Walk(const game::ElementDesc& e, Box parent, bool shown, int depth) {
    const Box box = Place(e.rect, parent);
    shown = shown && e.active;
    const int id = ++next_;
    chain_.resize(static_cast<size_t>(depth));
    chain_.push_back(id);
    if (e.image) {
      if (auto layer = Layer(*e.image)) drawn_.push_back({box, *layer, shown, id});
    }
    if (e.text) Check(e.name, e.text->style, e.text->colour, Behind(box), "");
    const std::string buttonStyle = e.button ? e.button->style : e.toggle ? e.toggle->style : std::string();
    const std::string caption = e.button ? e.button->caption : e.toggle ? e.toggle->caption : std::string();
    if (!buttonStyle.empty()) {
      const game::ButtonStyle* b = theme_.Button(buttonStyle);
      ASSERT_NE(b, nullptr) << buttonStyle;
      const size_t mark = drawn_.size();
      for (const std::string& state : {b->normal, b->pressed, b->disabled}) {
        if (state.empty()) continue;
        drawn_.resize(mark);
        drawn_.push_back({box, Fill(state), shown, id});
        if (!caption.empty()) Check(e.name + "Label", b->text, std::nullopt, Behind(box), " in state " + state);
        for (const auto& child : e.children) Walk(child, box, shown, depth + 1);
      }
      return;
    }
    for (const auto& child : e.children) Walk(child, box, shown, depth + 1);
  }

  // The layers under the centre of a box, the nearest first.
  Backdrop Behind(Box box) const {
    const glm::vec2 c{(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f};
    Backdrop out;
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
      const bool ancestor = std::find(chain_.begin(), chain_.end(), it->id) != chain_.end();
      if (!ancestor && !it->shown) continue;
      if (c.x >= it->box.x && c.x <= it->box.z && c.y >= it->box.y && c.y <= it->box.w) out.push_back(it->fill);
    }
    return out;
  }

  glm::vec4 Fill(const std::string& panel) const {
    const game::PanelStyle* p = theme_.Panel(panel);
    return p ? p->fill : glm::vec4(0.f);
  }
  std::optional<glm::vec4> Layer(const game::ImageDesc& image) const {
    // An icon counts with its colour (a text on an icon sits on its filled middle).
    glm::vec4 c = glm::vec4(1.f);
    if (!image.panel.empty()) c = Fill(image.panel);
    if (!image.icon.empty()) {
      const game::IconStyle* icon = theme_.Icon(image.icon);
      if (!icon) return std::nullopt;
      c = icon->colour;
    }
    if (image.colour) c *= *image.colour;
    return c;
  }
  void Check(const std::string& name, const std::string& styleName, std::optional<glm::vec4> colour,
             const Backdrop& behind, const std::string& state) {
    const game::TextStyle* style = theme_.Text(styleName);
    ASSERT_NE(style, nullptr) << styleName;
    const float ratio = Worst(theme_, *style, colour.value_or(style->colour), behind);
    if (ratio < 4.5f) findings.push_back({file_ + " " + name + state + " (text style " + styleName + ")", ratio});
  }

  const game::Theme& theme_;
  std::string file_;
  std::vector<Drawn> drawn_;
  std::vector<int> chain_;
  int next_ = 0;
};

TEST(ThemeLook, EveryTextOfEveryPageReadsAtFourAndAHalfToOne) {
  const fs::path ui = fs::path(BAYMARK_SOURCE_DATA_DIR) / "ui";
  const game::Theme theme = game::Theme::LoadFile(ui / "theme.json", "ui/theme.json");
  std::vector<Finding> all;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(ui)) {
    if (entry.path().extension() != ".json" || entry.path().filename() == "theme.json") continue;
    const std::string label = "ui/" + entry.path().filename().string();
    const game::PageDesc page = game::PageLoader::LoadFile(entry.path(), label, theme);
    ++pages;
    Walker walker(theme, label);
    walker.Page(page);
    all.insert(all.end(), walker.findings.begin(), walker.findings.end());
  }
  ASSERT_GT(pages, 0) << "no pages found in " << ui;
  std::ostringstream report;
  for (const auto& f : all) report << "\n  " << f.where << ": " << f.ratio << ":1";
  EXPECT_TRUE(all.empty()) << "texts below 4.5:1:" << report.str();
}

TEST(ThemeLook, EveryButtonStyleDrawsItsPressedAndDisabledStates) {
  const fs::path ui = fs::path(BAYMARK_SOURCE_DATA_DIR) / "ui";
  const nlohmann::json j = nlohmann::json::parse(std::ifstream(ui / "theme.json"));
  const game::Theme theme = game::Theme::Parse(j, "ui/theme.json");
  for (const auto& [name, _] : j.at("buttons").items()) {
    const game::ButtonStyle* b = theme.Button(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(b->pressed.empty() || b->pressed == b->normal) << "button style " << name << " has no pressed panel";
    EXPECT_FALSE(b->disabled.empty() || b->disabled == b->normal) << "button style " << name << " has no disabled panel";
  }
}

// The measure itself: black on white is 21:1, a colour on itself 1:1, and an outline makes
// white text readable over a white scene.
TEST(ThemeLook, ContrastMeasuresAsTheGuidelinesDo) {
  EXPECT_NEAR(Contrast(glm::vec3(0.f), glm::vec3(1.f)), 21.f, 0.01f);
  EXPECT_NEAR(Contrast(glm::vec3(0.5f), glm::vec3(0.5f)), 1.f, 1e-5f);
  game::TextStyle plain;
  game::TextStyle outlined;
  outlined.effect = engine::TextEffect::Outline;
  outlined.effectColour = glm::vec4(0.f, 0.f, 0.f, 1.f);
  const game::Theme theme = game::Theme::Fallback();
  EXPECT_LT(Worst(theme, plain, glm::vec4(1.f), {}), 1.01f);
  EXPECT_GT(Worst(theme, outlined, glm::vec4(1.f), {}), 20.f);
}

}  // namespace
