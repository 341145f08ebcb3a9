/*
 * Turns a page's JSON into a checked PageDesc, stopping at the first fault. LoadFile reads the
 * text, ParseText parses it and Parse hands the value to a fresh Reader. The Reader walks the
 * element tree depth first, then the tween records, gathering names, rest positions and references
 * by name along the way. Checks that need the whole page wait until both are read, since a
 * reference may point at an element that comes later in the file.
 */
#include "game/ui/PageLoader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/ui/Theme.h"
#include "game/ui/UiJson.h"

namespace game {

namespace {

// Anchor points as fractions of the parent, with y growing upwards: "top-left" is (0, 1). Callers
// compare find() from one call with end() from another, which works only because each call returns
// this same static map.
const std::map<std::string, glm::vec2>& NamedAnchors() {
  static const std::map<std::string, glm::vec2> m = {
      {"center", {0.5f, 0.5f}},      {"top", {0.5f, 1.f}},         {"bottom", {0.5f, 0.f}},
      {"left", {0.f, 0.5f}},         {"right", {1.f, 0.5f}},       {"top-left", {0.f, 1.f}},
      {"top-right", {1.f, 1.f}},     {"bottom-left", {0.f, 0.f}},  {"bottom-right", {1.f, 0.f}}};
  return m;
}

// The same nine words as the anchors, but here they place a text's lines inside its own rectangle.
const std::map<std::string, engine::TextAnchor>& NamedAlignments() {
  using A = engine::TextAnchor;
  static const std::map<std::string, A> m = {
      {"top-left", A::UpperLeft},      {"top", A::UpperCenter},     {"top-right", A::UpperRight},
      {"left", A::MiddleLeft},         {"center", A::MiddleCenter}, {"right", A::MiddleRight},
      {"bottom-left", A::LowerLeft},   {"bottom", A::LowerCenter},  {"bottom-right", A::LowerRight}};
  return m;
}

const std::map<std::string, engine::EventTriggerType>& NamedEvents() {
  using E = engine::EventTriggerType;
  static const std::map<std::string, E> m = {{"pointerDown", E::PointerDown}, {"pointerUp", E::PointerUp},
                                             {"click", E::PointerClick},      {"beginDrag", E::BeginDrag},
                                             {"drag", E::Drag},               {"endDrag", E::EndDrag}};
  return m;
}

// Joins with ", " and puts no separator before the first; an empty list gives an empty string.
std::string Names(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& n : v) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Lists a map's keys for the "one of ..." part of a message. std::map keeps them sorted, so the
// events read "beginDrag, click, drag, endDrag, pointerDown, pointerUp" whatever order the table
// has.
template <class M>
std::string Keys(const M& m) {
  std::vector<std::string> v;
  for (const auto& [k, _] : m) v.push_back(k);
  return Names(v);
}

// Reads a single page: names_, references_ and positions_ fill up during Page and are not cleared,
// so a second page through the same Reader would clash with the first one's names. It keeps the
// theme by reference, so the theme must outlive it.
class Reader {
 public:
  Reader(std::string label, const Theme& theme) : label_(std::move(label)), theme_(theme) {}

  PageDesc Page(const nlohmann::json& j) {
    if (!j.is_object()) throw UiDataError(label_, "", "", "", "expected an object with \"page\" and \"elements\"");
    PageDesc p;
    p.file = label_;
    {
      // The page's name is read first through a reader without one, so that the messages for the
      // other fields can carry it.
      UiJson probe(j, label_, "", "");
      p.page = probe.RequiredString("page");
    }
    page_ = p.page;
    // The root's name counts as taken, so no element of the page can reuse it.
    names_.insert(p.page);
    UiJson o(j, label_, page_, "");
    o.RequiredString("page");
    p.order = o.Int("order").value_or(0);
    p.active = o.Bool("active").value_or(true);
    p.startHidden = o.Bool("startHidden").value_or(true);
    // The shade is looked up only to prove that it exists; the description keeps its name, unlike
    // element colours, which are stored as values.
    if (auto shade = o.String("shade")) {
      if (!theme_.Colour(*shade)) o.Fail("shade", "unknown colour \"" + *shade + "\"");
      p.shade = *shade;
    }
    if (o.Has("onCancel")) p.cancel = Action(o, "onCancel");
    if (!o.Has("elements")) o.Fail("elements", "missing");
    const auto& elements = o.Raw("elements");
    if (!elements.is_array()) o.Fail("elements", "expected a list of elements");
    for (size_t i = 0; i < elements.size(); ++i) p.elements.push_back(Element(elements[i], p.page, i));
    if (o.Has("tween")) {
      const auto& list = o.Raw("tween");
      if (!list.is_array()) o.Fail("tween", "expected a list of records");
      for (size_t i = 0; i < list.size(); ++i) p.tween.push_back(Tween(list[i], i));
    }
    o.Finish();
    // Names that other fields point at must be elements of this page.
    for (const auto& [element, field, target, ancestorOnly] : references_) {
      // names_ also holds the page root, so the root has to be ruled out separately as a target.
      if (!names_.count(target) || target == page_) {
        throw UiDataError(label_, page_, element, field, "names no element of the page: \"" + target + "\"");
      }
    }
    for (const auto& t : p.tween) {
      auto it = positions_.find(t.target);
      // Only moveTo records are held to this; a scaleTo target may have any position. Comparing
      // exactly with zero works because a position that is not given stays exactly zero.
      if (t.type == TweenType::moveTo && it != positions_.end() && it->second != glm::vec2(0.f)) {
        throw UiDataError(label_, page_, t.target, "position",
                          "a sliding element rests at its parent's origin: place its parent instead");
      }
    }
    return p;
  }

 private:
  // Accepts "Close" or {"action": "Load", "arg": "2"}; the short form leaves arg empty. An empty
  // name is refused because ActionRef::set() would read it as no action at all.
  ActionRef Action(UiJson& o, const std::string& key) {
    const auto& v = o.Raw(key);
    ActionRef a;
    if (v.is_string()) {
      a.name = v.get<std::string>();
    } else if (v.is_object()) {
      auto inner = o.Object(key);
      a.name = inner->RequiredString("action");
      a.arg = inner->String("arg").value_or("");
      inner->Finish();
    } else {
      o.Fail(key, "expected an action name or {\"action\": ..., \"arg\": ...}");
    }
    if (a.name.empty()) o.Fail(key, "empty action name");
    return a;
  }

  // Reads a named point or an [x, y] pair, for pivots as well as anchors. The key must be present:
  // callers test Has(key) before calling.
  glm::vec2 Anchor(UiJson& o, const std::string& key) {
    const auto& v = o.Raw(key);
    glm::vec2 a;
    if (v.is_string()) {
      auto it = NamedAnchors().find(v.get<std::string>());
      if (it == NamedAnchors().end()) {
        o.Fail(key, "unknown anchor \"" + v.get<std::string>() + "\" (one of " + Keys(NamedAnchors()) + ", or [x, y])");
      }
      a = it->second;
    } else {
      a = *o.Vec2(key);
    }
    if (a.x < 0.f || a.x > 1.f || a.y < 0.f || a.y > 1.f) o.Fail(key, "outside 0..1 of the parent");
    return a;
  }

  // Checks nothing itself: callers come here once the theme lookup has failed, and this words the
  // message with the name that was given.
  void Style(UiJson& o, const std::string& key, bool found, const char* kind) {
    o.Fail(key, std::string("unknown ") + kind + " style \"" + o.String(key).value_or("") + "\"");
    (void)found;
  }

  // No value means the field was not given; a name the theme lacks is a fault, so the two cases
  // are never confused.
  std::optional<glm::vec4> ColourField(UiJson& o, const std::string& key) {
    auto s = o.String(key);
    if (!s) return std::nullopt;
    auto c = theme_.Colour(*s);
    if (!c) o.Fail(key, "unknown colour \"" + *s + "\"");
    return c;
  }

  // Returns the style's name once the theme is known to have it, or an empty string when an
  // optional key is absent, which PageDesc takes as no panel or no handle.
  std::string PanelField(UiJson& o, const std::string& key, bool required) {
    auto s = required ? std::optional<std::string>(o.RequiredString(key)) : o.String(key);
    if (s && !theme_.Panel(*s)) Style(o, key, false, "panel");
    return s.value_or("");
  }

  std::string ButtonStyleField(UiJson& o, const std::string& key, bool required) {
    auto s = required ? std::optional<std::string>(o.RequiredString(key)) : o.String(key);
    if (s && !theme_.Button(*s)) Style(o, key, false, "button");
    return s.value_or("");
  }

  // The rectangle fields of an element, or of its portrait layout (`whole` false: no stretch,
  // and what is not given stays as it was).
  void Rect(UiJson& o, RectDesc& r, bool whole) {
    // True means zero margins on all four sides, a list gives the margins, and false is refused:
    // an element that does not stretch leaves the key out.
    if (whole && o.Has("stretch")) {
      const auto& s = o.Raw("stretch");
      if (s.is_boolean() && s.get<bool>()) {
        r.stretch = glm::vec4(0.f);
      } else if (s.is_array()) {
        r.stretch = *o.Vec4("stretch");
      } else {
        o.Fail("stretch", "expected true or margins [left, bottom, right, top]");
      }
      for (const char* k : {"anchor", "anchorMin", "anchorMax", "size"}) {
        if (o.Has(k)) o.Fail(k, "a stretched element takes its size from its parent");
      }
    }
    if (o.Has("anchor")) {
      if (o.Has("anchorMin") || o.Has("anchorMax")) o.Fail("anchor", "give \"anchor\" or \"anchorMin\" and \"anchorMax\"");
      // Both corners on one point make a fixed-size element, which is why a size is then demanded
      // below.
      r.anchorMin = r.anchorMax = Anchor(o, "anchor");
    }
    // One corner without the other is a fault, reported against the one that is missing.
    if (o.Has("anchorMin") != o.Has("anchorMax")) o.Fail(o.Has("anchorMin") ? "anchorMax" : "anchorMin", "missing");
    if (o.Has("anchorMin")) {
      r.anchorMin = Anchor(o, "anchorMin");
      r.anchorMax = Anchor(o, "anchorMax");
      // Equal values pass, so an element can stretch along one axis and be fixed along the other.
      if (r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y) o.Fail("anchorMax", "below anchorMin");
    }
    if (o.Has("pivot")) r.pivot = Anchor(o, "pivot");
    if (auto size = o.Vec2("size")) {
      // Along an axis the element stretches over, the size is what it adds to the stretch
      // (negative: an inset); elsewhere it is the size itself.
      for (int axis = 0; axis < 2; ++axis) {
        // With anchors (0, 0.5) to (1, 0.5), a size of [-40, 60] passes because x stretches, while
        // [200, -60] fails on y. The anchors must therefore be read before the size.
        if ((*size)[axis] < 0.f && r.anchorMin[axis] == r.anchorMax[axis]) o.Fail("size", "negative");
      }
      r.size = *size;
    } else if (whole && !r.stretch && r.anchorMin == r.anchorMax) {
      o.Fail("size", "missing (a fixed-size element needs [width, height])");
    }
    if (auto pos = o.Vec2("position")) r.position = *pos;
  }

  // Reads one element and, through recursion, everything under it. The parent's name and the index
  // serve only to describe an element whose own name is not known yet.
  ElementDesc Element(const nlohmann::json& j, const std::string& parent, size_t index) {
    // Counts from one: index 2 under "Menu" is reported as "#3 under Menu".
    const std::string where = "#" + std::to_string(index + 1) + " under " + parent;
    if (!j.is_object()) throw UiDataError(label_, page_, where, "", "expected an element object");
    ElementDesc e;
    {
      UiJson probe(j, label_, page_, where);
      e.name = probe.RequiredString("name");
    }
    // insert() reports false when the name is already there. The set spans the whole page, so
    // elements in different branches cannot share a name either.
    if (!names_.insert(e.name).second) {
      throw UiDataError(label_, page_, e.name, "name", "used by another element of the page");
    }
    UiJson o(j, label_, page_, e.name);
    o.RequiredString("name");
    Rect(o, e.rect, true);
    const RectDesc& r = e.rect;
    if (auto portrait = o.Object("portrait")) {
      // A layout of its own for screens taller than wide: the fields given replace the
      // element's own, the rest stay.
      if (r.stretch) o.Fail("portrait", "a stretched element has no place of its own to change");
      // Starts from a copy of the finished landscape rectangle, so that must be read first. With
      // size [200, 80] and a portrait giving only "position", the tall layout keeps 200 by 80.
      RectDesc tall = r;
      Rect(*portrait, tall, false);
      portrait->Finish();
      e.portrait = tall;
    }
    // Kept for the sliding check at the end of Page, when the tween records are known.
    positions_[e.name] = r.position;
    e.active = o.Bool("active").value_or(true);

    if (auto img = o.Object("image")) {
      ImageDesc s;
      s.panel = PanelField(*img, "style", false);
      if (auto icon = img->String("icon")) {
        if (!theme_.Icon(*icon)) img->Fail("icon", "unknown icon \"" + *icon + "\"");
        if (!s.panel.empty()) img->Fail("icon", "an image shows a panel style or an icon, not both");
        s.icon = *icon;
      }
      s.colour = ColourField(*img, "colour");
      // A colour alone is enough, and it may also accompany a style or an icon.
      if (s.panel.empty() && s.icon.empty() && !s.colour) img->Fail("style", "missing (give a style, an icon or a colour)");
      if (auto tiles = img->Vec2("tiles")) {
        if (s.icon.empty()) img->Fail("tiles", "only an icon repeats");
        // Written as a negated range so that a NaN, for which every comparison is false, is
        // refused too.
        if (!(tiles->x >= 1.f && tiles->y >= 1.f && tiles->x <= 256.f && tiles->y <= 256.f)) {
          img->Fail("tiles", "each count must be 1 to 256");
        }
        s.tiles = *tiles;
      }
      if (auto scroll = img->Number("scroll")) {
        if (s.icon.empty()) img->Fail("scroll", "only an icon scrolls");
        // Negative speeds are allowed, and the negated test catches NaN as above.
        if (!(std::abs(*scroll) <= 10.f)) img->Fail("scroll", "must be -10 to 10 repeats per second");
        s.scroll = *scroll;
      }
      img->Finish();
      e.image = s;
    }
    if (auto txt = o.Object("text")) {
      // Relies on the image having been read already.
      if (e.image) o.Fail("text", "an element draws one graphic: an image or a text");
      TextDesc s;
      s.value = txt->String("value").value_or("");
      s.style = txt->RequiredString("style");
      if (!theme_.Text(s.style)) Style(*txt, "style", false, "text");
      if (auto align = txt->String("align")) {
        auto it = NamedAlignments().find(*align);
        if (it == NamedAlignments().end()) {
          txt->Fail("align", "unknown alignment \"" + *align + "\" (one of " + Keys(NamedAlignments()) + ")");
        }
        s.align = it->second;
      }
      s.colour = ColourField(*txt, "colour");
      s.wrap = txt->Bool("wrap").value_or(true);
      txt->Finish();
      e.text = s;
    }
    // Texts never take a press meant for the control under them.
    e.raycast = o.Bool("raycast").value_or(!e.text.has_value());

    // Counted across the three blocks and judged after them, so a fault inside a control is
    // reported before the clash between controls.
    int controls = 0;
    if (auto b = o.Object("button")) {
      ++controls;
      ButtonDesc s;
      s.style = ButtonStyleField(*b, "style", true);
      s.caption = b->String("caption").value_or("");
      // Optional: without it the ActionRef stays empty and set() is false.
      if (b->Has("onClick")) s.onClick = Action(*b, "onClick");
      s.interactable = b->Bool("interactable").value_or(true);
      b->Finish();
      e.button = s;
    }
    if (auto t = o.Object("toggle")) {
      ++controls;
      ToggleDesc s;
      s.style = ButtonStyleField(*t, "style", false);
      s.caption = t->String("caption").value_or("");
      s.on = t->Bool("on").value_or(false);
      if (auto g = t->String("graphic")) {
        s.graphic = *g;
        // Only noted here, since the graphic may be a child of this toggle and the children are
        // read further down.
        references_.push_back({e.name, "toggle.graphic", *g, true});
      }
      if (t->Has("onValueChanged")) s.onValueChanged = Action(*t, "onValueChanged");
      t->Finish();
      e.toggle = s;
    }
    if (auto sl = o.Object("slider")) {
      ++controls;
      SliderDesc s;
      s.min = sl->Number("min").value_or(0.f);
      s.max = sl->Number("max").value_or(1.f);
      // Equal bounds are refused too. The defaults take part: a slider that gives only "min": 2
      // fails, because max is then 1.
      if (s.max <= s.min) sl->Fail("max", "not above min");
      // Without a value the slider starts at its minimum, so -10 to 10 starts at -10.
      s.value = sl->Number("value").value_or(s.min);
      s.whole = sl->Bool("wholeNumbers").value_or(false);
      s.interactable = sl->Bool("interactable").value_or(true);
      if (auto d = sl->String("direction")) {
        static const std::map<std::string, engine::SliderDirection> dirs = {
            {"left-to-right", engine::SliderDirection::LeftToRight},
            {"right-to-left", engine::SliderDirection::RightToLeft},
            {"bottom-to-top", engine::SliderDirection::BottomToTop},
            {"top-to-bottom", engine::SliderDirection::TopToBottom}};
        auto it = dirs.find(*d);
        if (it == dirs.end()) sl->Fail("direction", "unknown direction \"" + *d + "\" (one of " + Keys(dirs) + ")");
        s.direction = it->second;
      }
      // The filled part must have a style, while a slider may go without a handle.
      s.fill = PanelField(*sl, "fill", true);
      s.handle = PanelField(*sl, "handle", false);
      if (auto hs = sl->Vec2("handleSize")) s.handleSize = *hs;
      if (sl->Has("onValueChanged")) s.onValueChanged = Action(*sl, "onValueChanged");
      sl->Finish();
      e.slider = s;
    }
    if (controls > 1) o.Fail("toggle", "an element is one control: a button, a toggle or a slider");
    // This applies to buttons alone; a toggle or a slider may share its element with an image or a
    // text.
    if (e.button && (e.image || e.text)) o.Fail(e.image ? "image" : "text", "a button draws its style and caption");

    if (auto ev = o.Object("events")) {
      // Walks the keys the file really has, so a misspelt event is met and answered with the list
      // of valid ones.
      for (const auto& [key, _] : j.at("events").items()) {
        auto it = NamedEvents().find(key);
        if (it == NamedEvents().end()) ev->Fail(key, "unknown event (one of " + Keys(NamedEvents()) + ")");
        e.events.emplace_back(it->second, Action(*ev, key));
      }
    }
    if (o.Has("children")) {
      const auto& kids = o.Raw("children");
      if (!kids.is_array()) o.Fail("children", "expected a list of elements");
      // This element's name is already in names_, so a descendant that repeats it is refused.
      for (size_t i = 0; i < kids.size(); ++i) e.children.push_back(Element(kids[i], e.name, i));
    }
    o.Finish();
    return e;
  }

  // A record has no name of its own, so messages call it "tween #1" and so on. Type and direction
  // default to moveTo and left.
  TweenDesc Tween(const nlohmann::json& j, size_t index) {
    const std::string where = "tween #" + std::to_string(index + 1);
    UiJson o(j, label_, page_, where);
    TweenDesc t;
    t.target = o.RequiredString("target");
    // Settled at the end of Page along with the toggle graphics.
    references_.push_back({where, "target", t.target, false});
    const std::string type = o.String("type").value_or("moveTo");
    if (type == "moveTo") {
      t.type = TweenType::moveTo;
    } else if (type == "scaleTo") {
      t.type = TweenType::scaleTo;
    } else {
      o.Fail("type", "unknown tween type \"" + type + "\" (moveTo or scaleTo)");
    }
    const std::string dir = o.String("direction").value_or("left");
    static const std::map<std::string, TweenDirection> dirs = {{"left", TweenDirection::left},
                                                               {"right", TweenDirection::right},
                                                               {"up", TweenDirection::up},
                                                               {"down", TweenDirection::down}};
    auto it = dirs.find(dir);
    if (it == dirs.end()) o.Fail("direction", "unknown direction \"" + dir + "\" (left, right, up or down)");
    t.direction = it->second;
    // A missing time is 0; both ends of the range, 0 and 30, are accepted.
    auto time = [&](const char* key) {
      const float v = o.Number(key).value_or(0.f);
      if (v < 0.f || v > 30.f) o.Fail(key, "expected 0 to 30 seconds");
      return v;
    };
    t.time = time("time");
    t.inDelay = time("inDelay");
    t.outDelay = time("outDelay");
    t.enableOnTween = o.Bool("enableOnTween").value_or(false);
    // Stays optional, so a distance of 0 can be told from none given.
    t.distance = o.Number("distance");
    o.Finish();
    return t;
  }

  // A name to be looked up once the page is read. `element` and `field` say where it was written,
  // for the message; for a tween record, `element` is its "tween #n" label.
  struct Reference {
    std::string element, field, target;
    bool control;
  };
  std::string label_;
  const Theme& theme_;
  // Empty until Page has read the name, so earlier faults carry no page.
  std::string page_;
  std::set<std::string> names_;
  std::vector<Reference> references_;
  // Each element's own position by name, not the one from its portrait layout.
  std::map<std::string, glm::vec2> positions_;
};

}  // namespace

// The result holds copies of names and values and no reference to the theme or the JSON.
PageDesc PageLoader::Parse(const nlohmann::json& j, const std::string& label, const Theme& theme) {
  return Reader(label, theme).Page(j);
}

// Only the parsing sits inside the try; a UiDataError from Parse passes through unchanged.
PageDesc PageLoader::ParseText(const std::string& text, const std::string& label, const Theme& theme) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double (1e999) is refused here too.
    throw UiDataError(label, "", "", "", std::string("not valid JSON: ") + e.what());
  }
  return Parse(j, label, theme);
}

// Messages carry the label, not the path. An empty file opens without trouble and is then refused
// by ParseText as invalid JSON.
PageDesc PageLoader::LoadFile(const std::filesystem::path& path, const std::string& label, const Theme& theme) {
  std::ifstream in(path);
  if (!in) throw UiDataError(label, "", "", "", "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseText(ss.str(), label, theme);
}

}  // namespace game
