/*
 * Connects colliders to the physics world and turns their settings into Bullet shapes. OnEnable
 * registers the collider if its world has physics, and the setters report through Changed(), which
 * does nothing while it is unregistered. BuildShape later reads the current settings, so values
 * set early are not lost. The built shape and the mesh data behind it belong to the collider's
 * ColliderState.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {
// Keeps Bullet away from zero, negative, huge and NaN sizes.
float Dim(float v) {
  v = std::fabs(v);
  // NaN and infinity both become the smallest size. The test comes before the clamp, which would
  // let NaN through.
  if (!std::isfinite(v)) return 1e-3f;
  return std::clamp(v, 1e-3f, 1e5f);
}
}  // namespace

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
  // The derived part is already destroyed here, so BuildShape could no longer recognise the shape;
  // state_ is still alive for the removal.
  if (state_->world) {
    state_->dying = true;
    state_->world->Remove(this);
  }
}

void Collider::OnEnable() {
  if (auto* pw = PhysicsWorld::Of(world())) pw->Add(this);
}

void Collider::OnDisable() {
  if (state_->world) state_->world->Remove(this);
}

void Collider::Changed() {
  if (state_->world) state_->world->MarkDirty(this);
}

void Collider::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  Changed();
}

void Collider::setFriction(float f) {
  friction_ = std::isfinite(f) ? std::max(0.f, f) : 0.f;
  Changed();
}

void Collider::setBounciness(float b) {
  bounciness_ = std::isfinite(b) ? std::clamp(b, 0.f, 1.f) : 0.f;
  Changed();
}

void Collider::setCenter(const glm::vec3& c) {
  center_ = c;
  Changed();
}

RigidBody* Collider::attachedRigidbody() const {
  // A plane stays static even under a body, matching BodyFor in the binding code.
  if (dynamic_cast<const PlaneCollider*>(this)) return nullptr;
  return detail::FindBody(*this);
}

namespace detail {

std::unique_ptr<btCollisionShape> BuildShape(Collider& c, const glm::vec3& scale, bool forBody) {
  const glm::vec3 s = glm::abs(scale);
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    const glm::vec3 size = box->size() * s;
    // Bullet takes half extents: a scaled edge of 2 becomes 1.
    return std::make_unique<btBoxShape>(btVector3(Dim(size.x), Dim(size.y), Dim(size.z)) * 0.5f);
  }
  if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    return std::make_unique<btSphereShape>(Dim(sphere->radius() * std::max({s.x, s.y, s.z})));
  }
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    const int axis = std::clamp(cap->direction(), 0, 2);
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = Dim(cap->radius() * across);
    // Bullet wants the distance between the cap centres, not the full height: height 2 with radius
    // 0.5 gives 1.
    const float straight = std::max(0.f, Dim(cap->height() * s[axis]) - 2.f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
  }
  if (dynamic_cast<PlaneCollider*>(&c)) {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  }
  if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    const auto& v = mesh->vertices();
    if (v.empty()) return nullptr;
    // Bullet's triangle mesh shape cannot move dynamically, so a body gets the hull.
    if (mesh->convex() || forBody) {
      auto hull = std::make_unique<btConvexHullShape>();
      // Signed scale keeps a mirrored mesh mirrored. Passing false puts off the bounds until all
      // points are in; recalcLocalAabb then computes them once.
      for (auto& p : v) hull->addPoint(ToBt(p * scale), false);
      hull->recalcLocalAabb();
      return hull;
    }
    // Triangles that name a missing vertex are dropped rather than read out of bounds.
    auto& st = c.state();
    // Bullet's vertex array stores pointers into these buffers without copying, so they must live
    // as long as the shape does.
    st.meshVertices.clear();
    st.meshIndices.clear();
    for (auto& p : v) {
      const glm::vec3 q = p * scale;
      st.meshVertices.insert(st.meshVertices.end(), {q.x, q.y, q.z});
    }
    const auto& idx = mesh->indices();
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
      st.meshIndices.insert(st.meshIndices.end(),
                            {static_cast<int>(idx[i]), static_cast<int>(idx[i + 1]), static_cast<int>(idx[i + 2])});
    }
    if (st.meshIndices.empty()) return nullptr;
    st.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(st.meshIndices.size() / 3), st.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(v.size()), st.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    return std::make_unique<btBvhTriangleMeshShape>(st.mesh.get(), true);
  }
  return nullptr;
}

}  // namespace detail
}  // namespace engine
