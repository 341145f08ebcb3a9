/*
 * Folds the physics bodies, the parking referee and the stored keys into one 64-bit number, which
 * the replay code compares as text. Values go in one after another, so their order counts as much
 * as their content.
 */
#include "game/replay/StateHash.h"

#include <cstdio>
#include <cstring>
#include <variant>

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/level/ParkingManager.h"
#include "game/state/Keys.h"

namespace game {

namespace {

// FNV-1a over the bytes fed in.
class Hasher {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void Float(float v) {
    if (v == 0.f) v = 0.f;  // -0 and 0 are the same state
    uint32_t bits;
    // The exact bits are hashed, with no tolerance: the smallest difference in a position gives
    // another state.
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Vec(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // The length goes first so that neighbouring strings cannot run together: "ab", "c" and "a",
  // "bc" feed different bytes.
  void Text(const std::string& s) {
    Int(static_cast<int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t StateHash::Of(const engine::World& world) {
  Hasher h;
  // Bodies are hashed in the order the search returns them, so two runs match only if that order
  // is the same.
  for (const engine::RigidBody* b : world.FindObjectsOfType<engine::RigidBody>()) {
    h.Text(b->name());
    h.Vec(b->position());
    const glm::quat q = b->rotation();
    h.Float(q.w);
    h.Float(q.x);
    h.Float(q.y);
    h.Float(q.z);
    h.Vec(b->velocity());
    h.Vec(b->angularVelocity());
  }
  if (const ParkingManager* p = world.FindObjectOfType<ParkingManager>()) {
    for (bool flag : {p->t0, p->t1, p->t2, p->t3, p->tFront, p->tBack, p->isFinish, p->FinisheD, p->Score,
                      p->enabled()}) {
      h.Int(flag ? 1 : 0);
    }
    h.Int(p->CollisionCount);
    h.Float(p->minutes);
    h.Float(p->seconds);
  } else {
    h.Text("no referee");
  }
  for (const auto& [key, value] : engine::Prefs::Current().Entries()) {
    // Whether the ghost is shown changes what is drawn, not the run.
    if (key == Keys::kGhost) continue;
    h.Text(key);
    // The type's index keeps an int 1 apart from a float 1 under the same key.
    h.Int(static_cast<int64_t>(value.index()));
    if (const int* i = std::get_if<int>(&value)) h.Int(*i);
    if (const float* f = std::get_if<float>(&value)) h.Float(*f);
    if (const std::string* s = std::get_if<std::string>(&value)) h.Text(*s);
  }
  return h.value();
}

std::string StateHash::Text(uint64_t hash) {
  // Sixteen digits and the closing null. Leading zeros are kept, so 255 ends in "ff" after
  // fourteen zeros.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace game
