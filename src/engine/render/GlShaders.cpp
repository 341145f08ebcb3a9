#include "engine/render/GlShaders.h"

namespace engine::glsl {

namespace {
// One point or spot light added to the diffuse and highlight sums.
#define GLSL_SHINE                                                                             \
  /* The highlight's fall-off, cos^48 (the one exponent materials use), by squaring: five */    \
  /* products where pow() takes a logarithm and an exponential per pixel. */                   \
  "float Shine(float c) {\n"                                                                   \
  "  c = max(c, 0.0);\n"                                                                       \
  "  float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8;\n"                            \
  "  return c16 * c16 * c16;\n"                                                                \
  "}\n"

#define GLSL_ADD_LIGHT                                                                         \
  /* cone: a spot light. Every call passes a constant, so a point light compiles without the */ \
  /* cone's test, which a software rasteriser would otherwise run at every pixel. */           \
  "void AddLight(vec4 pos, vec4 colour, vec4 spot, float inner, vec3 P, vec3 N, vec3 V,\n"     \
  "              float shininess, const bool cone, inout vec3 diff, inout vec3 highlight) {\n" \
  "  vec3 d = pos.xyz - P;\n"                                                                  \
  "  float dist2 = dot(d, d);\n"                                                               \
  /* Out of reach or outside the cone: the pixels (and whole blocks of them) skip the rest. */ \
  "  if (dist2 >= pos.w * pos.w) return;\n"                                                    \
  "  float dist = sqrt(dist2);\n"                                                              \
  "  vec3 L = d / max(dist, 1e-4);\n"                                                          \
  "  float att = 1.0 - dist / pos.w;\n"                                                        \
  "  att *= att;\n"                                                                            \
  "  if (cone) {\n"                                                                           \
  "    float c = dot(-L, spot.xyz);\n"                                                         \
  "    if (c <= spot.w) return;\n"                                                             \
  "    att *= smoothstep(spot.w, inner, c);\n"                                                 \
  "  }\n"                                                                                      \
  "  float nl = max(dot(N, L), 0.0);\n"                                                        \
  "  diff += colour.rgb * nl * att;\n"                                                         \
  "  if (shininess > 0.0 && nl > 0.0) {\n"                                                     \
  "    highlight += colour.rgb * Shine(dot(N, normalize(L + V))) * att * 0.35;\n"              \
  "  }\n"                                                                                      \
  "}\n"

// The point and spot lights are written out one by one (the slot counts are 0, 1, 2, 4, 8
// and 16), each with a constant index: a loop over the arrays would read them by a varying
// index, which a rasteriser in software turns into a gather per pixel and light.
#define GLSL_LIGHTING                                                                          \
  "uniform vec3 uAmbient;\n"                                                                   \
  "uniform int uHasSun;\n"                                                                     \
  "uniform vec3 uSunDir;\n"                                                                    \
  "uniform vec3 uSunColor;\n"                                                                  \
  GLSL_SHINE                                                                                   \
  "#if NUM_LIGHTS > 0\n"                                                                       \
  "uniform vec4 uLightPos[NUM_LIGHTS];\n"                                                      \
  "uniform vec4 uLightColor[NUM_LIGHTS];\n"                                                    \
  "uniform vec4 uLightSpot[NUM_LIGHTS];\n"                                                     \
  "uniform float uLightInner[NUM_LIGHTS];\n"                                                   \
  GLSL_ADD_LIGHT                                                                               \
  /* The spot lights come last in the arrays. */                                                \
  "#define LIGHT(k) AddLight(uLightPos[k], uLightColor[k], uLightSpot[k], uLightInner[k], P, N, V, shininess, (k) >= NUM_LIGHTS - NUM_SPOT_LIGHTS, diff, highlight);\n" \
  "#endif\n"                                                                                   \
  "vec3 Lighting(vec3 P, vec3 N, vec3 V, float sunShadow, float shininess, out vec3 highlight) {\n" \
  "  vec3 diff = uAmbient * (0.8 + 0.2 * N.y);\n"                                              \
  "  highlight = vec3(0.0);\n"                                                                 \
  "  if (uHasSun != 0) {\n"                                                                    \
  "    vec3 L = -uSunDir;\n"                                                                   \
  "    float nl = max(dot(N, L), 0.0);\n"                                                      \
  "    diff += uSunColor * nl * sunShadow;\n"                                                  \
  /* NO_SUN_HIGHLIGHT: a level sheet where the sun's reflection cannot show. */                \
  "#ifndef NO_SUN_HIGHLIGHT\n"                                                                 \
  "    if (shininess > 0.0 && nl > 0.0) {\n"                                                   \
  "      highlight += uSunColor * Shine(dot(N, normalize(L + V))) * sunShadow * 0.35;\n"         \
  "    }\n"                                                                                    \
  "#endif\n"                                                                                   \
  "  }\n"                                                                                      \
  "#if NUM_LIGHTS > 0\n  LIGHT(0)\n#endif\n"                    \
  "#if NUM_LIGHTS > 1\n  LIGHT(1)\n#endif\n"                    \
  "#if NUM_LIGHTS > 2\n  LIGHT(2)\n#endif\n"                    \
  "#if NUM_LIGHTS > 3\n  LIGHT(3)\n#endif\n"                    \
  "#if NUM_LIGHTS > 4\n  LIGHT(4)\n#endif\n"                    \
  "#if NUM_LIGHTS > 5\n  LIGHT(5)\n#endif\n"                    \
  "#if NUM_LIGHTS > 6\n  LIGHT(6)\n#endif\n"                    \
  "#if NUM_LIGHTS > 7\n  LIGHT(7)\n#endif\n"                    \
  "#if NUM_LIGHTS > 8\n  LIGHT(8)\n#endif\n"                    \
  "#if NUM_LIGHTS > 9\n  LIGHT(9)\n#endif\n"                    \
  "#if NUM_LIGHTS > 10\n  LIGHT(10)\n#endif\n"                  \
  "#if NUM_LIGHTS > 11\n  LIGHT(11)\n#endif\n"                  \
  "#if NUM_LIGHTS > 12\n  LIGHT(12)\n#endif\n"                  \
  "#if NUM_LIGHTS > 13\n  LIGHT(13)\n#endif\n"                  \
  "#if NUM_LIGHTS > 14\n  LIGHT(14)\n#endif\n"                  \
  "#if NUM_LIGHTS > 15\n  LIGHT(15)\n#endif\n"                  \
  "  return diff;\n"                                                                           \
  "}\n"
}  // namespace

const char* const kSceneVertex =
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec2 aUV;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "uniform mat4 uModel;\n"
    "uniform mat3 uNormalMat;\n"
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uLightVP;\n"
    "uniform vec3 uEye;\n"
    "uniform float uShininess;\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    "out vec4 vShadow;\n"
    "out vec3 vLight;\n"
    "out vec3 vHighlight;\n"
    "#if defined(LIT) && defined(VERTEX_LIGHTING)\n" GLSL_LIGHTING
    "#endif\n"
    // Per-pixel lighting with some point lights worked out here, at the vertices (the loop
    // runs per vertex, which are few beside the pixels). BAKED_LIGHT: the static lamps' part
    // of it comes with the vertices, worked out once on the processor.
    "#if defined(LIT) && !defined(VERTEX_LIGHTING) && (NUM_VERTEX_LIGHTS > 0 || defined(BAKED_LIGHT))\n"
    "#define MIXED_LIGHTING\n"
    "out vec3 vLampLight;\n"
    "#ifdef BAKED_LIGHT\n"
    "layout(location = 4) in vec3 aBakedLight;\n"
    "#endif\n"
    "#if NUM_VERTEX_LIGHTS > 0\n"
    "uniform int uVertexLightCount;\n"
    "uniform vec4 uVertexLightPos[NUM_VERTEX_LIGHTS];\n"
    "uniform vec4 uVertexLightColor[NUM_VERTEX_LIGHTS];\n"
    "uniform vec4 uVertexLightSpot[NUM_VERTEX_LIGHTS];\n"
    "uniform float uVertexLightInner[NUM_VERTEX_LIGHTS];\n" GLSL_SHINE GLSL_ADD_LIGHT
    "#endif\n"
    "#endif\n"
    "void main() {\n"
    "  vec4 w = uModel * vec4(aPos, 1.0);\n"
    "  vWorld = w.xyz;\n"
    "  vNormal = normalize(uNormalMat * aNormal);\n"
    "  vUV = aUV;\n"
    "  vColor = aColor;\n"
    "  vShadow = uLightVP * w;\n"
    "  vLight = vec3(1.0);\n"
    "  vHighlight = vec3(0.0);\n"
    "#if defined(LIT) && defined(VERTEX_LIGHTING)\n"
    "  vLight = Lighting(vWorld, vNormal, normalize(uEye - vWorld), 1.0, 0.0, vHighlight);\n"
    "#endif\n"
    // Their diffuse light only: a highlight is too sharp to blend between vertices, so the
    // pixels add it.
    "#ifdef MIXED_LIGHTING\n"
    "#ifdef BAKED_LIGHT\n"
    "  vLampLight = aBakedLight;\n"
    "#else\n"
    "  vLampLight = vec3(0.0);\n"
    "#endif\n"
    "#if NUM_VERTEX_LIGHTS > 0\n"
    "  vec3 unused = vec3(0.0);\n"
    "  for (int k = 0; k < NUM_VERTEX_LIGHTS; ++k) {\n"
    "    if (k >= uVertexLightCount) break;\n"
    "    AddLight(uVertexLightPos[k], uVertexLightColor[k], uVertexLightSpot[k], uVertexLightInner[k], vWorld, vNormal,\n"
    "             vec3(0.0), 0.0, false, vLampLight, unused);\n"
    "  }\n"
    "#endif\n"
    "#endif\n"
    "  gl_Position = uViewProj * w;\n"
    "}\n";

const char* const kSceneFragment =
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "in vec4 vShadow;\n"
    "in vec3 vLight;\n"
    "in vec3 vHighlight;\n"
    "out vec4 fragColor;\n"
    "uniform vec3 uEye;\n"
    "uniform vec4 uColor;\n"
    "uniform vec4 uTint;\n"
    "uniform vec3 uEmission;\n"
    "uniform float uIntensity;\n"
    "uniform float uShininess;\n"
    "uniform float uGlow;\n"
    "uniform sampler2D uMainTex;\n"
    "uniform vec4 uMainST;\n"
    "#ifdef SECOND_TEXTURE\n"
    "uniform sampler2D uSecondTex;\n"
    "uniform vec4 uSecondST;\n"
    "#endif\n"
    "#ifdef FOG\n"
    "uniform vec3 uFogColor;\n"
    "uniform vec2 uFogRange;\n"
    "#endif\n"
    "uniform sampler2DShadow uShadowMap;\n"
    "uniform float uShadowTexel;\n"
    "#if defined(LIT) && !defined(VERTEX_LIGHTING)\n" GLSL_LIGHTING
    "#if NUM_VERTEX_LIGHTS > 0 || defined(BAKED_LIGHT)\n"
    "in vec3 vLampLight;\n"
    "#if NUM_SHINE_LIGHTS > 0\n"
    // The highlights of the lights whose diffuse part came from the vertices (those that may
    // show on this item): point lights, each a handful of products, with no branch. The reach
    // comes as its inverse and the colour at the highlight's share (0.35). On a level sheet the
    // normal is straight up, so the half vector's cosine is its height over its length.
    "uniform vec4 uShineLightPos[NUM_SHINE_LIGHTS];\n"
    "uniform vec4 uShineLightColor[NUM_SHINE_LIGHTS];\n"
    "void AddShine(vec4 pos, vec3 colour, vec3 P, vec3 N, vec3 V, inout vec3 highlight) {\n"
    "  vec3 d = pos.xyz - P;\n"
    "  float dd = max(dot(d, d), 1e-8);\n"
    "  float inv = inversesqrt(dd);\n"
    "  float att = max(1.0 - dd * inv * pos.w, 0.0);\n"
    "  vec3 h = d * inv + V;\n"
    "#ifdef LEVEL_SHEET\n"
    "  float c = h.y * inversesqrt(max(dot(h, h), 1e-8));\n"
    "  float facing = step(0.0, d.y);\n"
    "#else\n"
    "  float c = dot(N, normalize(h));\n"
    "  float facing = step(0.0, dot(N, d));\n"
    "#endif\n"
    "  highlight += colour * (Shine(c) * att * att * facing);\n"
    "}\n"
    "#define SHINE(k) AddShine(uShineLightPos[k], uShineLightColor[k].rgb, P, N, V, highlight);\n"
    "void VertexLightShine(vec3 P, vec3 N, vec3 V, inout vec3 highlight) {\n"
    "#if NUM_SHINE_LIGHTS > 0\n  SHINE(0)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 1\n  SHINE(1)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 2\n  SHINE(2)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 3\n  SHINE(3)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 4\n  SHINE(4)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 5\n  SHINE(5)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 6\n  SHINE(6)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 7\n  SHINE(7)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 8\n  SHINE(8)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 9\n  SHINE(9)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 10\n  SHINE(10)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 11\n  SHINE(11)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 12\n  SHINE(12)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 13\n  SHINE(13)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 14\n  SHINE(14)\n#endif\n"
    "#if NUM_SHINE_LIGHTS > 15\n  SHINE(15)\n#endif\n"
    "}\n"
    "#endif\n"
    "#endif\n"
    "#endif\n"
    // Lit surfaces: a soft shoulder on the brightest channel, hue kept: colours up to the knee
    // are untouched; above it they approach 1 without clipping, so a surface in the head
    // lights keeps its paint instead of turning white. Unlit colours are shown as they are.
    // BELOW_KNEE: the item can reach no colour above the knee (its brightest texel, vertex
    // colour and paint under all the light it takes, worked out when it is drawn), so the
    // curve, which a rasteriser in software would work out at every pixel whatever the
    // branch, is left out.
    "vec3 ToneMap(vec3 c) {\n"
    "#if !defined(LIT) || defined(BELOW_KNEE)\n"
    "  return c;\n"
    "#endif\n"
    "  const float knee = 0.8;\n"
    "  float m = max(c.r, max(c.g, c.b));\n"
    "  if (m <= knee) return c;\n"
    "  float t = knee + (1.0 - knee) * (1.0 - exp(-(m - knee) / (1.0 - knee)));\n"
    "  vec3 mapped = c * (t / m);\n"
    // Very bright light loses some of its colour, as film and eyes do.
    "  float l = dot(mapped, vec3(0.299, 0.587, 0.114));\n"
    "  return mix(mapped, vec3(l), clamp((m - 1.0) * 0.1, 0.0, 0.2));\n"
    "}\n"
    "float SunShadow(vec3 N) {\n"
    "#ifdef SHADOWS\n"
    "  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;\n"
    "  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n"
    "  float bias = 0.0015 + 0.002 * (1.0 - abs(N.y));\n"
    // Four filtered taps (each already a 2 x 2 comparison) spread over about four texels:
    // the soft edge of a 3 x 3 kernel for less than half its fetches.
    "#ifdef SOFT_SHADOWS\n"
    "  vec2 o = vec2(0.75 * uShadowTexel);\n"
    "  float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z - bias));\n"
    "  s += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z - bias));\n"
    "  s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z - bias));\n"
    "  s += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z - bias));\n"
    "  return s * 0.25;\n"
    "#else\n"
    "  return texture(uShadowMap, vec3(p.xy, p.z - bias));\n"
    "#endif\n"
    "#else\n"
    "  return 1.0;\n"
    "#endif\n"
    "}\n"
    "void main() {\n"
    "#ifdef TEXTURED\n"
    "  vec4 tex = texture(uMainTex, vUV * uMainST.xy + uMainST.zw);\n"
    "#else\n"
    "  vec4 tex = vec4(1.0);\n"
    "#endif\n"
    "#ifdef SECOND_TEXTURE\n"
    "  tex = 0.5 * (tex + texture(uSecondTex, vUV * uSecondST.xy + uSecondST.zw));\n"
    "#endif\n"
    "#ifdef PARTICLE\n"
    "  vec4 c = tex * vColor * uColor * uTint;\n"
    "  c.a = clamp(c.a, 0.0, 1.0);\n"
    "  fragColor = c;\n"
    "  return;\n"
    "#else\n"
    "#ifdef TRANSPARENT\n"
    "  vec3 albedo = tex.rgb * vColor.rgb * uColor.rgb * uTint.rgb;\n"
    "  float alpha = clamp(tex.a * vColor.a * uColor.a * uTint.a, 0.0, 1.0);\n"
    "#else\n"
    "  vec3 albedo = tex.rgb * vColor.rgb * mix(vec3(1.0), uColor.rgb, vColor.a);\n"
    "  float alpha = 1.0;\n"
    "#endif\n"
    "  vec3 colour;\n"
    "#ifdef LIT\n"
    "  vec3 N = normalize(vNormal);\n"
    "  if (!gl_FrontFacing) N = -N;\n"
    "#ifdef VERTEX_LIGHTING\n"
    "  colour = albedo * vLight + vHighlight;\n"
    "#else\n"
    "  vec3 highlight;\n"
    "  vec3 V = normalize(uEye - vWorld);\n"
    "  vec3 diff = Lighting(vWorld, N, V, SunShadow(N), uShininess, highlight);\n"
    "#if NUM_VERTEX_LIGHTS > 0 || defined(BAKED_LIGHT)\n"
    "  diff += vLampLight;\n"
    "#endif\n"
    "#if NUM_SHINE_LIGHTS > 0\n"
    "  if (uShininess > 0.0) VertexLightShine(vWorld, N, V, highlight);\n"
    "#endif\n"
    "  colour = albedo * diff + highlight;\n"
    "#endif\n"
    "  colour += albedo * uIntensity;\n"
    "#else\n"
    "  colour = albedo * (1.0 + uIntensity);\n"
    "#endif\n"
    "  colour += uEmission;\n"
    "#ifdef FOG\n"
    "  float f = clamp((distance(uEye, vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);\n"
    "  colour = mix(colour, uFogColor, f);\n"
    "#endif\n"
    "  colour = ToneMap(colour);\n"
    // Opaque surfaces leave their glow (self-lit lamps) in alpha for the night glow pass.
    "#ifdef TRANSPARENT\n"
    "  fragColor = vec4(colour, alpha);\n"
    "#else\n"
    "  fragColor = vec4(colour, uGlow);\n"
    "#endif\n"
    "#endif\n"
    "}\n";

const char* const kDepthVertex =
    "layout(location = 0) in vec3 aPos;\n"
    "uniform mat4 uModel;\n"
    "uniform mat4 uViewProj;\n"
    "void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }\n";

const char* const kDepthFragment = "void main() {}\n";

// The far-plane point under each corner, unprojected once per corner: as a four-vector it is
// linear across the screen, so the pixels divide instead of each unprojecting.
const char* const kSkyVertex =
    "uniform mat4 uInvViewProj;\n"
    "out vec4 vFar;\n"
    "void main() {\n"
    "  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;\n"
    "  vFar = uInvViewProj * vec4(p, 1.0, 1.0);\n"
    "  gl_Position = vec4(p, 1.0, 1.0);\n"
    "}\n";

const char* const kSkyFragment =
    "in vec4 vFar;\n"
    "out vec4 fragColor;\n"
    "uniform vec3 uEye;\n"
    "uniform vec3 uTop;\n"
    "uniform vec3 uHorizon;\n"
    "uniform vec3 uGround;\n"
    "uniform vec3 uSunDir;\n"
    "uniform int uHasSun;\n"
    // The sun's disc and glow, s^800 and s^12, by squaring: a rasteriser in software works out
    // pow() at every pixel as a logarithm and an exponential, and the sky covers many pixels.
    "float Sun(float s) {\n"
    "  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;\n"
    "  float s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;\n"
    "  return s512 * s256 * s32 * 2.0 + s8 * s4 * 0.15;\n"
    "}\n"
    "void main() {\n"
    "  vec3 dir = normalize(vFar.xyz / vFar.w - uEye);\n"
    // Above the horizon towards the top, below it towards the ground: one blend (both sides
    // of a branch would each be worked out at every pixel).
    "  bool up = dir.y >= 0.0;\n"
    "  float t = up ? pow(max(dir.y, 0.0), 0.6) : clamp(-dir.y * 6.0, 0.0, 1.0);\n"
    "  vec3 c = mix(uHorizon, up ? uTop : uGround, t);\n"
    "#ifdef NIGHT\n"
    "  if (dir.y > 0.05) {\n"
    "    vec3 q = floor(dir * 180.0);\n"
    "    float h = fract(sin(dot(q, vec3(12.9898, 78.233, 37.719))) * 43758.5453);\n"
    "    if (h > 0.996) c += vec3(0.8) * (h - 0.996) * 250.0 * dir.y;\n"
    "  }\n"
    "#else\n"
    "  if (uHasSun != 0) {\n"
    "    c += vec3(1.0, 0.95, 0.8) * Sun(max(dot(dir, -uSunDir), 0.0));\n"
    "  }\n"
    "#endif\n"
    "  fragColor = vec4(c, 0.0);\n"
    "}\n";

const char* const kPostVertex =
    "out vec2 vUV;\n"
    "void main() {\n"
    "  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
    "  vUV = p;\n"
    "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// The same passes drawn over some rectangles of the frame only, given in its 0..1 coordinates.
const char* const kPostQuadVertex =
    "layout(location = 0) in vec2 aPos;\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "  vUV = aPos;\n"
    "  gl_Position = vec4(aPos * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// Glow source at an eighth of the frame: the colour weighted by its glow (alpha) over the
// 8 x 8 pixels under each texel, as sixteen bilinear taps (each the mean of a 2 x 2 block), so
// a lamp a pixel wide is never skipped.
const char* const kGlowDownFragment =
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec2 uTexel;\n"
    "vec3 Tap(float x, float y) {\n"
    "  vec4 c = texture(uTex, vUV + vec2(x, y) * uTexel);\n"
    "  return c.rgb * c.a;\n"
    "}\n"
    "vec3 Row(float y) { return Tap(-3.0, y) + Tap(-1.0, y) + Tap(1.0, y) + Tap(3.0, y); }\n"
    "void main() {\n"
    "  vec3 sum = Row(-3.0) + Row(-1.0) + Row(1.0) + Row(3.0);\n"
    "  fragColor = vec4(sum * 0.0625, 1.0);\n"
    "}\n";

// One direction of a separable blur (uStep: one texel along x or y), a Gaussian of 1.34
// texels (about eleven pixels of the frame) in five taps: the two pairs of neighbours on
// either side read as one bilinear tap each.
const char* const kGlowBlurFragment =
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec2 uStep;\n"
    "void main() {\n"
    "  vec3 c = texture(uTex, vUV).rgb * 0.300;\n"
    "  c += (texture(uTex, vUV + uStep * 1.304).rgb + texture(uTex, vUV - uStep * 1.304).rgb) * 0.326;\n"
    "  c += (texture(uTex, vUV + uStep * 3.0).rgb + texture(uTex, vUV - uStep * 3.0).rgb) * 0.024;\n"
    "  fragColor = vec4(c, 1.0);\n"
    "}\n";

const char* const kGlowAddFragment =
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uTex;\n"
    "uniform float uStrength;\n"
    "void main() { fragColor = vec4(texture(uTex, vUV).rgb * uStrength, 1.0); }\n";

// The frame shown in the window: at its size a texel per pixel, a scaled scene filtered
// bilinearly; alpha one, the window opaque. The coordinate is the interpolated one (at a
// pixel's centre the same as its position over the window's size): Mesa's software
// rasteriser runs a shader that only writes a texel read there on its fast linear path, for
// a tenth of what the general path costs it over a full window.
// With SAMPLES the source is the multisampled scene at the window's size, resolved here as
// the mean of its samples: no resolved copy is made.
const char* const kPresentFragment =
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "#ifdef SAMPLES\n"
    "uniform sampler2DMS uTex;\n"
    "void main() {\n"
    "  ivec2 q = ivec2(gl_FragCoord.xy);\n"
    "  vec3 c = vec3(0.0);\n"
    "  for (int i = 0; i < SAMPLES; ++i) c += texelFetch(uTex, q, i).rgb;\n"
    "  fragColor = vec4(c * (1.0 / float(SAMPLES)), 1.0);\n"
    "}\n"
    "#else\n"
    "uniform sampler2D uTex;\n"
    "void main() { fragColor = vec4(texture(uTex, vUV).rgb, 1.0); }\n"
    "#endif\n";

// Edge smoothing on luminance, from the pixel and its four neighbours (exact texel reads,
// the cheapest a software rasteriser does). Where their contrast is low the pixel stays as it
// is. Elsewhere the edge is horizontal when the vertical change is the stronger; the pixel
// leans towards the neighbour across the edge on its steeper side, by how far it stands out
// from the neighbours' mean: a stair step's corner is blended most, a long straight edge and a
// thin line least.
// Colour grading, the look the player can switch on: contrast steepened round the middle
// (a blend towards a smooth S curve), colour pushed a quarter further from grey, then cool
// shadows and warm lights, split by brightness. Black stays black.
const char* const kPostFragment =
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    // The source: the finished frame, or (SAMPLES) the multisampled scene, each pixel the
    // mean of its samples.
    "#ifdef SAMPLES\n"
    "uniform sampler2DMS uTex;\n"
    "vec3 Texel(ivec2 q) {\n"
    "  vec3 c = vec3(0.0);\n"
    "  for (int i = 0; i < SAMPLES; ++i) c += texelFetch(uTex, q, i).rgb;\n"
    "  return c * (1.0 / float(SAMPLES));\n"
    "}\n"
    "ivec2 SourceSize() { return textureSize(uTex); }\n"
    "#else\n"
    "uniform sampler2D uTex;\n"
    "vec3 Texel(ivec2 q) { return texelFetch(uTex, q, 0).rgb; }\n"
    "ivec2 SourceSize() { return textureSize(uTex, 0); }\n"
    "#endif\n"
    "#ifdef GLOW\n"
    "uniform sampler2D uGlowTex;\n"
    "uniform float uGlowStrength;\n"
    "#endif\n"
    "float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"
    "void main() {\n"
    "  ivec2 q = ivec2(gl_FragCoord.xy);\n"
    "  vec3 c = Texel(q);\n"
    "#ifdef ANTIALIAS\n"
    "  ivec2 last = SourceSize() - 1;\n"
    "  vec3 cn = Texel(min(q + ivec2(0, 1), last));\n"
    "  vec3 cs = Texel(max(q - ivec2(0, 1), ivec2(0)));\n"
    "  vec3 ce = Texel(min(q + ivec2(1, 0), last));\n"
    "  vec3 cw = Texel(max(q - ivec2(1, 0), ivec2(0)));\n"
    "  float m = Luma(c), ln = Luma(cn), ls = Luma(cs), le = Luma(ce), lw = Luma(cw);\n"
    "  float lo = min(m, min(min(ln, ls), min(le, lw)));\n"
    "  float hi = max(m, max(max(ln, ls), max(le, lw)));\n"
    "  float w = clamp(abs((ln + ls + le + lw) * 0.25 - m) / max(hi - lo, 1e-4), 0.0, 1.0);\n"
    "  w = w * w * (3.0 - 2.0 * w);\n"
    "  bool horizontal = abs(ln + ls - 2.0 * m) >= abs(le + lw - 2.0 * m);\n"
    "  vec3 across = horizontal ? (abs(ln - m) >= abs(ls - m) ? cn : cs)\n"
    "                           : (abs(le - m) >= abs(lw - m) ? ce : cw);\n"
    "  if (hi - lo > max(0.04, hi * 0.125)) c = mix(c, across, 0.5 * w);\n"
    "#endif\n"
    "#ifdef GLOW\n"
    "  c = min(c + texture(uGlowTex, vUV).rgb * uGlowStrength, vec3(1.0));\n"
    "#endif\n"
    "#ifdef GRADE\n"
    "  c = clamp(c, 0.0, 1.0);\n"
    "  c = mix(c, c * c * (3.0 - 2.0 * c), 0.35);\n"
    "  float g = Luma(c);\n"
    "  c = clamp(mix(vec3(g), c, 1.25), 0.0, 1.0);\n"
    "  c *= mix(vec3(0.94, 0.98, 1.06), vec3(1.04, 1.0, 0.94), smoothstep(0.15, 0.85, g));\n"
    "  c = clamp(c, 0.0, 1.0);\n"
    "#endif\n"
    "  fragColor = vec4(c, 1.0);\n"
    "}\n";

const char* const kOverlayVertex =
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUV;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 aOutline;\n"
    "layout(location = 4) in float aGlyph;\n"
    "uniform vec2 uScreen;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    "flat out vec4 vOutline;\n"
    "flat out float vGlyph;\n"
    "void main() {\n"
    "  vUV = aUV;\n"
    "  vColor = aColor;\n"
    "  vOutline = aOutline;\n"
    "  vGlyph = aGlyph;\n"
    "  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);\n"
    "}\n";

// One texel read for sprites and text alike, written premultiplied (the overlay blends with
// one and one minus the source's alpha). A sprite's texel is its colour; a glyph's holds its
// coverage in red and its outline's in green: the glyph in the vertex colour over the outline
// in the outline colour, as the glyph drawn over copies of it would show.
const char* const kOverlayFragment =
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "flat in vec4 vOutline;\n"
    "flat in float vGlyph;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uTex;\n"
    "void main() {\n"
    "  vec4 t = texture(uTex, vUV);\n"
    "  vec4 s = t * vColor;\n"
    "  float f = t.r * vColor.a;\n"
    "  float o = t.g * vOutline.a * (1.0 - f);\n"
    "  fragColor = mix(vec4(s.rgb * s.a, s.a), vec4(vColor.rgb * f + vOutline.rgb * o, f + o), vGlyph);\n"
    "}\n";

const char* const kOverlayPlainFragment =
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(vColor.rgb * vColor.a, vColor.a); }\n";

}  // namespace engine::glsl
