/*
 * Turns touches, mouse buttons and keys into calls on UI components, and draws the canvases. Each
 * dispatch lays out first, then feeds Down, Move and Up, which share one record per pointer id
 * from press to release; the handlers found at the press stay its targets until the end. Hit
 * testing, Tab order, Escape and drawing use the same parent-first walk, so what is drawn last is
 * also hit first. The scripted calls at the bottom go through the same Down, Move and Up under ids
 * of their own.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// First live, active and enabled component implementing H, from `from` up to the root.
template <class H>
Component* FindHandler(GameObject* from) {
  // Climbing lets a press on a plain child reach its control: a hit on a label inside a button
  // finds nothing on the label, then the button one level up.
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (c->destroyed() || !c->isActiveAndEnabled()) continue;
      if (dynamic_cast<H*>(c.get())) return c.get();
    }
  }
  return nullptr;
}

// Every live component of one object implementing H, active or not: a release must reach
// a pedal even when its page was hidden while the finger was down.
template <class H, class F>
void ForEachOn(GameObject* o, F f) {
  if (!o || o->destroyed()) return;
  // Collects before calling, so a handler may add or remove components without disturbing the loop
  // over them. A Ref that has gone empty by its turn is skipped.
  std::vector<Ref<Component>> found;
  for (auto& c : o->components()) {
    if (!c->destroyed() && dynamic_cast<H*>(c.get())) found.emplace_back(c.get());
  }
  for (auto& r : found) {
    if (auto* c = r.get()) f(*dynamic_cast<H*>(c));
  }
}

// Runs fn on the parent before its children, which gives the drawing order. An inactive object
// stops the walk for its whole subtree, so testing activeSelf is enough further down.
void Visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
  if (!o.activeSelf() || o.destroyed()) return;
  fn(o);
  // Copy: a handler may reparent or create children while we walk.
  auto children = o.transform()->children();
  for (auto* c : children) Visit(*c->gameObject(), fn);
}

// Parents sync before their children. Unlike Visit, this also enters inactive objects.
void SyncAll(Transform* t) {
  if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->Sync();
  for (auto* c : t->children()) SyncAll(c);
}

}  // namespace

UISystem::UISystem(Overlay* overlay) : overlay_(overlay) {}
UISystem::~UISystem() = default;

glm::vec2 UISystem::screenSize() const {
  if (screenOverride_) return *screenOverride_;
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Canvas*> UISystem::RootCanvases(World& world) const {
  // The cached list holds only while the world, its component version and the parent-change count
  // all match; a difference in one of them rebuilds it.
  if (&world != rootsWorld_ || world.componentStateVersion() != rootsStamp_ || Transform::parentChanges() != rootsParents_) {
    roots_.clear();
    for (auto* c : world.EnabledComponents<Canvas>()) {
      Transform* p = c->transform()->parent();
      // Starts at the parent, so a canvas does not find itself. Nested canvases are left out
      // because the walk from their root already reaches them; listing them would visit them
      // twice.
      bool nested = p && p->gameObject()->GetComponentInParent<Canvas>();
      if (!nested) roots_.push_back(c);
    }
    rootsWorld_ = &world;
    rootsStamp_ = world.componentStateVersion();
    rootsParents_ = Transform::parentChanges();
  }
  // Sorting orders are plain fields, so the order is taken each time.
  std::vector<Canvas*> roots = roots_;
  // Stable, so canvases with equal orders keep their listed order: A, B, C with orders 1, 0, 1
  // come out as B, A, C.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

void UISystem::ForEachInDrawOrder(World& world, const std::function<void(GameObject&)>& fn) const {
  for (auto* c : RootCanvases(world)) Visit(*c->gameObject(), fn);
}

void UISystem::Layout(World& world) {
  glm::vec2 screen = screenSize();
  std::vector<Canvas*> roots = RootCanvases(world);
  for (auto* c : roots) c->UpdateLayout(screen);
  // Carrying positions over only matters when some rectangle or parent changed since the
  // last pass (the canvases' own fit above counts as such a change).
  const uint64_t stamp = RectTransform::changes() + Transform::parentChanges();
  if (roots == laidOut_ && stamp == laidOutStamp_) return;
  for (auto* c : roots) SyncAll(c->transform());
  laidOut_ = std::move(roots);
  // This stamp was taken before SyncAll, so a change counted during that pass makes the next
  // Layout run another one.
  laidOutStamp_ = stamp;
}

GameObject* UISystem::Raycast(World& world, glm::vec2 screen) {
  GameObject* top = nullptr;
  // Walks everything instead of stopping at the first match, because each later match replaces the
  // earlier one. With a panel and a button inside it both under the point, the panel is met first
  // and the button wins.
  ForEachInDrawOrder(world, [&](GameObject& o) {
    for (auto* g : o.GetComponents<Graphic>()) {
      if (!g->raycastTarget || !g->enabled()) continue;
      auto* rt = g->rectTransform();
      if (!rt || !rt->ContainsScreenPoint(screen)) continue;
      if (!CanvasGroup::BlocksRaycastsOf(&o)) continue;
      top = &o;  // later in drawing order is on top
    }
  });
  return top;
}

PointerEventData UISystem::MakeData(int id, const Pointer& p, glm::vec2 delta, GameObject* current) const {
  PointerEventData e;
  e.pointerId = id;
  e.position = p.position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.dragging = p.dragging;
  e.pointerPress = p.pressObject.get();
  e.pointerCurrentRaycast = current;
  return e;
}

void UISystem::Down(World& world, int id, glm::vec2 pos) {
  // A press for an id that is still held first cancels the old press, so its handlers get their
  // release but no click.
  if (pointers_.contains(id)) Up(world, id, pointers_[id].position, true);
  GameObject* hit = Raycast(world, pos);
  Pointer p;
  p.position = p.pressPosition = pos;
  p.pressObject = hit;
  Component* down = nullptr;
  if (hit) {
    down = FindHandler<IPointerDownHandler>(hit);
    Component* click = FindHandler<IPointerClickHandler>(hit);
    // A control that handles only clicks still becomes the press target, so it can take focus and
    // hear the release.
    p.down = down ? down : click;
    p.click = click;
    p.drag = FindHandler<IDragHandler>(hit);
  }
  // Stored before any handler runs, so a handler can already find or end this pointer. A press
  // that hit nothing is stored too, with empty targets.
  pointers_[id] = p;
  // Focus moves before OnPointerDown runs. A press that lands on nothing selectable leaves the old
  // focus in place.
  if (auto* target = p.down.get()) {
    if (auto* s = dynamic_cast<Selectable*>(target)) SetFocus(s);
  }
  if (down) {
    PointerEventData e = MakeData(id, p, glm::vec2(0.f), hit);
    // ForEachOn also yields disabled components, hence the extra check: a press goes only to
    // active ones, while a release goes to the others as well.
    ForEachOn<IPointerDownHandler>(down->gameObject(), [&](IPointerDownHandler& h) {
      if (auto* c = dynamic_cast<Component*>(&h); c && c->isActiveAndEnabled()) h.OnPointerDown(e);
    });
  }
}

void UISystem::Move(int id, glm::vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  glm::vec2 delta = pos - p.position;
  // Updated even when no drag follows, so each delta covers one step while the threshold measures
  // the whole way from the press. With a threshold of 10, moves from 0 to 6 to 12 start the drag
  // at 12 with a delta of 6.
  p.position = pos;
  Component* drag = p.drag.get();
  if (!drag || delta == glm::vec2(0.f)) return;
  if (!p.dragging) {
    bool needs = dynamic_cast<IDragHandler*>(drag)->DragNeedsThreshold() && !p.forceDrag;
    if (needs && glm::length(pos - p.pressPosition) < dragThreshold) return;
    p.dragging = true;
    PointerEventData e = MakeData(id, p, delta, p.pressObject.get());
    ForEachOn<IBeginDragHandler>(drag->gameObject(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  auto again = pointers_.find(id);  // a begin-drag handler may have ended this pointer
  if (again == pointers_.end() || !again->second.drag.get()) return;
  PointerEventData e = MakeData(id, again->second, delta, again->second.pressObject.get());
  ForEachOn<IDragHandler>(drag->gameObject(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UISystem::Up(World& world, int id, glm::vec2 pos, bool cancel) {
  // Delivers the last stretch of movement before the release. A cancel skips it and keeps the last
  // known position.
  if (!cancel) Move(id, pos);
  // Looked up only after Move, whose drag handlers may have ended this pointer.
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  pointers_.erase(it);  // before the handlers, so they may press again
  // A cancel leaves current null, which rules out the click below; the release and end-drag calls
  // still go out.
  GameObject* current = cancel ? nullptr : Raycast(world, p.position);
  PointerEventData e = MakeData(id, p, glm::vec2(0.f), current);
  if (auto* down = p.down.get()) {
    ForEachOn<IPointerUpHandler>(down->gameObject(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  }
  if (!cancel && current) {
    Component* clickNow = FindHandler<IPointerClickHandler>(current);
    // Compares handlers rather than hit objects, so pressing a button's label and releasing on its
    // icon still clicks. Having dragged in between does not prevent the click.
    if (clickNow && clickNow == p.click.get()) dynamic_cast<IPointerClickHandler*>(clickNow)->OnPointerClick(e);
  }
  if (p.dragging) {
    if (auto* drag = p.drag.get()) {
      ForEachOn<IEndDragHandler>(drag->gameObject(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
  }
}

void UISystem::DispatchPointer(World& world) {
  // Hit tests read the rectangles, so these must be up to date before the first press is handled.
  Layout(world);
  InputSystem* input = Input::Of(world);
  if (!input) return;
  for (const Touch& t : input->touches()) {
    switch (t.phase) {
      case TouchPhase::Began: Down(world, t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: Move(t.fingerId, t.position); break;
      case TouchPhase::Ended: Up(world, t.fingerId, t.position, false); break;
      case TouchPhase::Canceled: Up(world, t.fingerId, t.position, true); break;
    }
  }
  const int mouse = PointerEventData::kMouse;
  // Press, move and release are tested in this order, so a button that went down and up within one
  // frame still gives a full click.
  if (input->GetMouseButtonDown(0)) Down(world, mouse, input->mousePosition());
  if (input->GetMouseButton(0)) Move(mouse, input->mousePosition());
  if (input->GetMouseButtonUp(0)) Up(world, mouse, input->mousePosition(), false);
  // HandleKeys uses the input system without a null test, so it must stay behind the check above.
  HandleKeys(world);
}

// Drops held pointers without calling Up, so the old elements hear no release.
void UISystem::SceneLoaded(World&) {
  pointers_.clear();
  scriptPointers_.clear();
  SetFocus(nullptr);
}

// focus_ is kept while its control is inactive; the control counts as focused again once it is
// re-enabled, unless focus has moved.
Selectable* UISystem::focused() const {
  Selectable* s = focus_.get();
  return s && s->isActiveAndEnabled() ? s : nullptr;
}

void UISystem::SetFocus(Selectable* s) {
  // Clearing the old flag first matters when s is already focused: its flag goes off and then on
  // again, ending true.
  if (auto* old = focus_.get()) old->focused_ = false;
  focus_ = s;
  if (s) s->focused_ = true;
}

void UISystem::HandleKeys(World& world) {
  InputSystem* input = Input::Of(world);
  if (input->GetKeyDown("tab")) {
    std::vector<Selectable*> order;
    ForEachInDrawOrder(world, [&](GameObject& o) {
      for (auto* s : o.GetComponents<Selectable>()) {
        if (s->IsInteractable()) order.push_back(s);
      }
    });
    if (!order.empty()) {
      bool back = input->GetKey("left shift") || input->GetKey("right shift");
      auto it = std::find(order.begin(), order.end(), focused());
      int n = static_cast<int>(order.size());
      // Wraps at both ends: of 3 controls, forward from index 2 gives 3 % 3 = 0, and back from 0
      // gives (0 + 2) % 3 = 2. With no focused control in the list, Tab starts at the first and
      // Shift+Tab at the last.
      int i = it == order.end() ? (back ? n - 1 : 0)
                                : (static_cast<int>(it - order.begin()) + (back ? n - 1 : 1)) % n;
      SetFocus(order[static_cast<size_t>(i)]);
    }
  }
  if (input->GetKeyDown("return") || input->GetKeyDown("enter")) {
    // Checked again because a control can stop being interactable while it holds the focus.
    if (auto* f = focused(); f && f->IsInteractable()) f->Submit();
  }
  if (input->GetKeyDown("escape")) {
    Dialog* top = nullptr;
    ForEachInDrawOrder(world, [&](GameObject& o) {
      for (auto* d : o.GetComponents<Dialog>()) {
        // The last enabled dialog met is the one drawn on top, and it alone hears this key press.
        if (d->enabled()) top = d;
      }
    });
    if (top) {
      top->onCancel.Invoke();
    } else if (cancel_) {
      cancel_();
    }
  }
}

void UISystem::Render(World& world) {
  if (!overlay_) return;
  // Laid out again, since rectangles may have changed after the pointers were dispatched.
  Layout(world);
  UIDrawContext ctx;
  ctx.overlay = overlay_;
  ctx.screenHeight = screenSize().y;
  ForEachInDrawOrder(world, [&](GameObject& o) {
    // Tints are refreshed before this object's graphics or its children draw, so they show in the
    // same frame.
    for (auto* s : o.GetComponents<Selectable>()) s->RefreshTint();
    float alpha = CanvasGroup::AlphaOf(&o);
    // Leaves the callback for this object only; the walk goes on to its children, which look up
    // their own alpha.
    if (alpha <= 0.f) return;
    for (auto* g : o.GetComponents<Graphic>()) {
      if (!g->enabled()) continue;
      ctx.alpha = alpha;
      g->Draw(ctx);
    }
  });
}

// ---- automation ----

bool UISystem::CheckElement(GameObject* element, std::string* why) const {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!element || element->destroyed()) return fail("no such element");
  if (!element->activeInHierarchy()) return fail("element is inactive");
  // The nearest Selectable at or above the element decides, so a label inside a disabled button is
  // refused too.
  if (auto* s = element->GetComponentInParent<Selectable>(); s && !s->IsInteractable()) {
    return fail("element is not interactable");
  }
  if (!CanvasGroup::BlocksRaycastsOf(element)) return fail("element is not interactable");
  return true;
}

// Returns 0 for "no pointer"; new ids count down from -100, so they stay clear of it. An id is
// returned only if its press is still live, so callers may index pointers_ with it.
int UISystem::ScriptPointerFor(GameObject* element, bool create) {
  auto it = scriptPointers_.find(element->instanceId());
  if (it != scriptPointers_.end()) {
    if (pointers_.contains(it->second)) return it->second;
    scriptPointers_.erase(it);  // its press ended some other way
  }
  if (!create) return 0;
  int id = nextScriptPointer_--;
  scriptPointers_[element->instanceId()] = id;
  return id;
}

namespace {

glm::vec2 CentreOf(GameObject* element) {
  if (auto* rt = element->GetComponent<RectTransform>()) return rt->screenCenter();
  return glm::vec2(element->transform()->position());
}

}  // namespace

namespace {

// The component that takes the pointer action when it lands on `o` (or one of its children).
Component* TakerOf(GameObject* o, UISystem::PointerAim aim) {
  switch (aim) {
    case UISystem::PointerAim::Click: return FindHandler<IPointerClickHandler>(o);
    case UISystem::PointerAim::Drag: return FindHandler<IDragHandler>(o);
    case UISystem::PointerAim::Press: break;
  }
  if (auto* c = FindHandler<IPointerDownHandler>(o)) return c;
  if (auto* c = FindHandler<IPointerClickHandler>(o)) return c;
  return FindHandler<IDragHandler>(o);
}

std::string Point(glm::vec2 p) {
  return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
         std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

}  // namespace

bool UISystem::Aim(GameObject* element, PointerAim aim, glm::vec2& at, std::string* why) {
  if (!CheckElement(element, why)) return false;
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  Component* taker = TakerOf(element, aim);
  if (!taker) {
    switch (aim) {
      case PointerAim::Press: return fail("element takes no pointer events");
      case PointerAim::Click: return fail("element has nothing to click");
      case PointerAim::Drag: return fail("element cannot be dragged");
    }
  }
  World& world = element->world();
  // Brings rectangles up to date for calls made between frames, before the centre and the hit are
  // read.
  Layout(world);
  at = CentreOf(element);
  const glm::vec2 screen = screenSize();
  if (at.x < 0.f || at.y < 0.f || at.x > screen.x || at.y > screen.y) {
    return fail("element is off the screen (its centre is at " + Point(at) + ")");
  }
  GameObject* hit = Raycast(world, at);
  const std::string aimed = "aimed at '" + element->name() + "' at " + Point(at);
  if (!hit) return fail("nothing there takes a pointer (" + aimed + ")");
  // Compares the components that would take the action, so a child drawn over the element's centre
  // is no obstacle while the search from it climbs to the same handler.
  if (TakerOf(hit, aim) != taker) return fail("covered by '" + hit->name() + "' (" + aimed + ")");
  return true;
}

GameObject* UISystem::PressedBy(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.pressObject.get();
}

bool UISystem::Press(GameObject* element, std::string* why) {
  glm::vec2 at{0.f};
  if (!Aim(element, PointerAim::Press, at, why)) return false;
  if (ScriptPointerFor(element, false) != 0) {
    if (why) *why = "element is already pressed";
    return false;
  }
  int id = ScriptPointerFor(element, true);
  Down(element->world(), id, at);
  return true;
}

bool UISystem::Release(GameObject* element, std::string* why) {
  if (!element || element->destroyed()) {
    if (why) *why = "no such element";
    return false;
  }
  // Does not go through Aim, so an element that was covered or hidden after its press can still be
  // released.
  int id = ScriptPointerFor(element, false);
  if (id == 0) {
    if (why) *why = "element is not pressed";
    return false;
  }
  // Forgotten before Up, so a handler run by the release may press the same element again.
  scriptPointers_.erase(element->instanceId());
  Up(element->world(), id, pointers_[id].position, false);
  return true;
}

bool UISystem::Click(GameObject* element, std::string* why) {
  glm::vec2 at{0.f};
  // Press alone would accept an element that only takes presses or drags, so the click handler is
  // checked first. An element already held is then refused by Press.
  if (!Aim(element, PointerAim::Click, at, why)) return false;
  if (!Press(element, why)) return false;
  return Release(element, why);
}

bool UISystem::Drag(GameObject* element, glm::vec2 delta, std::string* why) {
  // A held element keeps its press afterwards; otherwise this call makes the press and releases it
  // at the end.
  bool held = element && !element->destroyed() && ScriptPointerFor(element, false) != 0;
  if (!held) {
    glm::vec2 at{0.f};
    if (!Aim(element, PointerAim::Drag, at, why)) return false;
    if (!Press(element, why)) return false;
  } else if (!CheckElement(element, why)) {
    return false;
  }
  int id = ScriptPointerFor(element, false);
  // Lets a delta shorter than dragThreshold start the drag. A zero delta still does nothing,
  // because Move returns early on it.
  pointers_[id].forceDrag = true;
  Move(id, pointers_[id].position + delta);
  if (!held) return Release(element, why);
  return true;
}

}  // namespace engine
