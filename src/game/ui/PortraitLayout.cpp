/*
 * Switches an element between its landscape and portrait rectangles as the canvas changes shape,
 * checking at Start and in each LateUpdate.
 */
#include "game/ui/PortraitLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

void PortraitLayout::Apply(engine::RectTransform& rt, const RectDesc& r) {
  if (r.stretch) {
    rt.Stretch(*r.stretch);
    return;
  }
  rt.setAnchors(r.anchorMin, r.anchorMax);
  rt.setPivot(r.pivot);
  rt.setSizeDelta(r.size);
  rt.setAnchoredPosition(r.position);
}

// A square canvas counts as landscape, and so does having no canvas.
bool PortraitLayout::CanvasIsPortrait() {
  auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  engine::RectTransform* rt = canvas ? canvas->rectTransform() : nullptr;
  if (!rt) return false;
  const engine::UIRect area = rt->rect();
  return area.size.y > area.size.x;
}

void PortraitLayout::Start() { Follow(); }
void PortraitLayout::LateUpdate() { Follow(); }

void PortraitLayout::Follow() {
  const bool tall = CanvasIsPortrait();
  // Writes only on a change of shape, so other code can move the element in between.
  if (shownPortrait_ == tall) return;
  shownPortrait_ = tall;
  if (auto* rt = GetComponent<engine::RectTransform>()) Apply(*rt, tall ? portrait : landscape);
}

}  // namespace game
