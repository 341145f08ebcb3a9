#pragma once
// Easing curves by the names UI code uses; the curves themselves come from tweeny.
namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InCirc, OutCirc, InOutCirc,  // InCirc: 1 − √(1 − p²), the page transitions' curve
  InBack, OutBack, InOutBack,
  OutBounce,
  OutElastic,
};

// The eased value between start and end at progress p in [0, 1] (clamped).
float EaseValue(Ease ease, float p, float start, float end);

}  // namespace engine
