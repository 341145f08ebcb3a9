/*
 * Turns a page description into live UI objects and returns the UiPage on its root. Builder::Run
 * makes the canvas and root, then walks the element tree depth first, collecting named objects,
 * action names and toggles that still lack their graphic. What refers to objects by name, such as
 * toggle graphics and tweens, is resolved after that walk, when the objects exist. The page
 * receives the finished index near the end, and listeners reach it later by action name when an
 * event fires.
 */
#include "game/ui/PageBuilder.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/PageTween.h"
#include "game/scenery/Parallax.h"
#include "game/ui/PageLoader.h"
#include "game/ui/PortraitLayout.h"
#include "game/ui/UiDataError.h"
#include "game/ui/UiPage.h"

namespace game {

namespace {

using engine::GameObject;

// State of a single build. The world, description and theme are held by reference, so they must
// stay alive until Run returns; listeners copy what they need and do not refer back to the
// builder.
class Builder {
 public:
  Builder(engine::World& world, const PageDesc& desc, const Theme& theme) : w_(world), desc_(desc), theme_(theme) {}

  UiPage* Run() {
    GameObject* canvas = w_.CreateGameObject(desc_.page + "Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->sortingOrder = desc_.order;

    GameObject* root = Node(desc_.page, *canvas);
    root->GetComponent<engine::RectTransform>()->Stretch();
    // Must be set before the elements are built, because the connecting code below wraps it in a
    // Ref.
    page_ = root->AddComponent<UiPage>();
    // The root is registered under the page name, so a tween can target the whole page.
    elements_[desc_.page] = root;

    GameObject* shade = nullptr;
    if (!desc_.shade.empty()) {
      // Made before the elements, so it is the root's first child.
      shade = Node(desc_.page + "Shade", *root);
      shade->GetComponent<engine::RectTransform>()->Stretch();
      shade->AddComponent<engine::Image>()->setColor(*theme_.Colour(desc_.shade));
      elements_[shade->name()] = shade;
    }
    for (const auto& e : desc_.elements) Element(e, *root);
    // A toggle's graphic may be its own child, and Element creates children after the toggle
    // itself, so the link has to wait until here.
    for (auto& [toggle, graphic] : toggleGraphics_) {
      if (auto* g = elements_[graphic]->GetComponent<engine::Graphic>()) {
        toggle->setGraphic(g);
      } else {
        engine::Log::Error("UI: " + desc_.file + ": page \"" + desc_.page + "\", element \"" + graphic +
                           "\" is a toggle's graphic but draws nothing");
      }
    }

    if (desc_.cancel.set()) {
      auto* dialog = root->AddComponent<engine::Dialog>();
      Connect(dialog->onCancel, desc_.cancel, desc_.page);
    }
    // A shade alone also gets a PageTween, whose list then stays empty.
    if (!desc_.tween.empty() || shade) {
      auto* tween = root->AddComponent<PageTween>();
      float longest = 0.f;
      for (const auto& t : desc_.tween) {
        TweenComponentDetail d;
        d.tweenObj = elements_[t.target];
        d.tweenType = t.type;
        d.tweenDirection = t.direction;
        d.time = t.time;
        d.inDelay = t.inDelay;
        d.outDelay = t.outDelay;
        d.enableOnTween = t.enableOnTween;
        if (t.distance) {
          d.useCustomDirection = true;
          d.customDirection = *t.distance;
        }
        // Finds when the last target has left: a scaleTo counts its out delay, other types their
        // time alone. A move of 0.5 and a scaleTo with delay 0.3 and time 0.4 give 0.7, which
        // becomes the shade's out delay.
        longest = std::max(longest, t.type == TweenType::scaleTo ? t.outDelay + t.time : t.time);
        tween->tweeContents.push_back(d);
      }
      if (shade && !desc_.tween.empty()) {
        // The shade comes with the page at once and goes when the rest has left: it is the
        // page's, so a hidden page leaves nothing over the screen.
        TweenComponentDetail d;
        d.tweenObj = shade;
        d.tweenType = TweenType::scaleTo;
        d.outDelay = longest;
        tween->tweeContents.insert(tween->tweeContents.begin(), d);
      }
      // Puts the targets straight into their hidden state: moved ones at the position GetDirection
      // gives, the others at scale 0, the shade among them.
      if (desc_.startHidden) {
        for (const auto& d : tween->tweeContents) {
          GameObject* o = d.tweenObj.get();
          if (!o) continue;
          if (d.tweenType == TweenType::moveTo) {
            o->transform()->setLocalPosition(d.GetDirection());
          } else {
            o->transform()->setLocalScale(glm::vec3(0.f));
          }
        }
      }
    }

    // The builder's raw pointers serve during the build; the page lives on, so it gets Refs
    // instead.
    std::map<std::string, engine::Ref<GameObject>> index;
    for (auto& [name, o] : elements_) index[name] = o;
    // Has to follow the last connection, or the action list would be incomplete. An action used by
    // several elements appears in it once per use.
    page_->Index(desc_.file, std::move(index), actions_);
    if (!desc_.active) root->SetActive(false);
    return page_;
  }

 private:
  GameObject* Node(const std::string& name, GameObject& parent) {
    GameObject* o = w_.CreateGameObject(name, parent.transform());
    o->AddComponent<engine::RectTransform>();
    return o;
  }

  // Adds a listener that packs an event into a UiEvent and passes it to the page by action name.
  // The element name and the action's argument are filled in first, then fill adds what the event
  // itself carries, such as a toggle's state. An unset action adds no listener and no name to the
  // list.
  template <class... Args, class F>
  void ConnectWith(engine::UIEvent<Args...>& event, const ActionRef& a, const std::string& element, F fill) {
    if (!a.set()) return;
    actions_.push_back(a.name);
    // A Ref rather than the bare pointer, so an event arriving after the page is gone does
    // nothing.
    engine::Ref<UiPage> page(page_);
    event.AddListener([page, a, element, fill](Args... args) {
      UiPage* p = page.get();
      if (!p) return;
      UiEvent e;
      e.element = element;
      e.arg = a.arg;
      fill(e, args...);
      p->Invoke(a.name, e);
    });
  }
  void Connect(engine::UIEvent<>& event, const ActionRef& a, const std::string& element) {
    ConnectWith(event, a, element, [](UiEvent&) {});
  }


  // A style with a texture is drawn sliced and its fill colour is not applied; without a texture
  // the plain fill is used. A style the theme lacks leaves the image at its defaults.
  engine::Image* Panel(GameObject& o, const std::string& style) {
    auto* image = o.AddComponent<engine::Image>();
    const PanelStyle* p = theme_.Panel(style);
    if (auto tex = theme_.PanelTexture(style)) {
      image->sprite = tex;
      image->type = engine::ImageType::Sliced;
      image->spriteBorder = glm::vec4(theme_.PanelBorder(style));
    } else if (p) {
      image->setColor(p->fill);
    }
    return image;
  }

  // An unknown style leaves the text as it is. Element calls this before applying its own colour,
  // so that colour wins over the style's.
  void Style(engine::Text* t, const std::string& style) {
    const TextStyle* s = theme_.Text(style);
    if (!s) return;
    t->setFontSize(s->size);
    t->setColor(s->colour);
    t->setBold(s->bold);
    t->effect = s->effect;
    t->effectColor = s->effectColour;
    t->effectDistance = s->effectDistance;
  }

  engine::Text* Label(GameObject& parent, const std::string& caption, const std::string& style) {
    GameObject* o = Node(parent.name() + "Label", parent);
    o->GetComponent<engine::RectTransform>()->Stretch();
    // Registered like a described element: the label of "Play" is found as "PlayLabel".
    elements_[o->name()] = o;
    auto* t = o->AddComponent<engine::Text>();
    Style(t, style);
    t->setText(caption);
    t->setAlignment(engine::TextAnchor::MiddleCenter);
    // Otherwise the label, stretched over its control, could take the pointer in the control's
    // place.
    t->raycastTarget = false;
    return t;
  }

  // Panels per state of a button style on a control's image.
  void States(engine::Selectable* s, const std::string& style) {
    const ButtonStyle* b = theme_.Button(style);
    if (!b) return;
    // Set for every known style; the other states change just when the style names a panel for
    // them and otherwise keep the control's own sprite and tint.
    s->spriteState.normal = theme_.PanelTexture(b->normal);
    if (!b->pressed.empty()) s->spriteState.pressed = theme_.PanelTexture(b->pressed);
    if (!b->focused.empty()) s->spriteState.highlighted = theme_.PanelTexture(b->focused);
    if (!b->disabled.empty()) s->spriteState.disabled = theme_.PanelTexture(b->disabled);
    // A state drawn by a panel of its own needs no tint on top.
    if (!b->pressed.empty()) s->colors.pressed = glm::vec4(1.f);
    if (!b->focused.empty()) s->colors.highlighted = glm::vec4(1.f);
    if (!b->disabled.empty()) s->colors.disabled = glm::vec4(1.f);
  }

  // Builds one element, then its children. The local graphic carries the component that draws the
  // element from step to step: a text takes over from an image, a button's panel from both, and a
  // toggle adds a panel of its own just when nothing draws yet.
  void Element(const ElementDesc& e, GameObject& parent) {
    GameObject* o = Node(e.name, parent);
    elements_[e.name] = o;
    PortraitLayout::Apply(*o->GetComponent<engine::RectTransform>(), e.rect);
    // The rectangle applied above is the landscape one; the component keeps both so the layout can
    // change later.
    if (e.portrait) {
      auto* layout = o->AddComponent<PortraitLayout>();
      layout->landscape = e.rect;
      layout->portrait = *e.portrait;
    }

    engine::Graphic* graphic = nullptr;
    if (e.image) {
      engine::Image* image = nullptr;
      if (!e.image->panel.empty()) {
        image = Panel(*o, e.image->panel);
      } else {
        image = o->AddComponent<engine::Image>();
        if (!e.image->icon.empty()) image->sprite = theme_.IconTexture(e.image->icon);
        // A scrolling icon takes this path even with a single tile. Tiles of 4 by 2 give a uv
        // rectangle of that size, so the icon repeats four times across and twice down.
        if (e.image->tiles != glm::vec2(1.f) || e.image->scroll != 0.f) {
          // A pattern: its own repeating copy of the icon, so the shared one keeps its edges.
          image->sprite = theme_.IconPattern(e.image->icon);
          image->uvRect = {0.f, 0.f, e.image->tiles.x, e.image->tiles.y};
        }
        if (e.image->scroll != 0.f) {
          auto* parallax = o->AddComponent<Parallax>();
          parallax->speed = e.image->scroll;
        }
      }
      // Comes after the panel is set up, so an element's own colour replaces a plain panel's fill.
      if (e.image->colour) image->setColor(*e.image->colour);
      graphic = image;
    }
    if (e.text) {
      auto* t = o->AddComponent<engine::Text>();
      Style(t, e.text->style);
      t->setText(e.text->value);
      t->setAlignment(e.text->align);
      if (e.text->colour) t->setColor(*e.text->colour);
      t->horizontalOverflow = e.text->wrap ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
      graphic = t;
    }

    if (e.button) {
      const ButtonStyle* style = theme_.Button(e.button->style);
      graphic = Panel(*o, style->normal);
      auto* b = o->AddComponent<engine::Button>();
      States(b, e.button->style);
      b->setInteractable(e.button->interactable);
      Connect(b->onClick, e.button->onClick, e.name);
      if (!e.button->caption.empty()) Label(*o, e.button->caption, style->text);
    }
    if (e.toggle) {
      const ButtonStyle* style = e.toggle->style.empty() ? nullptr : theme_.Button(e.toggle->style);
      if (style && !graphic) graphic = Panel(*o, style->normal);
      auto* t = o->AddComponent<engine::Toggle>();
      if (style) States(t, e.toggle->style);
      if (graphic) t->setTargetGraphic(graphic);
      // Set without notifying and before the listener is connected, so building a page runs no
      // action.
      t->SetIsOnWithoutNotify(e.toggle->on);
      ConnectWith(t->onValueChanged, e.toggle->onValueChanged, e.name, [](UiEvent& ev, bool on) { ev.on = on; });
      if (!e.toggle->caption.empty()) Label(*o, e.toggle->caption, style ? style->text : std::string());
      if (!e.toggle->graphic.empty()) toggleGraphics_.emplace_back(t, e.toggle->graphic);
    }
    // Waits until the graphic is final, since the steps above may have replaced it.
    if (graphic) graphic->raycastTarget = e.raycast;

    if (e.slider) Slider(*o, e);

    if (!e.events.empty()) {
      auto* trigger = o->AddComponent<engine::EventTrigger>();
      for (const auto& entry : e.events) {
        const auto& action = entry.second;
        actions_.push_back(action.name);
        engine::Ref<UiPage> page(page_);
        const std::string element = e.name;
        trigger->AddListener(entry.first, [page, action, element](engine::PointerEventData& pe) {
          UiPage* p = page.get();
          if (!p) return;
          UiEvent ev;
          ev.element = element;
          ev.arg = action.arg;
          // Points at the dispatcher's event data, not a copy, so a handler must not keep it after
          // the call.
          ev.pointer = &pe;
          p->Invoke(action.name, ev);
        });
      }
    }

    for (const auto& child : e.children) Element(child, *o);
    // An inactive element is still built with its children and indexed, so the page can find it
    // and show it later.
    if (!e.active) o->SetActive(false);
  }

  // Builds the fill and, when a handle style is given, a handle, each inside an area of its own.
  // The fill and handle are registered by name, the areas are not.
  void Slider(GameObject& o, const ElementDesc& e) {
    const SliderDesc& s = *e.slider;
    auto* slider = o.AddComponent<engine::Slider>();
    slider->direction = s.direction;
    // The fill and the handle stretch over the track, so the bar never outgrows it.
    GameObject* fillArea = Node(e.name + "FillArea", o);
    fillArea->GetComponent<engine::RectTransform>()->Stretch();
    GameObject* fill = Node(e.name + "Fill", *fillArea);
    fill->GetComponent<engine::RectTransform>()->Stretch();
    Panel(*fill, s.fill)->raycastTarget = false;
    elements_[fill->name()] = fill;
    slider->setFillRect(fill->GetComponent<engine::RectTransform>());
    if (!s.handle.empty()) {
      // The area is inset by half the handle's width at both ends and the handle grows back by as
      // much, so it stays within the track. A 40 by 60 handle on a 300 by 20 track gives hw 20 and
      // extra 20: an area 260 wide and a handle 20 + 2 * 20 = 60 high.
      const float hw = s.handleSize.x * 0.5f;
      // A stretched track has no fixed height to compare with, so the handle then keeps the
      // track's height.
      const float extra = e.rect.stretch ? 0.f : (s.handleSize.y - e.rect.size.y) * 0.5f;
      GameObject* area = Node(e.name + "HandleArea", o);
      area->GetComponent<engine::RectTransform>()->Stretch({hw, 0.f, hw, 0.f});
      GameObject* handle = Node(e.name + "Handle", *area);
      handle->GetComponent<engine::RectTransform>()->Stretch({-hw, -extra, -hw, -extra});
      Panel(*handle, s.handle);
      elements_[handle->name()] = handle;
      slider->setHandleRect(handle->GetComponent<engine::RectTransform>());
    }
    // Range and rounding come before the value, so the value meets its final limits.
    slider->setMinValue(s.min);
    slider->setMaxValue(s.max);
    slider->setWholeNumbers(s.whole);
    slider->SetValueWithoutNotify(s.value);
    slider->setInteractable(s.interactable);
    if (!s.interactable) slider->colors.disabled = glm::vec4(1.f);  // a progress bar, not a greyed-out control
    // Connected last, so none of the settings above can trigger the action.
    ConnectWith(slider->onValueChanged, s.onValueChanged, e.name, [](UiEvent& ev, float v) { ev.value = v; });
  }

  engine::World& w_;
  const PageDesc& desc_;
  const Theme& theme_;
  UiPage* page_ = nullptr;
  // Objects by name; when a name occurs twice, the later object replaces the earlier one.
  std::map<std::string, GameObject*> elements_;
  std::vector<std::pair<engine::Toggle*, std::string>> toggleGraphics_;
  std::vector<std::string> actions_;
};

}  // namespace

// Bad theme data is logged and replaced by the fallback theme, so the caller gets a theme to build
// with; exceptions of other types pass through.
Theme PageBuilder::LoadTheme(const std::filesystem::path& dataDir) {
  try {
    return Theme::LoadFile(dataDir / "ui" / "theme.json", "ui/theme.json");
  } catch (const UiDataError& e) {
    engine::Log::Error(std::string("UI theme: ") + e.what() + "; pages are drawn plain");
    return Theme::Fallback();
  }
}

// Reading and building share one try block, so a UiDataError from either is logged and returns
// nullptr, which callers have to check.
UiPage* PageBuilder::Load(engine::World& world, const std::filesystem::path& dataDir, const std::string& file,
                          const Theme& theme) {
  try {
    PageDesc desc = PageLoader::LoadFile(dataDir / "ui" / file, "ui/" + file, theme);
    return Build(world, desc, theme);
  } catch (const UiDataError& e) {
    engine::Log::Error(std::string("UI page refused: ") + e.what());
    return nullptr;
  }
}

// Catches nothing itself: whoever calls it directly receives the exceptions that Load would have
// handled.
UiPage* PageBuilder::Build(engine::World& world, const PageDesc& desc, const Theme& theme) {
  return Builder(world, desc, theme).Run();
}

}  // namespace game
