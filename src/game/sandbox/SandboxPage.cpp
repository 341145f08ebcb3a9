#include "game/sandbox/SandboxPage.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::World;

constexpr glm::vec4 kPanel{0.05f, 0.08f, 0.15f, 0.85f};
constexpr glm::vec4 kAccent{1.f, 0.56f, 0.1f, 1.f};
constexpr glm::vec4 kWhite{1.f};
constexpr glm::vec4 kRow{1.f, 1.f, 1.f, 0.08f};
// The page sits at the right of a 1280 x 720 layout; every slot is placed from its centre.
constexpr float kPageX = -220.f;
// Half the layout's width carries every element clear of the screen and keeps the slide in
// view for longer than the default distance would.
constexpr float kSlide = 640.f;
constexpr float kTime = 0.8f;

GameObject* Node(World& w, const std::string& name, GameObject* parent) {
  GameObject* o = w.CreateGameObject(name, parent->transform());
  o->AddComponent<RectTransform>();
  return o;
}

RectTransform* RT(GameObject* o) { return o->GetComponent<RectTransform>(); }

engine::Image* AddImage(GameObject* o, glm::vec4 colour) {
  auto* img = o->AddComponent<engine::Image>();
  img->setColor(colour);
  return img;
}

engine::Text* AddText(GameObject* o, const std::string& text, int size, engine::TextAnchor align, bool bold = false) {
  auto* t = o->AddComponent<engine::Text>();
  t->setText(text);
  t->setFontSize(size);
  t->setAlignment(align);
  t->setBold(bold);
  t->raycastTarget = false;  // labels never take a press from their control
  t->setColor(kWhite);
  return t;
}

// A blue parking sign with a white "P", drawn in pixels so the image shows a real sprite.
std::shared_ptr<engine::Texture> ParkingSign() {
  constexpr int n = 64;
  auto tex = std::make_shared<engine::Texture>(n, n, engine::Texture::Pixel(255));
  const engine::Texture::Pixel blue(20, 70, 170, 255);
  const engine::Texture::Pixel white(255, 255, 255, 255);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const bool border = x < 4 || y < 4 || x >= n - 4 || y >= n - 4;
      tex->SetPixel(x, y, border ? white : blue);
    }
  }
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) tex->SetPixel(x, y, white);
    }
  };
  // Row 0 is the bottom: the stem runs the full height, the bowl closes at the top half.
  fill(20, 12, 28, 52);
  fill(28, 44, 42, 52);
  fill(28, 28, 42, 36);
  fill(40, 30, 46, 50);
  tex->setName("ParkingSign");
  return tex;
}

// A slot fixes where an element rests; the element itself moves or scales inside it.
GameObject* Element(World& w, GameObject* page, const std::string& name, glm::vec2 centre, glm::vec2 size) {
  GameObject* slot = Node(w, name + "Slot", page);
  RT(slot)->Place({1.f, 0.5f}, size, centre);
  GameObject* e = Node(w, name, slot);
  RT(e)->Place({0.5f, 0.5f}, size);
  return e;
}

void AddRecord(PageTween& page, GameObject* element, TweenType type, float time, float inDelay, float outDelay = 0.f,
               bool enableOnTween = false) {
  TweenComponentDetail d;
  d.tweenObj = element;
  d.tweenType = type;
  d.tweenDirection = TweenDirection::right;
  d.time = time;
  d.inDelay = inDelay;
  d.outDelay = outDelay;
  d.enableOnTween = enableOnTween;
  d.useCustomDirection = true;
  d.customDirection = kSlide;
  // Scenes place hidden elements where the hide tween would leave them.
  if (type == TweenType::moveTo) {
    element->transform()->setLocalPosition(d.GetDirection());
  } else {
    element->transform()->setLocalScale(glm::vec3(0.f));
  }
  page.tweeContents.push_back(d);
}

engine::Button* MakeButton(World& w, GameObject* o, const std::string& label, int fontSize) {
  AddImage(o, kAccent);
  auto* b = o->AddComponent<engine::Button>();
  GameObject* text = Node(w, o->name() + "Label", o);
  RT(text)->Stretch();
  AddText(text, label, fontSize, engine::TextAnchor::MiddleCenter, true);
  return b;
}

engine::Toggle* MakeToggle(World& w, GameObject* o, const std::string& label, bool on) {
  AddImage(o, kRow);
  auto* toggle = o->AddComponent<engine::Toggle>();
  GameObject* box = Node(w, o->name() + "Box", o);
  RT(box)->Place({0.f, 0.5f}, {32.f, 32.f}, {24.f, 0.f});
  AddImage(box, glm::vec4(0.9f, 0.92f, 0.95f, 1.f))->raycastTarget = false;
  GameObject* check = Node(w, o->name() + "Check", box);
  RT(check)->Stretch({6.f, 6.f, 6.f, 6.f});
  auto* mark = AddImage(check, kAccent);
  mark->raycastTarget = false;
  GameObject* text = Node(w, o->name() + "Label", o);
  RT(text)->Place({0.f, 0.5f}, {240.f, 40.f}, {52.f, 0.f}, {0.f, 0.5f});
  AddText(text, label, 22, engine::TextAnchor::MiddleLeft);
  toggle->SetIsOnWithoutNotify(on);
  toggle->setGraphic(mark);
  return toggle;
}

engine::Slider* MakeSlider(World& w, GameObject* o, SandboxPage& parts) {
  AddImage(o, glm::vec4(0.25f, 0.27f, 0.32f, 1.f));
  auto* slider = o->AddComponent<engine::Slider>();
  GameObject* fillArea = Node(w, "SandboxSliderFillArea", o);
  RT(fillArea)->Stretch();
  GameObject* fill = Node(w, "SandboxSliderFill", fillArea);
  RT(fill)->Stretch();
  AddImage(fill, kAccent)->raycastTarget = false;
  GameObject* handleArea = Node(w, "SandboxSliderHandleArea", o);
  RT(handleArea)->Stretch({12.f, 0.f, 12.f, 0.f});
  GameObject* handle = Node(w, "SandboxSliderHandle", handleArea);
  RT(handle)->Stretch({-12.f, -8.f, -12.f, -8.f});  // 24 wide, a little taller than the bar
  AddImage(handle, kWhite);
  GameObject* label = Node(w, "SandboxSliderLabel", o);
  RT(label)->Place({0.5f, 1.f}, {300.f, 30.f}, {0.f, 24.f});
  parts.sliderLabel = AddText(label, "", 22, engine::TextAnchor::MiddleCenter);
  slider->setWholeNumbers(true);
  slider->setMinValue(0.f);
  slider->setMaxValue(100.f);
  slider->setFillRect(RT(fill));
  slider->setHandleRect(RT(handle));
  return slider;
}

}  // namespace

SandboxPage SandboxPage::Build(World& w) {
  SandboxPage parts;
  GameObject* canvasObject = w.CreateGameObject("SandboxCanvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<engine::Canvas>();

  GameObject* pageObject = Node(w, "SandboxPage", canvasObject);
  RT(pageObject)->Stretch();
  auto* page = pageObject->AddComponent<PageTween>();
  parts.page = page;

  GameObject* panel = Element(w, pageObject, "SandboxPanel", {kPageX, 0.f}, {400.f, 620.f});
  AddImage(panel, kPanel);
  AddRecord(*page, panel, TweenType::moveTo, kTime, 0.f);

  GameObject* title = Element(w, pageObject, "SandboxTitle", {kPageX, 265.f}, {360.f, 50.f});
  AddText(title, "Baymark sandbox", 30, engine::TextAnchor::MiddleCenter, true);
  AddRecord(*page, title, TweenType::scaleTo, kTime * 0.6f, 0.25f);

  GameObject* image = Element(w, pageObject, "SandboxImage", {kPageX, 165.f}, {110.f, 110.f});
  AddImage(image, kWhite)->sprite = ParkingSign();
  image->SetActive(false);
  AddRecord(*page, image, TweenType::scaleTo, kTime * 0.6f, 0.35f, 0.1f, true);
  parts.image = image;

  GameObject* text = Element(w, pageObject, "SandboxText", {kPageX, 80.f}, {360.f, 40.f});
  parts.text = AddText(text, "", 24, engine::TextAnchor::MiddleCenter);
  AddRecord(*page, text, TweenType::moveTo, kTime, 0.1f);

  GameObject* button = Element(w, pageObject, "SandboxButton", {kPageX, 20.f}, {220.f, 56.f});
  parts.button = MakeButton(w, button, "Click me", 24);
  AddRecord(*page, button, TweenType::moveTo, kTime, 0.15f);

  GameObject* sound = Element(w, pageObject, "SandboxToggle", {kPageX, -55.f}, {300.f, 44.f});
  parts.soundToggle = MakeToggle(w, sound, "Sound", true);
  AddRecord(*page, sound, TweenType::moveTo, kTime, 0.2f);

  GameObject* night = Element(w, pageObject, "NightToggle", {kPageX, -110.f}, {300.f, 44.f});
  parts.nightToggle = MakeToggle(w, night, "Night", false);
  AddRecord(*page, night, TweenType::moveTo, kTime, 0.25f);

  GameObject* slider = Element(w, pageObject, "SandboxSlider", {kPageX, -215.f}, {300.f, 20.f});
  parts.slider = MakeSlider(w, slider, parts);
  AddRecord(*page, slider, TweenType::moveTo, kTime, 0.3f);

  // Outside the page, so the page can always be brought back.
  GameObject* show = Node(w, "ShowButton", canvasObject);
  RT(show)->Place({0.f, 0.f}, {120.f, 48.f}, {84.f, 44.f});
  parts.showButton = MakeButton(w, show, "Show", 22);
  GameObject* hide = Node(w, "HideButton", canvasObject);
  RT(hide)->Place({0.f, 0.f}, {120.f, 48.f}, {216.f, 44.f});
  parts.hideButton = MakeButton(w, hide, "Hide", 22);
  GameObject* hint = Node(w, "SandboxHint", canvasObject);
  RT(hint)->Place({0.f, 1.f}, {800.f, 30.f}, {24.f, -24.f}, {0.f, 1.f});
  parts.hint = AddText(hint, "", 18, engine::TextAnchor::UpperLeft);
  return parts;
}

}  // namespace game
