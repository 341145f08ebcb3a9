#pragma once
// GLSL 3.30 sources of the renderer. Internal.
#include <string>

namespace engine::glsl {

// Scene shader; the variant is chosen by #defines prepended by the back-end:
// LIT, VERTEX_LIGHTING, SHADOWS, SOFT_SHADOWS, TRANSPARENT, PARTICLE, TEXTURED,
// SECOND_TEXTURE, FOG and the light counts (NUM_LIGHTS, NUM_SPOT_LIGHTS, NUM_VERTEX_LIGHTS,
// NUM_SHINE_LIGHTS: the highlights added per pixel of lamps lit at the vertices), BAKED_LIGHT
// (the static lamps' diffuse light read with the vertices).
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Night glow: a full-frame triangle (or rectangles of the frame: kPostQuadVertex), the glow
// source at an eighth of the size, a blur, the sum.
extern const char* const kPostVertex;
extern const char* const kPostQuadVertex;
extern const char* const kGlowDownFragment;
extern const char* const kGlowBlurFragment;
extern const char* const kGlowAddFragment;
// The finished frame copied pixel for pixel onto the window, opaque.
extern const char* const kPresentFragment;
// The post pass over the full-size frame (kPostVertex): one shader whose steps are chosen by
// defines: ANTIALIAS, GRADE, GLOW.
extern const char* const kPostFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kOverlayPlainFragment;  // untextured UI shapes: the colour alone

}  // namespace engine::glsl
