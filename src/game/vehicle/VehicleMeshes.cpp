// Low-poly vehicle bodies. A car is lofted from its side profile: a lower body cut round its
// wheels and a glass cabin on it, each style with its own profile, so the eleven cars read
// apart by shape. The three classes read at a glance: a car, a long box bus with a window
// band, a tall cab truck.
// Vertex alpha 0 marks parts the paint colour leaves alone (glass, lights, rubber).
#include "game/vehicle/VehicleMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Meshes.h"
#include "game/vehicle/VehicleTuning.h"

namespace game {

using engine::Axis;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Meshes;

namespace {
using Faces = std::array<glm::vec4, 6>;
const glm::vec4 kPaint(1.f, 1.f, 1.f, 1.f);
const glm::vec4 kGlass(0.2f, 0.27f, 0.36f, 0.f);
const glm::vec4 kTrim(0.12f, 0.12f, 0.13f, 0.f);
const glm::vec4 kHeadlight(1.f, 0.97f, 0.85f, 0.f);
const glm::vec4 kTaillight(0.85f, 0.06f, 0.05f, 0.f);
const glm::vec4 kIndicator(1.f, 0.55f, 0.05f, 0.f);
const glm::vec4 kSteel(0.62f, 0.63f, 0.66f, 0.f);
const glm::vec4 kChrome(0.8f, 0.81f, 0.84f, 0.f);
const glm::vec4 kGrille(0.05f, 0.05f, 0.06f, 0.f);
const glm::vec4 kPlateFront(0.9f, 0.9f, 0.88f, 0.f);
const glm::vec4 kPlateRear(0.92f, 0.78f, 0.15f, 0.f);
const glm::vec4 kStripe(0.93f, 0.93f, 0.93f, 0.f);
const glm::vec4 kInterior(0.07f, 0.07f, 0.08f, 0.f);
const glm::vec4 kSeat(0.32f, 0.12f, 0.08f, 0.f);
const glm::vec4 kBedFloor(0.1f, 0.1f, 0.11f, 0.f);

Faces All(const glm::vec4& c) { return {c, c, c, c, c, c}; }

// Lamps and trim on the front (+Z) or back (-Z) face, proud of it by a few millimetres.
void EndPart(MeshBuilder& b, float zFace, bool front, float x0, float x1, float y0, float y1, const glm::vec4& c,
             float depth = 0.03f) {
  const float z0 = front ? zFace - 0.01f : zFace - depth;
  const float z1 = front ? zFace + depth : zFace + 0.01f;
  b.Box({x0, y0, z0}, {x1, y1, z1}, c);
}

// A part on the left (-X) and right (+X) sides, mirrored.
void SideParts(MeshBuilder& b, float halfWidth, float z0, float z1, float y0, float y1, const glm::vec4& c) {
  b.Box({-halfWidth - 0.02f, y0, z0}, {-halfWidth + 0.01f, y1, z1}, c);
  b.Box({halfWidth - 0.01f, y0, z0}, {halfWidth + 0.02f, y1, z1}, c);
}

// Glass seen only from outside: one face, just proud of the body, so the driver looks out
// through it (the body's own faces are not drawn from within either).
void FrontPane(MeshBuilder& b, float zFace, float x0, float x1, float y0, float y1, const glm::vec4& c) {
  const float z = zFace + 0.012f;
  b.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0.f, 0.f, 1.f}, c);
}

void SidePanes(MeshBuilder& b, float halfWidth, float z0, float z1, float y0, float y1, const glm::vec4& c,
               bool left = true, bool right = true) {
  for (float side : {-1.f, 1.f}) {
    if ((side < 0.f && !left) || (side > 0.f && !right)) continue;
    const float x = side * (halfWidth + 0.012f);
    b.Quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, {side, 0.f, 0.f}, c);
  }
}

void LampPair(MeshBuilder& b, float zFace, bool front, float halfWidth, float inner, float outer, float y0, float y1,
              const glm::vec4& c) {
  EndPart(b, zFace, front, -halfWidth * outer, -halfWidth * inner, y0, y1, c);
  EndPart(b, zFace, front, halfWidth * inner, halfWidth * outer, y0, y1, c);
}
}  // namespace

namespace {

// A point of a car's side profile: u along the body (+1 the nose, -1 the tail), v up (0 the
// lowest point, 1 the roof), both as fractions of the body's half length and height.
struct ProfilePoint {
  float u;
  float v;
  bool glassAfter = false;  // cabin lines only: the stretch to the next point is a window
};

enum Extra : unsigned {
  kNone = 0,
  kRoofRails = 1u << 0,
  kSpareWheel = 1u << 1,
  kBed = 1u << 2,
  kSpoiler = 1u << 3,
  kScoop = 1u << 4,
  kStripes = 1u << 5,
  kOpenTop = 1u << 6,
  kLongCabin = 1u << 7,  // a third side window
  kCladding = 1u << 8,   // black plastic round the arches and sills
};

struct StyleDef {
  const char* name;
  std::vector<ProfilePoint> lower;  // top line of the lower body, nose to tail
  std::vector<ProfilePoint> cabin;  // roof line, from the windscreen's foot to the rear window's
  unsigned extras = kNone;
  float bPillar = 0.45f;  // along the roof, 0 its front, 1 its back
  bool darkBumpers = false;
};

// The eleven body styles. Each reads by its side profile: how long the bonnet is, where the
// roof ends and how the tail falls.
const StyleDef kStyleDefs[] = {
    {"Hatchback",
     {{1, .36f}, {.93f, .45f}, {.45f, .53f}, {-.93f, .57f}, {-1, .5f}},
     {{.45f, 0, true}, {.03f, .95f}, {-.6f, .97f, true}, {-.9f, .72f}, {-.93f, 0}}},
    {"Saloon",
     {{1, .36f}, {.92f, .44f}, {.42f, .52f}, {-.55f, .55f}, {-.93f, .56f}, {-1, .47f}},
     {{.42f, 0, true}, {.05f, .97f}, {-.42f, .98f, true}, {-.63f, 0}}},
    {"Estate",
     {{1, .35f}, {.92f, .43f}, {.44f, .51f}, {-.95f, .54f}, {-1, .47f}},
     {{.44f, 0, true}, {.07f, .95f}, {-.86f, .95f, true}, {-.94f, 0}},
     kRoofRails},
    {"Coupe",
     {{1, .36f}, {.92f, .45f}, {.38f, .54f}, {-.85f, .59f}, {-1, .52f}},
     {{.38f, 0, true}, {-.02f, .96f}, {-.36f, .97f, true}, {-.8f, 0}},
     kNone, 0.8f},
    {"SUV",
     {{1, .44f}, {.94f, .51f}, {.55f, .56f}, {-.95f, .59f}, {-1, .55f}},
     {{.55f, 0, true}, {.24f, .96f}, {-.88f, .97f, true}, {-.95f, 0}},
     kRoofRails | kSpareWheel | kCladding, 0.4f, true},
    {"Pickup",
     {{1, .44f}, {.94f, .52f}, {.5f, .57f}, {-1, .57f}},
     {{.5f, 0, true}, {.26f, .97f}, {-.1f, .97f, true}, {-.15f, 0}},
     kBed | kCladding, 0.6f, true},
    {"Van",
     {{1, .34f}, {.92f, .44f}, {.72f, .5f}, {-1, .5f}},
     {{.72f, 0, true}, {.42f, .93f}, {-.96f, .95f, true}, {-.99f, 0}},
     kNone, 0.2f, true},
    {"Sports",
     {{1, .3f}, {.9f, .4f}, {.22f, .5f}, {-.88f, .57f}, {-1, .5f}},
     {{.22f, 0, true}, {-.14f, .95f}, {-.38f, .96f, true}, {-.82f, 0}},
     kSpoiler, 0.9f},
    {"Roadster",
     {{1, .34f}, {.9f, .44f}, {.2f, .55f}, {-.9f, .6f}, {-1, .53f}},
     {{.2f, 0, true}, {.04f, .86f}},
     kOpenTop},
    {"Muscle",
     {{1, .44f}, {.95f, .49f}, {.3f, .56f}, {-.88f, .6f}, {-1, .53f}},
     {{.3f, 0, true}, {-.06f, .96f}, {-.32f, .97f, true}, {-.78f, 0}},
     kScoop | kStripes | kSpoiler, 0.85f},
    {"Limousine",
     {{1, .36f}, {.93f, .44f}, {.5f, .52f}, {-.62f, .55f}, {-.93f, .56f}, {-1, .47f}},
     {{.5f, 0, true}, {.24f, .96f}, {-.46f, .97f, true}, {-.64f, 0}},
     kLongCabin, 0.3f},
};

const StyleDef& StyleOf(const std::string& name) {
  for (const auto& d : kStyleDefs) {
    if (name == d.name) return d;
  }
  return kStyleDefs[0];
}

// Height of a polyline (descending u) at u, as a fraction.
float LineAt(const std::vector<ProfilePoint>& line, float u) {
  if (u >= line.front().u) return line.front().v;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const ProfilePoint& a = line[i];
    const ProfilePoint& b = line[i + 1];
    if (u <= a.u && u >= b.u) {
      const float t = a.u == b.u ? 0.f : (a.u - u) / (a.u - b.u);
      return a.v + (b.v - a.v) * t;
    }
  }
  return line.back().v;
}

class CarBodyModel {
 public:
  CarBodyModel(const CarShape& shape, MeshBuilder& b)
      : s_(shape), def_(StyleOf(shape.style)), b_(b), w_(shape.size.x * 0.5f), h_(shape.size.y), l_(shape.size.z * 0.5f) {
    archR_ = shape.wheelRadius + 0.05f;
    cabin_ = def_.cabin;
    // The cabin starts and ends on the lower body's top line.
    for (auto* p : {&cabin_.front(), &cabin_.back()}) {
      if (p->v <= 0.f) p->v = LineAt(def_.lower, p->u);
    }
  }

  void Build() {
    LowerBody();
    if (def_.extras & kOpenTop) {
      OpenCockpit();
    } else {
      Cabin();
    }
    Ends();
    Arches();
    Extras();
  }

  CarLamps Lamps() const {
    CarLamps out;
    out.x = w_ * 0.72f;
    out.headY = LineAt(def_.lower, 1.f) * h_ - 0.08f;
    out.tailY = LineAt(def_.lower, -1.f) * h_ - 0.08f;
    return out;
  }

  CarWindscreen Windscreen() const {
    CarWindscreen out;
    const float zf = Z(cabin_[0].u), yf = Top(zf);
    const float zt = Z(cabin_[1].u), yt = cabin_[1].v * h_;
    if (def_.extras & kOpenTop) {
      out.foot = {w_ * 0.84f * Taper(zf), yf, zf};
      out.top = {w_ * 0.74f, yt, zt};
    } else {
      out.foot = {CabinX(zf, yf), yf, zf};
      out.top = {CabinX(zt, yt), yt, zt};
    }
    // Where the bonnet's top line meets the nose's rounding.
    out.bonnetFront = {LineAt(def_.lower, def_.lower[1].u) * h_, Z(def_.lower[1].u)};
    return out;
  }

  CarPlates Plates() const {
    CarPlates out;
    for (bool front : {true, false}) {
      const Rect r = PlateRect(front);
      out.size = {r.x1 - r.x0, r.y1 - r.y0};
      (front ? out.frontY : out.backY) = (r.y0 + r.y1) * 0.5f;
      (front ? out.frontZ : out.backZ) = r.face;
    }
    return out;
  }

 private:
  struct Rect {
    float x0, x1, y0, y1, face;  // face: z of the bumper's face it lies on
  };
  // The bumper's rise at an end: from b0 to b1 above the ground line.
  void BumperSpan(float end, float& b0, float& b1) const {
    const float ze = end * l_, yb = Bottom(ze), top = Top(ze);
    b0 = yb + 0.02f;
    b1 = yb + std::min(0.22f, (top - yb) * 0.45f);
  }
  Rect PlateRect(bool front) const {
    const float end = front ? 1.f : -1.f;
    float b0 = 0.f, b1 = 0.f;
    BumperSpan(end, b0, b1);
    return {-0.26f, 0.26f, b0 + 0.03f, std::min(b1 - 0.02f, b0 + 0.14f), end * l_ + end * 0.07f};
  }
  float Z(float u) const { return u * l_; }
  float U(float z) const { return z / l_; }
  // Plan view: the corners are rounded off toward both ends.
  float Taper(float z) const {
    const float t = std::max(0.f, (std::abs(U(z)) - 0.78f) / 0.22f);
    return 1.f - 0.09f * t * t;
  }
  float Top(float z) const { return LineAt(def_.lower, U(z)) * h_; }
  // The top of the sides: the profile, raised into a round wing over each wheel where the
  // bonnet or boot lid is lower than the wheel (a low sports car's wings stand above it).
  float EdgeTop(float z) const {
    float y = Top(z);
    const float r = archR_ + 0.1f;
    for (float axle : {s_.frontAxle, s_.rearAxle}) {
      const float d = z - axle;
      if (std::abs(d) < r) y = std::max(y, s_.wheelCentre + std::sqrt(r * r - d * d));
    }
    return y;
  }
  // Underside: the sill, lifted toward the ends and cut round each wheel.
  float Bottom(float z) const {
    const float end = std::max(0.f, (std::abs(U(z)) - 0.8f) / 0.2f);
    float y = end * 0.09f * h_;
    for (float axle : {s_.frontAxle, s_.rearAxle}) {
      const float d = z - axle;
      if (std::abs(d) < archR_) y = std::max(y, s_.wheelCentre + std::sqrt(archR_ * archR_ - d * d));
    }
    return std::min(y, EdgeTop(z) - 0.05f);
  }

  // Lengthwise stations: the profiles' corners and points round each arch.
  std::vector<float> Stations(float zFront, float zBack, bool withArches) const {
    std::vector<float> z = {zFront, zBack};
    for (const auto& p : def_.lower) z.push_back(Z(p.u));
    for (const auto& p : cabin_) z.push_back(Z(p.u));
    if (withArches) {
      for (float axle : {s_.frontAxle, s_.rearAxle}) {
        const int steps = s_.far ? 4 : 8;
        for (int k = 0; k <= steps; ++k) {
          z.push_back(axle + archR_ * std::cos(glm::pi<float>() * static_cast<float>(k) / static_cast<float>(steps)));
        }
      }
    }
    std::vector<float> out;
    for (float v : z) {
      if (v <= zFront + 1e-4f && v >= zBack - 1e-4f) out.push_back(std::clamp(v, zBack, zFront));
    }
    std::sort(out.begin(), out.end(), std::greater<float>());
    out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::abs(a - b) < 0.004f; }), out.end());
    return out;
  }

  // The four rows of the lower body's side at a station: tucked-under sill, side, shoulder,
  // top edge. x is the right side's.
  std::array<glm::vec2, 4> Rows(float z) const {
    const float yb = Bottom(z), yt = EdgeTop(z), t = Taper(z);
    const float crease = std::clamp(yt - 0.1f * h_, yb, yt);
    const float side = std::clamp(0.16f * h_, yb, crease);
    return {glm::vec2(w_ * 0.94f * t, yb), glm::vec2(w_ * t, side), glm::vec2(w_ * t, crease),
            glm::vec2(w_ * 0.95f * t, yt)};
  }

  static glm::vec3 At(const glm::vec2& row, float side, float z) { return {row.x * side, row.y, z}; }

  bool UnderCabin(float z0, float z1) const {
    if (def_.extras & kOpenTop) return false;
    const float front = Z(cabin_.front().u), back = Z(cabin_.back().u);
    return z0 <= front + 1e-4f && z1 >= back - 1e-4f && z0 >= back - 1e-4f && z1 <= front + 1e-4f;
  }

  void LowerBody() {
    const std::vector<float> z = Stations(l_, -l_, true);
    const float crown = 0.025f * h_;
    for (size_t i = 0; i + 1 < z.size(); ++i) {
      const auto a = Rows(z[i]), c = Rows(z[i + 1]);
      for (float side : {-1.f, 1.f}) {
        const glm::vec3 out(side, 0.f, 0.f);
        for (int k = 0; k < 3; ++k) {
          b_.Quad(At(a[k], side, z[i]), At(a[k + 1], side, z[i]), At(c[k + 1], side, z[i + 1]), At(c[k], side, z[i + 1]),
                  out + glm::vec3(0.f, k == 0 ? -0.6f : k == 2 ? 0.4f : 0.f, 0.f), k == 0 ? kTrim : kPaint);
        }
        // The top, crowned to the middle.
        if (!UnderCabin(z[i], z[i + 1])) {
          const glm::vec3 m0(0.f, Top(z[i]) + crown, z[i]), m1(0.f, Top(z[i + 1]) + crown, z[i + 1]);
          const glm::vec3 mid = (At(a[3], side, z[i]) + m1) * 0.5f;
          b_.Quad(At(a[3], side, z[i]), m0, m1, At(c[3], side, z[i + 1]), mid,
                  (def_.extras & kBed) && U(z[i]) < -0.16f ? kBedFloor : kPaint);
        }
      }
      // Underside, which shows as the arch linings.
      b_.Quad(At(a[0], -1.f, z[i]), At(a[0], 1.f, z[i]), At(c[0], 1.f, z[i + 1]), At(c[0], -1.f, z[i + 1]), {0, -1, 0},
              kTrim);
    }
    // Nose and tail faces.
    for (float end : {1.f, -1.f}) {
      const float ze = end * l_;
      const auto r = Rows(ze);
      const glm::vec3 out(0.f, 0.f, end);
      for (int k = 0; k < 3; ++k) b_.Quad(At(r[k], -1, ze), At(r[k + 1], -1, ze), At(r[k + 1], 1, ze), At(r[k], 1, ze), out, kPaint);
      b_.Triangle(At(r[3], -1, ze), glm::vec3(0.f, r[3].y + crown, ze), At(r[3], 1, ze), out, kPaint);
    }
  }

  // Half width of the cabin's side at height y over station z.
  float CabinX(float z, float y) const {
    const float yb = Top(z) - 0.005f, yt = std::max(yb + 1e-3f, LineAt(cabin_, U(z)) * h_);
    const float t = std::clamp((y - yb) / (yt - yb), 0.f, 1.f);
    return w_ * Taper(z) * (0.92f - 0.17f * t);
  }

  void Cabin() {
    const float front = Z(cabin_.front().u), back = Z(cabin_.back().u);
    std::vector<float> z = Stations(front, back, false);
    const float crown = 0.015f * h_;
    // Faces point away from the middle of the cabin.
    const glm::vec3 inside(0.f, Top((front + back) * 0.5f), (front + back) * 0.5f);
    auto glassAt = [&](float zm) {
      const float u = U(zm);
      for (size_t k = 0; k + 1 < cabin_.size(); ++k) {
        if (u <= cabin_[k].u && u >= cabin_[k + 1].u) return cabin_[k].glassAfter;
      }
      return false;
    };
    for (size_t i = 0; i + 1 < z.size(); ++i) {
      const float z0 = z[i], z1 = z[i + 1];
      const float b0 = Top(z0) - 0.005f, b1 = Top(z1) - 0.005f;
      const float t0 = std::max(b0, LineAt(cabin_, U(z0)) * h_), t1 = std::max(b1, LineAt(cabin_, U(z1)) * h_);
      const float xb0 = CabinX(z0, b0), xb1 = CabinX(z1, b1), xt0 = CabinX(z0, t0), xt1 = CabinX(z1, t1);
      const bool glass = glassAt((z0 + z1) * 0.5f);
      for (float side : {-1.f, 1.f}) {
        b_.Quad({side * xb0, b0, z0}, {side * xt0, t0, z0}, {side * xt1, t1, z1}, {side * xb1, b1, z1},
                {side, 0.3f, 0.f}, kGlass);
        const glm::vec3 mid(side * (xt0 + xt1) * 0.25f, (t0 + t1) * 0.5f, (z0 + z1) * 0.5f);
        b_.Quad({side * xt0, t0, z0}, {0.f, t0 + crown, z0}, {0.f, t1 + crown, z1}, {side * xt1, t1, z1},
                mid - inside, glass ? kGlass : kPaint);
      }
    }
    Pillars();
    // Door mirrors just behind the windscreen's foot.
    const float mz = front - 0.18f, my = Top(mz) + 0.04f, mx = CabinX(mz, my);
    for (float side : {-1.f, 1.f}) {
      const float x0 = side * mx, x1 = side * (mx + 0.16f);
      b_.Box({std::min(x0, x1), my, mz - 0.12f}, {std::max(x0, x1), my + 0.12f, mz}, kPaint);
    }
  }

  // A painted strip on both cabin sides along the side-view line p0-p1, `width` wide toward
  // `inside` (a side-view point within the window).
  void SideStrip(glm::vec2 p0, glm::vec2 p1, float width, glm::vec2 inside, const glm::vec4& colour) {
    const glm::vec2 d = glm::normalize(p1 - p0);
    glm::vec2 n(-d.y, d.x);
    if (glm::dot(n, inside - p0) < 0.f) n = -n;
    const glm::vec2 q[4] = {p0, p1, p1 + n * width, p0 + n * width};
    for (float side : {-1.f, 1.f}) {
      glm::vec3 v[4];
      for (int k = 0; k < 4; ++k) v[k] = {side * (CabinX(q[k].x, q[k].y) + 0.008f), q[k].y, q[k].x};
      b_.Quad(v[0], v[1], v[2], v[3], {side, 0.2f, 0.f}, colour);
    }
  }

  void Pillars() {
    // Side view (z, y) of the cabin's points.
    std::vector<glm::vec2> p;
    for (const auto& c : cabin_) p.emplace_back(Z(c.u), c.v * h_);
    const glm::vec2 inside((p.front().x + p.back().x) * 0.5f, (Top((p.front().x + p.back().x) * 0.5f) + h_) * 0.5f);
    // The windows' edges: A pillar along the windscreen, C pillar along the rear window.
    for (size_t k = 0; k + 1 < cabin_.size(); ++k) {
      if (!cabin_[k].glassAfter) continue;
      SideStrip(p[k], p[k + 1], k == 0 ? 0.08f : 0.14f, inside, kPaint);
    }
    // Roof rail along the top of the side windows.
    for (size_t k = 0; k + 1 < cabin_.size(); ++k) {
      if (!cabin_[k].glassAfter) SideStrip(p[k], p[k + 1], 0.05f, inside, kPaint);
    }
    // B pillar (and a second for the long cabin) between the doors' windows.
    size_t roof = 0;
    while (roof + 1 < cabin_.size() && cabin_[roof].glassAfter) ++roof;
    if (roof + 1 >= cabin_.size()) return;
    const float zr0 = p[roof].x, zr1 = p[roof + 1].x;
    std::vector<float> at = {def_.bPillar};
    if (def_.extras & kLongCabin) at = {0.28f, 0.62f};
    for (float f : at) {
      const float zb = zr0 + (zr1 - zr0) * f;
      const float yt = LineAt(cabin_, U(zb)) * h_, yb = Top(zb);
      SideStrip({zb + 0.05f, yb}, {zb + 0.05f, yt}, 0.1f, {zb - 1.f, (yb + yt) * 0.5f}, kPaint);
    }
  }

  // A roadster: raked windscreen in a frame, the cockpit opening, two seats and roll hoops.
  void OpenCockpit() {
    const float z0 = Z(cabin_[0].u), y0 = Top(z0);
    const float z1 = Z(cabin_[1].u), y1 = cabin_[1].v * h_;
    const float x0 = w_ * 0.84f * Taper(z0), x1 = w_ * 0.74f;
    b_.Quad({-x0, y0, z0}, {-x1, y1, z1}, {x1, y1, z1}, {x0, y0, z0}, {0.f, 0.6f, 1.f}, kGlass);
    b_.Quad({-x0, y0, z0 - 0.01f}, {-x1, y1, z1 - 0.01f}, {x1, y1, z1 - 0.01f}, {x0, y0, z0 - 0.01f}, {0.f, -0.6f, -1.f}, kGlass);
    b_.Box({-x1 - 0.02f, y1 - 0.04f, z1 - 0.03f}, {x1 + 0.02f, y1 + 0.01f, z1 + 0.03f}, kTrim);
    for (float side : {-1.f, 1.f}) {
      const glm::vec3 a(side * x0, y0, z0), c(side * x1, y1, z1);
      b_.Box(glm::min(a, c) - glm::vec3(0.025f, 0.f, 0.025f), glm::max(a, c) + glm::vec3(0.025f, 0.f, 0.025f), kTrim);
    }
    const float cz0 = z0 - 0.08f, cz1 = Z(-0.25f), cy = std::max(Top(cz0), Top(cz1)) + 0.004f, cx = w_ * 0.8f;
    b_.Quad({-cx, cy, cz0}, {cx, cy, cz0}, {cx, cy, cz1}, {-cx, cy, cz1}, {0, 1, 0}, kInterior);
    const float seatZ = cz1 + 0.35f;
    for (float side : {-1.f, 1.f}) {
      const float sx = side * w_ * 0.42f;
      b_.Box({sx - 0.22f, cy, seatZ - 0.1f}, {sx + 0.22f, cy + 0.42f, seatZ + 0.02f}, kSeat);
      b_.Box({sx - 0.1f, cy + 0.42f, seatZ - 0.08f}, {sx + 0.1f, cy + 0.56f, seatZ}, kSeat);
      b_.Box({sx - 0.03f, cy, seatZ - 0.22f}, {sx + 0.03f, cy + 0.5f, seatZ - 0.16f}, kChrome);
    }
  }

  // Bumpers, grille, lamps and number plates on the nose and the tail.
  void Ends() {
    const glm::vec4 bumper = def_.darkBumpers ? kTrim : (def_.extras & kStripes) ? kChrome : kPaint;
    for (float end : {1.f, -1.f}) {
      const bool front = end > 0.f;
      const float ze = end * l_, t = Taper(ze);
      const float yb = Bottom(ze);
      // Bumper: a bar across the end and round the corners, a dark lip under it.
      float b0 = 0.f, b1 = 0.f;
      BumperSpan(end, b0, b1);
      const float zIn = ze - end * 0.25f, zOut = ze + end * 0.07f;
      b_.Box({-w_ * t * 0.99f, b0, std::min(zIn, zOut)}, {w_ * t * 0.99f, b1, std::max(zIn, zOut)}, bumper);
      b_.Box({-w_ * t * 0.9f, yb, std::min(ze, zOut - end * 0.02f)}, {w_ * t * 0.9f, b0, std::max(ze, zOut - end * 0.02f)}, kTrim);
      const float face = zOut;
      auto part = [&](float x0, float x1, float y0, float y1, const glm::vec4& c, float proud = 0.015f) {
        const float za = front ? face - 0.005f : face - proud, zb = front ? face + proud : face + 0.005f;
        b_.Box({x0, y0, za}, {x1, y1, zb}, c);
      };
      if (s_.plates) {
        const Rect plate = PlateRect(front);
        part(plate.x0, plate.x1, plate.y0, plate.y1, front ? kPlateFront : kPlateRear);
      }
      // Lamps high on the face, and the grille between the head lamps.
      const CarLamps lamps = Lamps();
      const float ly = front ? lamps.headY : lamps.tailY;
      const float lampFace = ze + end * 0.005f;
      auto lamp = [&](float x0, float x1, float y0, float y1, const glm::vec4& c) {
        const float za = front ? lampFace - 0.01f : lampFace - 0.025f, zb = front ? lampFace + 0.025f : lampFace + 0.01f;
        b_.Box({x0, y0, za}, {x1, y1, zb}, c);
      };
      const float lx0 = w_ * t * 0.5f, lx1 = w_ * t * 0.9f;
      for (float side : {-1.f, 1.f}) {
        const float xa = side * lx0, xb = side * lx1;
        lamp(std::min(xa, xb), std::max(xa, xb), ly - 0.06f, ly + 0.06f, front ? kHeadlight : kTaillight);
        const float ia = side * lx1, ib = side * (lx1 + 0.04f);
        lamp(std::min(ia, ib), std::max(ia, ib), ly - 0.06f, ly + 0.06f, kIndicator);
      }
      if (front) {
        lamp(-lx0 + 0.04f, lx0 - 0.04f, std::max(b1 + 0.02f, ly - 0.1f), ly + 0.04f, kGrille);
      } else {
        lamp(-lx0 + 0.04f, lx0 - 0.04f, ly - 0.02f, ly + 0.02f, kChrome);
      }
    }
  }

  // A dark lip round each wheel opening, proud of the side.
  void Arches() {
    const float lip = (def_.extras & kCladding) ? 0.09f : 0.045f;
    const int steps = s_.far ? 5 : 10;
    for (float axle : {s_.frontAxle, s_.rearAxle}) {
      for (int k = 0; k < steps; ++k) {
        const float a0 = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(steps);
        const float a1 = glm::pi<float>() * static_cast<float>(k + 1) / static_cast<float>(steps);
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        const glm::vec2 c(axle, s_.wheelCentre);
        const glm::vec2 p0 = c + d0 * archR_, p1 = c + d1 * archR_, q0 = c + d0 * (archR_ + lip), q1 = c + d1 * (archR_ + lip);
        if (std::min(p0.y, p1.y) < 0.f) continue;
        for (float side : {-1.f, 1.f}) {
          auto v = [&](glm::vec2 p) {
            return glm::vec3(side * (w_ * Taper(p.x) + 0.012f), std::min(p.y, EdgeTop(p.x) - 0.02f), p.x);
          };
          b_.Quad(v(p0), v(q0), v(q1), v(p1), {side, 0.f, 0.f}, kTrim);
        }
      }
    }
    if (def_.extras & kCladding) {
      // Sill between the arches.
      const float z0 = s_.frontAxle - archR_ - 0.02f, z1 = s_.rearAxle + archR_ + 0.02f;
      for (float side : {-1.f, 1.f}) {
        const float x = side * (w_ + 0.012f);
        b_.Quad({x, 0.f, z0}, {x, 0.14f * h_, z0}, {x, 0.14f * h_, z1}, {x, 0.f, z1}, {side, 0.f, 0.f}, kTrim);
      }
    }
  }

  void Extras() {
    const unsigned e = def_.extras;
    if (e & kRoofRails) {
      const float z0 = Z(cabin_[1].u) - 0.1f, z1 = Z(cabin_[2].u) + 0.1f;
      const float y = LineAt(cabin_, U((z0 + z1) * 0.5f)) * h_;
      for (float side : {-1.f, 1.f}) {
        const float x = side * w_ * 0.62f;
        b_.Box({x - 0.03f, y, z1}, {x + 0.03f, y + 0.06f, z0}, kChrome);
      }
    }
    if (e & kSpareWheel) {
      const float y = (Top(-l_) + Bottom(-l_)) * 0.5f + 0.08f;
      spare_ = glm::vec3(0.f, y, -l_ - 0.02f);
    }
    if (e & kBed) {
      // Open load bed: walls along the sides, a tailgate, the front wall behind the cab.
      const float zf = Z(cabin_.back().u) - 0.02f, zb = -l_ + 0.02f;
      const float y0 = Top(zb), y1 = y0 + 0.17f * h_;
      for (float side : {-1.f, 1.f}) {
        const float xa = side * w_ * 0.95f * Taper(zb), xb = side * w_ * 0.82f;
        b_.Box({std::min(xa, xb), y0 - 0.01f, zb}, {std::max(xa, xb), y1, zf}, kPaint);
      }
      b_.Box({-w_ * 0.9f, y0 - 0.01f, zb - 0.02f}, {w_ * 0.9f, y1, zb + 0.06f}, kPaint);
      b_.Box({-w_ * 0.86f, y0 - 0.01f, zf - 0.06f}, {w_ * 0.86f, y1 + 0.04f, zf}, kPaint);
    }
    if (e & kSpoiler) {
      const float z0 = -l_ + 0.05f, z1 = -l_ + 0.3f, y = Top(-l_ + 0.15f);
      b_.Box({-w_ * 0.8f, y + 0.12f, z0}, {w_ * 0.8f, y + 0.16f, z1}, kPaint);
      for (float side : {-1.f, 1.f}) {
        const float x = side * w_ * 0.6f;
        b_.Box({x - 0.03f, y, z0 + 0.08f}, {x + 0.03f, y + 0.12f, z1 - 0.08f}, kTrim);
      }
    }
    if (e & kScoop) {
      const float z0 = Z(0.55f), z1 = Z(0.85f), y = Top((z0 + z1) * 0.5f) + 0.025f * h_;
      b_.TaperedBox({-0.28f, y - 0.02f, z0}, {0.28f, y + 0.07f, z1}, {0.03f, 0.15f, 0.02f},
                    {kPaint, kPaint, kPaint, kPaint, kPaint, kTrim});
    }
    if (e & kStripes) Stripes();
  }

  // Two white stripes over the bonnet, roof and boot lid.
  void Stripes() {
    const std::vector<float> z = Stations(l_, -l_, false);
    for (size_t i = 0; i + 1 < z.size(); ++i) {
      const float z0 = z[i], z1 = z[i + 1];
      auto surface = [&](float zz) {
        const float cab = LineAt(cabin_, U(zz)) * h_;
        const bool onCabin = U(zz) <= cabin_.front().u && U(zz) >= cabin_.back().u;
        return onCabin ? std::max(cab, Top(zz)) + 0.015f * h_ : Top(zz) + 0.025f * h_;
      };
      const float um = U((z0 + z1) * 0.5f);
      bool overGlass = false;
      for (size_t k = 0; k + 1 < cabin_.size(); ++k) {
        if (um <= cabin_[k].u && um >= cabin_[k + 1].u) overGlass = cabin_[k].glassAfter;
      }
      if (overGlass) continue;
      const float y0 = surface(z0) + 0.004f, y1 = surface(z1) + 0.004f;
      for (float side : {-1.f, 1.f}) {
        const float xa = side * 0.1f, xb = side * 0.28f;
        b_.Quad({xa, y0, z0}, {xb, y0 - 0.005f, z0}, {xb, y1 - 0.005f, z1}, {xa, y1, z1}, {0.f, 1.f, 0.f}, kStripe);
      }
    }
  }

 public:
  std::optional<glm::vec3> spare_;

 private:
  const CarShape& s_;
  const StyleDef& def_;
  MeshBuilder& b_;
  float w_, h_, l_;
  float archR_;
  std::vector<ProfilePoint> cabin_;
};

}  // namespace

CarShape CarShape::Typical(const glm::vec3& size, const std::string& style) {
  CarShape s;
  s.size = size;
  s.style = style;
  s.frontAxle = size.z * 0.31f;
  s.rearAxle = -size.z * 0.307f;
  s.wheelRadius = std::clamp(size.y * 0.235f, 0.28f, 0.45f);
  s.wheelCentre = s.wheelRadius - 0.14f;
  return s;
}

CarShape CarShape::Of(const VehicleTuning& tuning) {
  CarShape s;
  s.size = tuning.body.size;
  s.style = tuning.body.style;
  s.frontAxle = (tuning.wheelPositions[0].z + tuning.wheelPositions[1].z) * 0.5f;
  s.rearAxle = (tuning.wheelPositions[2].z + tuning.wheelPositions[3].z) * 0.5f;
  s.wheelRadius = tuning.wheel.radius;
  const float rest = tuning.wheel.suspensionDistance * (1.f - tuning.wheel.targetPosition);
  s.wheelCentre = tuning.wheelPositions[0].y - rest - tuning.body.clearance;
  return s;
}

std::shared_ptr<Mesh> VehicleMeshes::CarBody(const CarShape& shape) {
  MeshBuilder b;
  CarBodyModel model(shape, b);
  model.Build();
  auto out = b.Build("CarBody");
  if (model.spare_) {
    // A spare wheel on the tailgate.
    out->Append(*Tyre(0.3f, 0.16f), glm::translate(glm::mat4(1.f), *model.spare_) *
                                       glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), glm::vec3(0, 1, 0)));
  }
  return out;
}

CarLamps VehicleMeshes::Lamps(const CarShape& shape) {
  MeshBuilder unused;
  return CarBodyModel(shape, unused).Lamps();
}

CarWindscreen VehicleMeshes::Windscreen(const CarShape& shape) {
  MeshBuilder unused;
  return CarBodyModel(shape, unused).Windscreen();
}

CarPlates VehicleMeshes::Plates(const CarShape& shape) {
  MeshBuilder unused;
  return CarBodyModel(shape, unused).Plates();
}

CarPlates VehicleMeshes::HeavyPlates(const std::string& mesh, const glm::vec3& size) {
  const float h = size.y, l = size.z * 0.5f;
  CarPlates at;
  if (mesh == "BusBody") {  // both bumpers: h * 0.1 tall, standing 0.08 off the ends
    at.frontY = at.backY = h * 0.05f;
    at.frontZ = l + 0.08f;
    at.backZ = -l - 0.08f;
  } else if (mesh == "TruckCab") {  // the front bumper (h * 0.14, 0.1 proud); the back wall between the tail lamps
    at.frontY = h * 0.07f;
    at.frontZ = l + 0.1f;
    at.backY = h * 0.1f;
    at.backZ = -l;
  } else {  // a trailer: the underrun bar below the doors, 0.05 behind the body
    at.frontY = at.backY = h * 0.03f;
    at.frontZ = l;
    at.backZ = -l - 0.05f;
  }
  return at;
}

std::shared_ptr<Mesh> VehicleMeshes::Plate(const glm::vec2& size) {
  MeshBuilder b;
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  const glm::vec3 out(0.f, 0.f, 1.f);
  // u runs toward -X, which is the viewer's right as the camera draws it from +Z; v upward.
  b.Triangle({-x, -y, 0}, {x, -y, 0}, {x, y, 0}, out, kPaint, {1, 0}, {0, 0}, {0, 1});
  b.Triangle({-x, -y, 0}, {x, y, 0}, {-x, y, 0}, out, kPaint, {1, 0}, {0, 1}, {1, 1});
  return b.Build("Plate");
}

namespace {

// A body of a box's width from y = 0 up to `top`, open round each wheel of the shape whose
// axle lies within [-l, l]: skirt blocks between the openings, a dark well in each (so the
// road does not show through), and a dark frame round it.
void SkirtWithOpenings(MeshBuilder& b, const CarShape& s, float w, float l, float top) {
  const float r = s.wheelRadius + 0.07f;
  const float open = std::min(top - 0.02f, s.wheelCentre + r);
  std::vector<float> axles;
  for (float a : {s.frontAxle, s.rearAxle}) {
    if (a - r > -l && a + r < l) axles.push_back(a);
  }
  std::sort(axles.begin(), axles.end(), std::greater<float>());
  float z = l;
  auto block = [&](float z0, float z1) {
    if (z0 - z1 > 1e-3f) b.Box({-w, 0.f, z1}, {w, top, z0}, kPaint);
  };
  for (float a : axles) {
    block(z, a + r);
    // Above the opening, and the well behind it.
    b.Box({-w, open, a - r}, {w, top, a + r}, kPaint);
    b.Box({-w * 0.55f, 0.05f, a - r}, {w * 0.55f, open, a + r}, kTrim);
    for (float side : {-1.f, 1.f}) {
      const float x0 = side * (w - 0.01f), x1 = side * (w + 0.02f);
      const float xa = std::min(x0, x1), xb = std::max(x0, x1);
      b.Box({xa, open, a - r - 0.06f}, {xb, open + 0.06f, a + r + 0.06f}, kTrim);
      b.Box({xa, 0.f, a + r}, {xb, open, a + r + 0.06f}, kTrim);
      b.Box({xa, 0.f, a - r - 0.06f}, {xb, open, a - r}, kTrim);
    }
    z = a - r;
  }
  block(z, -l);
}

}  // namespace

CarShape CarShape::Cab(const VehicleTuning& tuning, float cabZ) {
  CarShape s = Of(tuning);
  s.frontAxle -= cabZ;
  s.rearAxle = -1e3f;  // under the frame, not the cab
  return s;
}

std::shared_ptr<Mesh> VehicleMeshes::BusBody(const glm::vec3& size) { return BusBody(CarShape::Typical(size)); }

std::shared_ptr<Mesh> VehicleMeshes::TruckCab(const glm::vec3& size) {
  CarShape s = CarShape::Typical(size);
  s.frontAxle = 0.f;
  s.rearAxle = -1e3f;
  return TruckCab(s);
}

std::shared_ptr<Mesh> VehicleMeshes::BusBody(const CarShape& shape) {
  MeshBuilder b;
  const glm::vec3 size = shape.size;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  // The body over its wheel openings.
  const float skirt = std::min(h * 0.4f, shape.wheelCentre + shape.wheelRadius + 0.2f);
  SkirtWithOpenings(b, shape, w, l, skirt);
  b.TaperedBox({-w, skirt, -l}, {w, h, l}, {w * 0.03f, l * 0.005f, l * 0.005f}, All(kPaint));
  // Long window band, the bus's signature; the door on the kerb side (+X) near the front.
  // The glass the driver looks out through is one outward face.
  SidePanes(b, w, -l * 0.9f, l * 0.78f, h * 0.5f, h * 0.86f, kGlass);
  SidePanes(b, w, l * 0.8f, l * 0.93f, h * 0.04f, h * 0.86f, kGlass, false, true);
  // Windscreen, destination sign, rear window.
  FrontPane(b, l, -w * 0.9f, w * 0.9f, h * 0.38f, h * 0.84f, kGlass);
  FrontPane(b, l, -w * 0.7f, w * 0.7f, h * 0.87f, h * 0.95f, kIndicator);
  EndPart(b, -l, false, -w * 0.8f, w * 0.8f, h * 0.6f, h * 0.86f, kGlass);
  // Bumpers, lamps.
  EndPart(b, l, true, -w, w, 0.f, h * 0.1f, kTrim, 0.08f);
  EndPart(b, -l, false, -w, w, 0.f, h * 0.1f, kTrim, 0.08f);
  LampPair(b, l, true, w, 0.6f, 0.9f, h * 0.15f, h * 0.22f, kHeadlight);
  LampPair(b, -l, false, w, 0.65f, 0.92f, h * 0.15f, h * 0.3f, kTaillight);
  // Roof unit.
  b.Box({-w * 0.5f, h, -l * 0.4f}, {w * 0.5f, h + 0.18f, -l * 0.1f}, kSteel);
  return b.Build("BusBody");
}

std::shared_ptr<Mesh> VehicleMeshes::TruckCab(const CarShape& shape) {
  MeshBuilder b;
  const glm::vec3 size = shape.size;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const float waist = h * 0.45f;
  SkirtWithOpenings(b, shape, w, l, waist);
  b.TaperedBox({-w, waist, -l}, {w, h * 0.92f, l}, {w * 0.03f, l * 0.12f, 0.f}, All(kPaint));
  // Air deflector on the roof, so the cab looks like a tractor unit.
  b.TaperedBox({-w * 0.9f, h * 0.92f, -l}, {w * 0.9f, h, l * 0.4f}, {w * 0.05f, l * 0.6f, 0.f}, All(kPaint));
  // Windscreen follows the slope of the upper cab front.
  {
    const float z0 = l + 0.02f, z1 = l * 0.88f + 0.02f;
    const float y0 = h * 0.55f, y1 = h * 0.88f;
    const float x = w * 0.88f;
    b.Quad({-x, y0, z0}, {-x, y1, z1}, {x, y1, z1}, {x, y0, z0}, {0, 0.3f, 1}, kGlass);
  }
  SidePanes(b, w, l * 0.05f, l * 0.85f, h * 0.56f, h * 0.85f, kGlass);
  // Big grille, bumper, lamps, steps.
  EndPart(b, l, true, -w * 0.7f, w * 0.7f, h * 0.16f, h * 0.42f, kTrim);
  EndPart(b, l, true, -w, w, 0.f, h * 0.14f, kTrim, 0.1f);
  LampPair(b, l, true, w, 0.75f, 0.95f, h * 0.18f, h * 0.26f, kHeadlight);
  LampPair(b, l, true, w, 0.75f, 0.95f, h * 0.28f, h * 0.32f, kIndicator);
  SideParts(b, w, l * 0.3f, l * 0.8f, h * 0.05f, h * 0.12f, kSteel);
  LampPair(b, -l, false, w, 0.75f, 0.95f, h * 0.05f, h * 0.15f, kTaillight);
  return b.Build("TruckCab");
}

std::shared_ptr<Mesh> VehicleMeshes::TrailerBody(const glm::vec3& size) {
  MeshBuilder b;
  const float w = size.x * 0.5f, h = size.y, l = size.z * 0.5f;
  const float floorY = h * 0.06f;
  b.Box({-w, floorY, -l}, {w, h, l}, All(kPaint));
  // Ribs along the sides and a frame at each end: a box van, not a bus.
  const glm::vec4 rib(0.82f, 0.82f, 0.84f, 1.f);
  const int ribs = std::max(2, static_cast<int>(size.z / 1.2f));
  for (int i = 0; i <= ribs; ++i) {
    float z = -l + 0.06f + (2.f * l - 0.12f) * static_cast<float>(i) / static_cast<float>(ribs);
    SideParts(b, w, z - 0.05f, z + 0.05f, floorY, h, rib);
  }
  b.Box({-w - 0.02f, h - 0.08f, -l}, {w + 0.02f, h + 0.02f, l}, rib);
  // Rear doors with their seam and handles, lamps, under-run bar.
  EndPart(b, -l, false, -0.02f, 0.02f, floorY, h, kTrim);
  EndPart(b, -l, false, -w * 0.5f, -w * 0.4f, h * 0.3f, h * 0.7f, kSteel, 0.05f);
  EndPart(b, -l, false, w * 0.4f, w * 0.5f, h * 0.3f, h * 0.7f, kSteel, 0.05f);
  LampPair(b, -l, false, w, 0.6f, 0.95f, floorY + 0.02f, floorY + 0.16f, kTaillight);
  b.Box({-w * 0.95f, 0.f, -l - 0.05f}, {w * 0.95f, floorY, -l + 0.2f}, kTrim);
  // Floor frame.
  b.Box({-w * 0.9f, 0.f, -l}, {w * 0.9f, floorY, l}, kTrim);
  return b.Build("TrailerBody");
}

namespace {

const glm::vec4 kRubber(0.07f, 0.07f, 0.08f, 0.f);
const glm::vec4 kTread(0.045f, 0.045f, 0.05f, 0.f);
const glm::vec4 kRimPaint(0.8f, 0.81f, 0.84f, 1.f);
const glm::vec4 kRimDark(0.16f, 0.16f, 0.18f, 1.f);
const glm::vec4 kHub(0.3f, 0.3f, 0.33f, 1.f);

// Point at angle a on a circle of radius r about the X axis, at x.
glm::vec3 OnRing(float x, float r, float a) { return {x, r * std::cos(a), r * std::sin(a)}; }

// Revolves a profile of (x, r) points about X into flat quads, `segments` round.
void Revolve(MeshBuilder& b, const std::vector<glm::vec2>& profile, const std::vector<glm::vec4>& colours, int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
      const glm::vec2 p = profile[k], q = profile[k + 1];
      const glm::vec3 v0 = OnRing(p.x, p.y, a0), v1 = OnRing(q.x, q.y, a0), v2 = OnRing(q.x, q.y, a1), v3 = OnRing(p.x, p.y, a1);
      // Away from the axis, or out of the face for the flat rings.
      const float am = (a0 + a1) * 0.5f;
      const glm::vec3 radial(0.f, std::cos(am), std::sin(am));
      const glm::vec2 d = q - p;
      glm::vec3 out = radial * d.x - glm::vec3(d.y, 0.f, 0.f);  // the profile's normal turned round
      b.Quad(v0, v1, v2, v3, out, colours[k]);
    }
  }
}

// A flat disc (or ring from r0 to r1) facing ±X at x.
void Disc(MeshBuilder& b, float x, float r0, float r1, float facing, int segments, const glm::vec4& c) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    if (r0 <= 0.f) {
      b.Triangle({x, 0.f, 0.f}, OnRing(x, r1, a0), OnRing(x, r1, a1), {facing, 0.f, 0.f}, c);
    } else {
      b.Quad(OnRing(x, r0, a0), OnRing(x, r1, a0), OnRing(x, r1, a1), OnRing(x, r0, a1), {facing, 0.f, 0.f}, c);
    }
  }
}

// A spoke on the rim face at x: a flat bar from r0 to r1 at angle a, wider at the hub.
void Spoke(MeshBuilder& b, float x, float facing, float r0, float r1, float a, float w0, float w1, const glm::vec4& c) {
  const glm::vec3 dir(0.f, std::cos(a), std::sin(a)), across(0.f, -std::sin(a), std::cos(a));
  const glm::vec3 base(x, 0.f, 0.f);
  const glm::vec3 p0 = base + dir * r0 - across * w0, p1 = base + dir * r0 + across * w0;
  const glm::vec3 p2 = base + dir * r1 + across * w1, p3 = base + dir * r1 - across * w1;
  const glm::vec3 lift(facing * 0.012f, 0.f, 0.f);
  b.Quad(p0 + lift, p1 + lift, p2 + lift, p3 + lift, {facing, 0.f, 0.f}, c);
  // Its two edges, so the spoke has depth seen at an angle.
  b.Quad(p0, p0 + lift, p3 + lift, p3, -across, c);
  b.Quad(p1, p1 + lift, p2 + lift, p2, across, c);
}

constexpr int kWheelSegments = 18;

}  // namespace

std::shared_ptr<Mesh> VehicleMeshes::Tyre(float radius, float width) {
  MeshBuilder b;
  const float hw = width * 0.5f, rim = radius * 0.66f;
  // Sidewall from the rim out to a rounded shoulder, the tread across.
  Revolve(b,
          {{-hw * 0.92f, rim}, {-hw, radius * 0.8f}, {-hw * 0.86f, radius * 0.97f}, {-hw * 0.6f, radius},
           {hw * 0.6f, radius}, {hw * 0.86f, radius * 0.97f}, {hw, radius * 0.8f}, {hw * 0.92f, rim}},
          {kRubber, kRubber, kRubber, kTread, kRubber, kRubber, kRubber}, kWheelSegments);
  return b.Build("Tyre");
}

std::shared_ptr<Mesh> VehicleMeshes::Rim(float radius, float width, int style) {
  style = std::clamp(style, 0, kRimStyles - 1);
  MeshBuilder b;
  const float hw = width * 0.5f, lipR = radius * 0.66f, faceR = radius * 0.6f, hubR = radius * 0.17f;
  // The barrel inside the tyre, seen through the spokes.
  Revolve(b, {{-hw * 0.9f, lipR * 0.98f}, {hw * 0.9f, lipR * 0.98f}}, {kRimDark}, kWheelSegments);
  for (float facing : {-1.f, 1.f}) {
    const float x = facing * hw * 0.86f;
    Disc(b, x, faceR, lipR, facing, kWheelSegments, kRimPaint);                  // the lip
    Disc(b, x - facing * 0.03f, 0.f, faceR, facing, 12, kRimDark);               // deep inside
    Disc(b, x + facing * 0.006f, 0.f, hubR, facing, 8, kHub);                    // the hub cap
    switch (style) {
      case 0:  // five broad spokes
        for (int i = 0; i < 5; ++i) {
          Spoke(b, x, facing, hubR * 0.8f, faceR, glm::two_pi<float>() * static_cast<float>(i) / 5.f, radius * 0.09f,
                radius * 0.06f, kRimPaint);
        }
        break;
      case 1:  // ten thin spokes
        for (int i = 0; i < 10; ++i) {
          Spoke(b, x, facing, hubR * 0.8f, faceR, glm::two_pi<float>() * static_cast<float>(i) / 10.f, radius * 0.035f,
                radius * 0.025f, kRimPaint);
        }
        break;
      case 2:  // a dish with round vents: a solid face with dark windows on it
        Disc(b, x + facing * 0.004f, hubR, faceR, facing, kWheelSegments, kRimPaint);
        for (int i = 0; i < 6; ++i) {
          const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 6.f;
          const glm::vec3 c = OnRing(x + facing * 0.008f, (hubR + faceR) * 0.5f, a);
          MeshBuilder vent;
          Disc(vent, 0.f, 0.f, radius * 0.11f, facing, 8, kRimDark);
          for (size_t k = 0; k < vent.positions.size(); ++k) {
            b.positions.push_back(vent.positions[k] + c);
            b.normals.push_back(vent.normals[k]);
            b.uvs.push_back(vent.uvs[k]);
            b.colours.push_back(vent.colours[k]);
          }
          const uint32_t base = static_cast<uint32_t>(b.positions.size() - vent.positions.size());
          for (uint32_t idx : vent.indices) b.indices.push_back(base + idx);
        }
        break;
      default:  // a six-point star: pairs of spokes meeting at the lip
        for (int i = 0; i < 6; ++i) {
          const float a = glm::two_pi<float>() * static_cast<float>(i) / 6.f;
          Spoke(b, x, facing, hubR * 0.8f, faceR, a - 0.12f, radius * 0.03f, radius * 0.045f, kRimPaint);
          Spoke(b, x, facing, hubR * 0.8f, faceR, a + 0.12f, radius * 0.03f, radius * 0.045f, kRimPaint);
        }
        break;
    }
  }
  return b.Build("Rim");
}

std::shared_ptr<Mesh> VehicleMeshes::Wheel(float radius, float width, int rimStyle) {
  auto out = std::make_shared<Mesh>();
  out->setName("Wheel");
  out->Append(*Tyre(radius, width));
  out->Append(*Rim(radius, width, rimStyle));
  return out;
}

std::shared_ptr<Mesh> VehicleMeshes::FarWheel(float radius, float width) {
  MeshBuilder b;
  const float hw = width * 0.5f;
  constexpr int kSegments = 10;
  Revolve(b, {{-hw, radius * 0.62f}, {-hw, radius}, {hw, radius}, {hw, radius * 0.62f}}, {kRubber, kTread, kRubber},
          kSegments);
  for (float facing : {-1.f, 1.f}) Disc(b, facing * hw * 0.9f, 0.f, radius * 0.62f, facing, kSegments, kRimPaint);
  return b.Build("FarWheel");
}

std::shared_ptr<Mesh> VehicleMeshes::DistantWheel(float radius, float width, float outward) {
  MeshBuilder b;
  const float hw = width * 0.5f, side = outward < 0.f ? -hw : hw;
  constexpr int kSegments = 8;
  // The far wheel's profile from its outer sidewall over the tread, run in the same direction
  // (toward +X) so the faces point the same way.
  if (side < 0.f) {
    Revolve(b, {{-hw, radius * 0.62f}, {-hw, radius}, {hw, radius}}, {kRubber, kTread}, kSegments);
  } else {
    Revolve(b, {{-hw, radius}, {hw, radius}, {hw, radius * 0.62f}}, {kTread, kRubber}, kSegments);
  }
  Disc(b, side * 0.9f, 0.f, radius * 0.62f, side < 0.f ? -1.f : 1.f, kSegments, kRimPaint);
  return b.Build("DistantWheel");
}

void VehicleMeshes::AppendPainted(Mesh& into, const Mesh& body, const glm::mat4& m, const glm::vec4& paint) {
  into.AppendPainted(body, m, paint);
}

}  // namespace game
