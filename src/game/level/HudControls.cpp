/*
 * Polls the car's input every frame and mirrors it onto the pedal plates, the glow objects and the
 * gear label. Glows and the label are written only when their state changes. Without an input
 * nothing is touched, so the HUD keeps its last look.
 */
#include "game/level/HudControls.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/vehicle/CarInput.h"

namespace game {

namespace {

// Either reference may be empty, which skips that half: the arrows pass {} as plate and only glow.
void Hold(const engine::Ref<engine::RectTransform>& plate, const engine::Ref<engine::GameObject>& glow, bool held) {
  if (auto* p = plate.get()) {
    const float s = held ? HudControls::kPressedScale : 1.f;
    p->transform()->setLocalScale({s, s, 1.f});
  }
  if (auto* g = glow.get(); g && g->activeSelf() != held) g->SetActive(held);
}

}  // namespace

void HudControls::Update() {
  const CarInput* in = input.get();
  if (!in) return;
  Hold(acceleratorPlate, acceleratorHeld, in->ThrottleInput > 0.f || in->isReverseTemp);
  Hold(brakePlate, brakeHeld, in->HandBrakeInput > 0.f);
  // The arrows show the steering only while they are the chosen control.
  const bool arrows = in->controllType == 0;
  Hold({}, steerLeftHeld, arrows && in->SteerInput < 0.f);
  Hold({}, steerRightHeld, arrows && in->SteerInput > 0.f);
  if (auto* t = gearLabel.get()) {
    const char* gear = in->ReverseGear ? "R" : "D";
    if (t->text() != gear) t->setText(gear);
  }
}

}  // namespace game
