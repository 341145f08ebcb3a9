// Page and theme files are checked when they are read: every fault names the file, the page,
// the element and the field, and the pages the game ships pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "game/ui/PageLoader.h"
#include "game/ui/Theme.h"
#include "game/ui/UiDataError.h"

namespace {

namespace fs = std::filesystem;

// Loaded on first use and then shared by the tests here; the reference stays valid until the
// program ends. Pages are parsed against a theme because their style, icon and colour names are
// looked up in it.
const game::Theme& ShippedTheme() {
  static const game::Theme theme =
      game::Theme::LoadFile(fs::path(BAYMARK_SOURCE_DATA_DIR) / "ui" / "theme.json", "ui/theme.json");
  return theme;
}

// A page "P" holding the given elements.
std::string Page(const std::string& elements, const std::string& extra = "") {
  // `extra` lands between "page" and "elements", so it has to end with its own comma, as in
  // `"shade": "dusk",`. Several elements are joined by the caller with commas.
  return R"({"page": "P", )" + extra + R"("elements": [)" + elements + "]}";
}

// One faulty page and where the loader must place the fault. `text` is a std::string because
// Page() assembles it at run time.
struct BadPage {
  const char* what;
  std::string text;
  const char* page;
  // Empty when the fault belongs to the page itself. An element without a name is given by its
  // place, counted from 1, and its parent: "#2 under A" is the second child of A. A tween record
  // is given as "tween #1".
  const char* element;
  // A dotted path from the element down, such as "button.style"; a misspelt field is reported as
  // it was written.
  const char* field;
};

TEST(PageLoader, RefusesABadPageNamingFilePageElementAndField) {
  // Valid by itself, so a case that uses it fails for its own fault: two copies clash on the name,
  // and the tween cases have a real element to point at.
  const std::string ok = R"({"name": "Ok", "anchor": "center", "size": [10, 10]})";
  // Each row breaks one rule and keeps the rest of the page valid, because a second fault could be
  // reported in place of the intended one. Some rows sit right on a limit: a slider with min 5 and
  // max 5 is refused, so max must be strictly greater. Where two parts conflict, the row fixes
  // which one is blamed: "text" when an element has both image and text, and the element's
  // "position", not the tween record, when a sliding element is placed off its origin.
  const BadPage cases[] = {
      {"missing element name", Page(R"({"anchor": "center", "size": [1, 1]})"), "P", "#1 under P", "name"},
      {"nested element without a name", Page(R"({"name": "A", "stretch": true, "children": [)" + ok + R"(, {"size": [1, 1]}]})"),
       "P", "#2 under A", "name"},
      {"unknown anchor name", Page(R"({"name": "A", "anchor": "middle", "size": [1, 1]})"), "P", "A", "anchor"},
      {"anchor outside the parent", Page(R"({"name": "A", "anchor": [1.5, 0], "size": [1, 1]})"), "P", "A", "anchor"},
      {"pivot outside 0..1", Page(R"({"name": "A", "anchor": "top", "pivot": [0.5, -1], "size": [1, 1]})"), "P", "A", "pivot"},
      {"unknown button style", Page(R"({"name": "B", "anchor": "center", "size": [1, 1], "button": {"style": "primry"}})"),
       "P", "B", "button.style"},
      {"unknown text style", Page(R"({"name": "T", "stretch": true, "text": {"value": "x", "style": "hugeish"}})"), "P", "T",
       "text.style"},
      {"unknown panel style", Page(R"({"name": "I", "stretch": true, "image": {"style": "glass"}})"), "P", "I", "image.style"},
      {"unknown icon", Page(R"({"name": "I", "stretch": true, "image": {"icon": "rocket"}})"), "P", "I", "image.icon"},
      {"unknown colour", Page(R"({"name": "I", "stretch": true, "image": {"colour": "#12"}})"), "P", "I", "image.colour"},
      {"tiles of a panel", Page(R"({"name": "I", "stretch": true, "image": {"style": "page", "tiles": [2, 2]}})"), "P", "I",
       "image.tiles"},
      {"no repeats", Page(R"({"name": "I", "stretch": true, "image": {"icon": "coin", "tiles": [0, 3]}})"), "P", "I",
       "image.tiles"},
      {"scrolling colour", Page(R"({"name": "I", "stretch": true, "image": {"colour": "text", "scroll": 0.1}})"), "P", "I",
       "image.scroll"},
      {"scroll too fast", Page(R"({"name": "I", "stretch": true, "image": {"icon": "coin", "scroll": 1e9}})"), "P", "I",
       "image.scroll"},
      {"size of the wrong type", Page(R"({"name": "A", "anchor": "center", "size": "big"})"), "P", "A", "size"},
      {"active of the wrong type", Page(R"({"name": "A", "stretch": true, "active": "yes"})"), "P", "A", "active"},
      {"fixed element without a size", Page(R"({"name": "A", "anchor": "top"})"), "P", "A", "size"},
      {"misspelt field", Page(R"({"name": "A", "stretch": true, "colour": "text"})"), "P", "A", "colour"},
      {"two elements of one name", Page(ok + "," + ok), "P", "Ok", "name"},
      {"image and text on one element",
       Page(R"({"name": "A", "stretch": true, "image": {"colour": "text"}, "text": {"style": "body"}})"), "P", "A", "text"},
      {"slider max not above min",
       Page(R"({"name": "S", "anchor": "center", "size": [9, 9], "slider": {"min": 5, "max": 5, "fill": "fill"}})"), "P", "S",
       "slider.max"},
      {"toggle graphic that is no element",
       Page(R"({"name": "G", "anchor": "center", "size": [9, 9], "toggle": {"graphic": "Check"}})"), "P", "G",
       "toggle.graphic"},
      {"unknown event", Page(R"({"name": "E", "stretch": true, "events": {"hover": "X"}})"), "P", "E", "events.hover"},
      {"action of the wrong type", Page(R"({"name": "B", "anchor": "center", "size": [1, 1], "button": {"style": "primary", "onClick": 3}})"),
       "P", "B", "button.onClick"},
      {"tween of a missing element", Page(ok, R"("tween": [{"target": "Gone", "time": 1}],)"), "P", "tween #1", "target"},
      {"unknown tween direction", Page(ok, R"("tween": [{"target": "Ok", "direction": "sideways"}],)"), "P", "tween #1",
       "direction"},
      {"sliding element placed off its origin",
       Page(R"({"name": "M", "anchor": "center", "size": [1, 1], "position": [5, 0]})", R"("tween": [{"target": "M"}],)"), "P",
       "M", "position"},
      {"unknown shade colour", Page(ok, R"("shade": "dusk",)"), "P", "", "shade"},
      {"page without a name", R"({"elements": []})", "", "", "page"},
      {"page without elements", R"({"page": "P"})", "P", "", "elements"},
      {"elements not a list", R"({"page": "P", "elements": {}})", "P", "", "elements"},
      {"portrait place of a stretched element", Page(R"({"name": "A", "stretch": true, "portrait": {"position": [0, 9]}})"),
       "P", "A", "portrait"},
      {"misspelt field of a portrait place",
       Page(R"({"name": "A", "anchor": "top", "size": [1, 1], "portrait": {"positon": [0, 9]}})"), "P", "A",
       "portrait.positon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      game::PageLoader::ParseText(c.text, "ui/bad.json", ShippedTheme());
      // Reached when the loader returns normally. The failure is recorded and the loop goes on, so
      // one accepted page does not hide the rows after it.
      ADD_FAILURE() << "accepted";
    } catch (const game::UiDataError& e) {
      EXPECT_EQ(e.file(), "ui/bad.json");
      // Still empty for the page without a name, as there is nothing to report yet.
      EXPECT_EQ(e.page(), c.page);
      EXPECT_EQ(e.element(), c.element);
      EXPECT_EQ(e.field(), c.field);
      const std::string what = e.what();
      // The accessors are not enough: the message has to carry the same details, with the element
      // and field in double quotes.
      EXPECT_NE(what.find("ui/bad.json"), std::string::npos) << what;
      // Testing the first character skips empty expectations, which would otherwise search for a
      // bare pair of quotes.
      if (*c.element) EXPECT_NE(what.find(std::string("\"") + c.element + "\""), std::string::npos) << what;
      if (*c.field) EXPECT_NE(what.find(std::string("\"") + c.field + "\""), std::string::npos) << what;
    }
  }
}

TEST(PageLoader, RefusesTextThatIsNotJsonNamingTheFileAndThePlace) {
  // The first text breaks off inside the list, a syntax error. The second is well formed, but its
  // number does not fit, which nlohmann::json reports as a different kind of exception. Both must
  // reach the caller as a UiDataError.
  const char* const texts[] = {"{\"page\": \"P\", \"elements\": [",
                               "{\"page\": \"P\", \"order\": 1.1e9995, \"elements\": []}"};  // past a double
  for (const char* text : texts) {
    try {
      game::PageLoader::ParseText(text, "ui/cut.json", ShippedTheme());
      ADD_FAILURE() << "accepted " << text;
    } catch (const game::UiDataError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.file(), "ui/cut.json");
      EXPECT_NE(what.find("not valid JSON"), std::string::npos) << what;
      // Compares pointers, which works because `text` is a copy of the array's own element. A
      // syntax error is expected to give the line, and a number out of range to quote the number.
      if (text == texts[0]) EXPECT_NE(what.find("line 1"), std::string::npos) << what;
      else EXPECT_NE(what.find("1.1e9995"), std::string::npos) << what;
    }
  }
}

TEST(PageLoader, ReadsRectsControlsAndTweenRecords) {
  // The store page here nests its controls under one panel, so the checks below also cover reading
  // children in the order they are written.
  const game::PageDesc p = game::PageLoader::ParseText(
      R"({"page": "Store", "order": 20, "active": false, "shade": "shade", "onCancel": {"action": "Close", "arg": "x"},
          "tween": [{"target": "Panel", "type": "moveTo", "direction": "up", "time": 0.35, "distance": 900}],
          "elements": [{"name": "Panel", "anchor": "center", "size": [640, 420], "image": {"style": "page"}, "children": [
            {"name": "Bar", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": "top", "size": [0, 60], "position": [0, -10]},
            {"name": "Close", "anchor": "bottom-right", "size": [200, 70], "position": [-20, 60],
             "button": {"style": "primary", "caption": "CLOSE", "onClick": "Close"}},
            {"name": "Volume", "anchor": "center", "size": [300, 20],
             "slider": {"min": 0, "max": 100, "value": 80, "wholeNumbers": true, "fill": "fill", "handle": "handle",
                        "onValueChanged": "Volume"}}]}]})",
      "ui/store.json", ShippedTheme());
  EXPECT_EQ(p.page, "Store");
  EXPECT_EQ(p.order, 20);
  EXPECT_FALSE(p.active);
  EXPECT_EQ(p.shade, "shade");
  // The cancel action is written as an object with an argument, while the Close button's onClick
  // is a plain string; both forms end up with the action in `name`.
  EXPECT_EQ(p.cancel.name, "Close");
  EXPECT_EQ(p.cancel.arg, "x");
  // ASSERT stops the test here, since indexing an empty list below would be undefined behaviour.
  ASSERT_EQ(p.tween.size(), 1u);
  EXPECT_EQ(p.tween[0].direction, game::TweenDirection::up);
  EXPECT_FLOAT_EQ(*p.tween[0].distance, 900.f);
  ASSERT_EQ(p.elements.size(), 1u);
  const auto& kids = p.elements[0].children;
  ASSERT_EQ(kids.size(), 3u);
  // Bar gives its two anchors as numbers: x runs from 0 to 1 and y is 1 in both, so it spans the
  // width of the panel's top edge.
  EXPECT_EQ(kids[0].rect.anchorMin, glm::vec2(0, 1));
  EXPECT_EQ(kids[0].rect.anchorMax, glm::vec2(1, 1));
  // A named pivot becomes a point with y pointing up: "top" is the middle of the upper edge, (0.5,
  // 1).
  EXPECT_EQ(kids[0].rect.pivot, glm::vec2(0.5f, 1));
  EXPECT_EQ(kids[1].rect.anchorMin, glm::vec2(1, 0));
  // The offset is kept as written, signs included, and is not mirrored for the right-hand anchor.
  EXPECT_EQ(kids[1].rect.position, glm::vec2(-20, 60));
  EXPECT_EQ(kids[1].button->onClick.name, "Close");
  EXPECT_TRUE(kids[2].slider->whole);
  // The value stays in the slider's own range of 0 to 100 and is not scaled to 0..1.
  EXPECT_FLOAT_EQ(kids[2].slider->value, 80.f);
}

// Pages are checked against the shipped theme, so removing or renaming a style, icon or colour in
// theme.json can fail here even when no page file changed.
TEST(PageLoader, EveryShippedPageFileIsAccepted) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(BAYMARK_SOURCE_DATA_DIR) / "ui")) {
    // theme.json sits in the same folder but has a different format, so reading it as a page would
    // fail.
    if (entry.path().extension() != ".json" || entry.path().filename() == "theme.json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    // A page that throws is recorded under its traced file name and the loop goes on, so one run
    // lists all the bad files.
    EXPECT_NO_THROW(game::PageLoader::LoadFile(entry.path(), "ui/" + entry.path().filename().string(), ShippedTheme()));
  }
  // Without this count, a folder holding no page files would pass without checking anything.
  EXPECT_GT(files, 0);
}

// One faulty theme. `element` is the section and entry, such as "buttons.go". It is empty for a
// bad colour, whose field is the whole path "colours.sky", and for an unknown section.
struct BadTheme {
  const char* what;
  const char* text;
  const char* element;
  const char* field;
};

TEST(Theme, RefusesABadEntryNamingTheEntryAndField) {
  // Rows about references define the other half, so that just one name is missing: the first "go"
  // button has its text style "t" but no panel "nope", and the second has its panel "p" but no
  // text style "t".
  const BadTheme cases[] = {
      {"colour that is not hex", R"({"colours": {"sky": "blue"}})", "", "colours.sky"},
      {"button naming a missing panel", R"({"text": {"t": {}}, "buttons": {"go": {"normal": "nope", "text": "t"}}})",
       "buttons.go", "normal"},
      {"button naming a missing text style", R"({"panels": {"p": {}}, "buttons": {"go": {"normal": "p", "text": "t"}}})",
       "buttons.go", "text"},
      {"text size that is no font size", R"({"text": {"t": {"size": "massive"}}})", "text.t", "size"},
      {"panel radius out of range", R"({"panels": {"p": {"radius": 500}}})", "panels.p", "radius"},
      {"shadow and outline together",
       R"({"text": {"t": {"shadow": {}, "outline": {}}}})", "text.t", "outline"},
      {"icon of an unknown shape", R"({"icons": {"i": {"shape": "rocket"}}})", "icons.i", "shape"},
      {"unknown section", R"({"fonts": {}})", "", "fonts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The test parses the JSON itself, so Theme::Parse is given well-formed input. A typing
      // mistake in a row would throw nlohmann's own exception, which the handler below does not
      // catch.
      game::Theme::Parse(nlohmann::json::parse(c.text), "ui/theme.json");
      ADD_FAILURE() << "accepted";
    } catch (const game::UiDataError& e) {
      EXPECT_EQ(e.file(), "ui/theme.json");
      EXPECT_EQ(e.element(), c.element);
      EXPECT_EQ(e.field(), c.field);
    }
  }
}

}  // namespace
