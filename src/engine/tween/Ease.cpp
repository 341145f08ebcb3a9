/*
 * Maps a progress and a curve to one float by handing them to the matching tweeny function. It
 * keeps no state, so callers ease a vector one component at a time and track the elapsed time
 * themselves.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cstdint>  // tweeny uses fixed-width integers without including this itself
#include <tweeny/tweeny.h>

namespace engine {

float EaseValue(Ease ease, float p, float start, float end) {
  p = std::clamp(p, 0.f, 1.f);
  // The ends are exact whatever the curve, so a finished tween lands on its target.
  if (p <= 0.f) return start;
  if (p >= 1.f) return end;
  using E = tweeny::easing;
  // From 0 to 10 at p = 0.5, Linear gives 5, InQuad 2.5 and OutQuad 7.5.
  switch (ease) {
    case Ease::Linear: return E::linear.run(p, start, end);
    case Ease::InQuad: return E::quadraticIn.run(p, start, end);
    case Ease::OutQuad: return E::quadraticOut.run(p, start, end);
    case Ease::InOutQuad: return E::quadraticInOut.run(p, start, end);
    case Ease::InCubic: return E::cubicIn.run(p, start, end);
    case Ease::OutCubic: return E::cubicOut.run(p, start, end);
    case Ease::InOutCubic: return E::cubicInOut.run(p, start, end);
    case Ease::InSine: return E::sinusoidalIn.run(p, start, end);
    case Ease::OutSine: return E::sinusoidalOut.run(p, start, end);
    case Ease::InOutSine: return E::sinusoidalInOut.run(p, start, end);
    case Ease::InCirc: return E::circularIn.run(p, start, end);
    case Ease::OutCirc: return E::circularOut.run(p, start, end);
    case Ease::InOutCirc: return E::circularInOut.run(p, start, end);
    // The Back curves, like OutElastic below, overshoot: the result can leave the range from start
    // to end although p is clamped.
    case Ease::InBack: return E::backIn.run(p, start, end);
    case Ease::OutBack: return E::backOut.run(p, start, end);
    case Ease::InOutBack: return E::backInOut.run(p, start, end);
    case Ease::OutBounce: return E::bounceOut.run(p, start, end);
    case Ease::OutElastic: return E::elasticOut.run(p, start, end);
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return E::linear.run(p, start, end);
}

}  // namespace engine
