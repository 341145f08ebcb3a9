/*
 * Turns a JSON theme into tables of named styles and makes their textures on demand. Loading
 * parses the text, then reads the sections in order of dependence: colours and font sizes, then
 * the text styles and panels that use them, then buttons, which name both, and icons. Any failed
 * check throws, so a caller gets a complete Theme or none. After that the style tables are only
 * read, while the texture getters fill mutable caches keyed by style name.
 */
#include "game/ui/Theme.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/Textures.h"
#include "game/ui/Icons.h"
#include "game/ui/UiJson.h"

namespace game {

namespace {

// Returns -1 for a character that is no hex digit, which ParseHexColour takes as the sign to
// reject the whole string.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A colour field: a name from the theme's colours or a literal.
glm::vec4 ReadColour(UiJson& o, const std::string& key, const Theme& theme, glm::vec4 fallback) {
  // An absent field keeps the caller's fallback; a field that is present but matches nothing is an
  // error, never the fallback.
  auto s = o.String(key);
  if (!s) return fallback;
  auto c = theme.Colour(*s);
  if (!c) o.Fail(key, "unknown colour \"" + *s + "\" (a name from \"colours\" or #rrggbb[aa])");
  // Fail does not return, so the optional holds a value here.
  return *c;
}

}  // namespace

std::optional<glm::vec4> ParseHexColour(const std::string& s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  // Alpha starts at 1 and keeps that value when the string has only six digits.
  glm::vec4 c{1.f};
  // Each pass takes one pair of digits after the '#', and i / 2 is the channel. "#ff8000" gives
  // 255, 128 and 0, so 1, about 0.502 and 0; at i = 6 the test 7 < 7 ends the loop. With nine
  // characters that pass runs too and reads alpha from positions 7 and 8.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return c;
}

// Both an unreadable file and bad JSON come out as UiDataError, so callers have one type to catch.
// Messages carry the label, not the path.
Theme Theme::LoadFile(const std::filesystem::path& path, const std::string& label) {
  std::ifstream in(path);
  if (!in) throw UiDataError(label, "", "", "", "cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double (1e999) is refused here too.
    throw UiDataError(label, "", "", "", std::string("not valid JSON: ") + e.what());
  }
  return Parse(j, label);
}

Theme Theme::Parse(const nlohmann::json& j, const std::string& label) {
  Theme t;
  t.label_ = label;
  UiJson top(j, label, "theme", "");
  // Must come before the text, panel and icon sections, because ReadColour looks names up in the
  // table filled here. An entry has to be a literal: it goes straight to ParseHexColour, so one
  // colour cannot refer to another.
  if (auto colours = top.Object("colours")) {
    for (const auto& [name, value] : j.at("colours").items()) {
      auto s = colours->String(name);
      auto c = s ? ParseHexColour(*s) : std::nullopt;
      if (!c) colours->Fail(name, "expected #rrggbb or #rrggbbaa");
      t.colours_[name] = *c;
    }
  }
  if (auto sizes = top.Object("fontSizes")) {
    for (const auto& [name, value] : j.at("fontSizes").items()) {
      auto n = sizes->Int(name);
      // The limits match those for a literal size in a text style below, so a named size cannot
      // get round them.
      if (!n || *n < 4 || *n > 200) sizes->Fail(name, "expected a size from 4 to 200");
      t.fontSizes_[name] = *n;
    }
  }
  // This call checks that the section is an object and marks it as read for the final Finish. The
  // entries get readers of their own, whose element name, such as "text.title", appears in errors.
  if (top.Object("text")) {
    for (const auto& [name, value] : j.at("text").items()) {
      UiJson o(value, label, "theme", "text." + name);
      TextStyle st;
      if (o.Has("size")) {
        const auto& raw = o.Raw("size");
        if (raw.is_string()) {
          auto it = t.fontSizes_.find(raw.get<std::string>());
          if (it == t.fontSizes_.end()) o.Fail("size", "unknown font size \"" + raw.get<std::string>() + "\"");
          st.size = it->second;
        } else if (raw.is_number_integer() && raw.get<int>() >= 4 && raw.get<int>() <= 200) {
          st.size = raw.get<int>();
        } else {
          o.Fail("size", "expected a font size name or a whole number from 4 to 200");
        }
      }
      st.colour = ReadColour(o, "colour", t, st.colour);
      st.bold = o.Bool("bold").value_or(false);
      // The nested reader tracks its own fields, so it needs its own Finish; the one on the outer
      // object only sees that "shadow" was read.
      if (auto shadow = o.Object("shadow")) {
        st.effect = engine::TextEffect::Shadow;
        st.effectColour = ReadColour(*shadow, "colour", t, st.effectColour);
        st.effectDistance = shadow->Vec2("distance").value_or(st.effectDistance);
        shadow->Finish();
      }
      if (auto outline = o.Object("outline")) {
        // A style has room for one effect, and the shadow block has already set it by now, so an
        // outline as well would overwrite its colour and distance.
        if (st.effect != engine::TextEffect::None) o.Fail("outline", "a text style has a shadow or an outline, not both");
        st.effect = engine::TextEffect::Outline;
        st.effectColour = ReadColour(*outline, "colour", t, st.effectColour);
        const float w = outline->Number("width").value_or(1.5f);
        if (w <= 0.f || w > 8.f) outline->Fail("width", "expected a width above 0 and up to 8");
        // An outline has one width for both axes: a width of 2 gives a distance of (2, 2).
        st.effectDistance = glm::vec2(w);
        outline->Finish();
      }
      o.Finish();
      t.texts_[name] = st;
    }
  }
  if (top.Object("panels")) {
    for (const auto& [name, value] : j.at("panels").items()) {
      UiJson o(value, label, "theme", "panels." + name);
      PanelStyle p;
      p.fill = ReadColour(o, "fill", t, p.fill);
      p.border = ReadColour(o, "border", t, p.border);
      p.lipColour = ReadColour(o, "lipColour", t, p.lipColour);
      p.borderWidth = o.Int("borderWidth").value_or(0);
      p.radius = o.Int("radius").value_or(0);
      p.lip = o.Int("lip").value_or(0);
      // Checked after all three are read; an absent value counts as 0 and passes. With all three
      // at 0 the panel is plain and gets no texture.
      if (p.radius < 0 || p.radius > 64) o.Fail("radius", "expected 0 to 64 pixels");
      if (p.borderWidth < 0 || p.borderWidth > 16) o.Fail("borderWidth", "expected 0 to 16 pixels");
      if (p.lip < 0 || p.lip > 16) o.Fail("lip", "expected 0 to 16 pixels");
      o.Finish();
      t.panels_[name] = p;
    }
  }
  if (top.Object("buttons")) {
    for (const auto& [name, value] : j.at("buttons").items()) {
      UiJson o(value, label, "theme", "buttons." + name);
      ButtonStyle b;
      // Looks the name up among the panels already loaded, so this section must follow "panels".
      // An optional state that is left out gives an empty name, but one that is written must
      // exist.
      auto panel = [&](const char* key, bool required) {
        auto s = required ? std::optional<std::string>(o.RequiredString(key)) : o.String(key);
        if (s && !t.panels_.count(*s)) o.Fail(key, "unknown panel style \"" + *s + "\"");
        return s.value_or("");
      };
      b.normal = panel("normal", true);
      b.pressed = panel("pressed", false);
      b.focused = panel("focused", false);
      b.disabled = panel("disabled", false);
      b.text = o.RequiredString("text");
      if (!t.texts_.count(b.text)) o.Fail("text", "unknown text style \"" + b.text + "\"");
      o.Finish();
      t.buttons_[name] = b;
    }
  }
  if (top.Object("icons")) {
    for (const auto& [name, value] : j.at("icons").items()) {
      UiJson o(value, label, "theme", "icons." + name);
      IconStyle ic;
      ic.shape = o.RequiredString("shape");
      // Refused here, so that the texture getters only ever pass Icons::Make a shape it was asked
      // about at load.
      if (!Icons::Has(ic.shape)) o.Fail("shape", "unknown shape \"" + ic.shape + "\"");
      ic.colour = ReadColour(o, "colour", t, ic.colour);
      ic.tile = ReadColour(o, "tile", t, ic.tile);
      o.Finish();
      t.icons_[name] = ic;
    }
  }
  // A section with a misspelt name fails here; one that is left out merely leaves its table empty.
  top.Finish();
  return t;
}

// All tables stay empty, so every style lookup by name gives nullptr, while Colour still resolves
// hex literals.
Theme Theme::Fallback() {
  Theme t;
  t.label_ = "built-in theme";
  return t;
}

std::optional<glm::vec4> Theme::Colour(const std::string& nameOrHex) const {
  // Names are tried first, so an entry that is itself spelt like a hex literal wins over the
  // literal.
  if (auto it = colours_.find(nameOrHex); it != colours_.end()) return it->second;
  return ParseHexColour(nameOrHex);
}

// Like the three lookups after it, returns a pointer into this theme's own map, or nullptr for an
// unknown name. The pointer is good only while the theme lives.
const TextStyle* Theme::Text(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : &it->second;
}
const PanelStyle* Theme::Panel(const std::string& name) const {
  auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : &it->second;
}
const ButtonStyle* Theme::Button(const std::string& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}
const IconStyle* Theme::Icon(const std::string& name) const {
  auto it = icons_.find(name);
  return it == icons_.end() ? nullptr : &it->second;
}

std::shared_ptr<engine::Texture> Theme::PanelTexture(const std::string& name) const {
  const PanelStyle* p = Panel(name);
  if (!p || p->Plain()) return nullptr;
  // A reference into the cache, so filling the slot stores the texture. The test above comes first
  // to keep unknown and plain names from leaving empty entries.
  auto& slot = panelTextures_[name];
  if (!slot) {
    engine::Textures::RoundedRectStyle st;
    st.radius = p->radius;
    st.borderWidth = p->borderWidth;
    st.fill = p->fill;
    st.border = p->border;
    st.lip = p->lip;
    st.lipColour = p->lipColour;
    slot = engine::Textures::RoundedRect(st);
    slot->setName("Panel " + name);
  }
  return slot;
}

float Theme::PanelBorder(const std::string& name) const {
  auto tex = PanelTexture(name);
  // Half the width less two pixels, which leaves a middle of two pixels between the slices: a
  // texture 34 wide gives a border of 16. Without a texture the border is 0. The first call for a
  // panel also makes its texture.
  return tex ? static_cast<float>(tex->width() - 2) * 0.5f : 0.f;
}

std::shared_ptr<engine::Texture> Theme::IconTexture(const std::string& name) const {
  const IconStyle* ic = Icon(name);
  if (!ic) return nullptr;
  auto& slot = iconTextures_[name];
  if (!slot) slot = Icons::Make(ic->shape, ic->colour, ic->tile, 128);
  return slot;
}

std::shared_ptr<engine::Texture> Theme::IconPattern(const std::string& name) const {
  const IconStyle* ic = Icon(name);
  if (!ic) return nullptr;
  // Kept apart from iconTextures_ because the wrap mode belongs to the texture: sharing one would
  // make the plain icon repeat as well.
  auto& slot = iconPatterns_[name];
  if (!slot) {
    slot = Icons::Make(ic->shape, ic->colour, ic->tile, 128);
    slot->setWrapMode(engine::TextureWrapMode::Repeat);
  }
  return slot;
}

}  // namespace game
