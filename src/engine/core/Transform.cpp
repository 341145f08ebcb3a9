/*
 * Stores each node's pose relative to its parent and works out the world pose on demand. Local
 * setters write a value and call MarkDirty, which flags the caches of the whole subtree, raises
 * the versions and reports moved nodes to the world. World getters climb the parent chain and
 * refill a flagged cache; world setters convert through the parent's inverse and end in the same
 * local state. SetParent combines both, then lets the owner and the world update the active state.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  // Snaps values just under a full turn to 0. An input of -0.00001 becomes about 360 on the line
  // above, so without this the result could reach 360.
  if (r >= 360.f - 1e-4f) r = 0.f;
  return r;
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  // Z first, then X, then Y: q = qy * qx * qz.
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  // With R = Ry * Rx * Rz: forward = (sin y cos x, -sin x, cos y cos x),
  // right.y = sin z cos x and up.y = cos z cos x.
  const glm::quat n = glm::normalize(q);
  const glm::vec3 f = n * glm::vec3(0, 0, 1);
  const glm::vec3 r = n * glm::vec3(1, 0, 0);
  const glm::vec3 u = n * glm::vec3(0, 1, 0);
  float x = std::asin(glm::clamp(-f.y, -1.f, 1.f));
  float y, z;
  // The limit is a pitch of about 89.2 degrees. Beyond it cos x is so small that both atan2 calls
  // would work on near-zero arguments.
  if (std::abs(f.y) < 0.9999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {  // looking straight up or down: put the whole turn into y
    z = 0.f;
    // With z = 0 the right vector is (cos y, 0, -sin y), which gives y directly.
    y = std::atan2(-r.z, r.x);
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkDirty() {
  worldDirty_ = true;
  rotationDirty_ = true;
  ++version_;
  // The flag keeps a node in the world's list once, however often it moves; World::Step clears it
  // before drawing.
  if (!listedMove_) {
    listedMove_ = true;
    owner_->world().NoteMoved(this);
  }
  // Descendants are visited even if already dirty, because their version must rise with each move.
  for (auto* c : children_) c->MarkDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

glm::mat4 Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Applied right to left: scale, then rotation, then translation, and the parent's matrix last.
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    worldCache_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return worldCache_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  // A root answers from its local value and leaves rotationDirty_ alone.
  if (!parent_) return localRotation_;
  if (rotationDirty_) {
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    rotationDirty_ = false;
  }
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // Multiplies per axis and ignores rotation: a child turned 90 degrees about Z under a parent
  // scaled (2, 1, 1) reports (2, 1, 1), though its own y axis is the stretched one.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
  setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::setRotation(const glm::quat& q) {
  // Chosen so that parent rotation * local rotation gives q again.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // As setPosition then setRotation (neither changes the parent), with the subtree marked once.
  localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p;
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(Euler(d)); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(Euler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  glm::vec3 upv = worldUp;
  // An up vector almost parallel to dir would make the cross product below vanish. With the
  // default up, looking straight down uses +Z instead.
  if (std::abs(glm::dot(dir, glm::normalize(upv))) > 0.9999f) upv = glm::vec3(0, 0, 1);
  // Forward is +Z: build a basis whose third column is dir.
  glm::vec3 right = glm::normalize(glm::cross(upv, dir));
  glm::vec3 up = glm::cross(dir, right);
  glm::mat3 basis(right, up, dir);
  setRotation(glm::quat_cast(basis));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  glm::quat r = Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the node's own axes; the world branch multiplies on the
    // left.
    setLocalRotation(localRotation_ * r);
  } else {
    setRotation(r * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // The offset from the point is turned first: 90 degrees about +Y around the origin takes (0, 0,
  // 1) to (1, 0, 0).
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

// Unlinks only. Local values and caches stay as they were, so a caller that keeps the node must
// call MarkDirty.
void Transform::Detach() {
  if (parent_) {
    ++parentChanges_;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  bool wasActive = owner_->activeInHierarchy();
  // The world pose is read while the old parent is still linked, since these getters go through
  // parent_.
  glm::vec3 p = position();
  glm::quat q = rotation();
  glm::vec3 s = lossyScale();
  Detach();
  parent_ = newParent;
  ++parentChanges_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
      glm::vec3 ps = parent_->lossyScale();
      // World scale 3 under a parent scale of 2 gives 1.5. An axis where the parent's scale is 0
      // keeps the world value, avoiding a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                              ps.z != 0 ? s.z / ps.z : s.z);
    } else {
      localPosition_ = p;
      localRotation_ = q;
      localScale_ = s;
    }
  }
  MarkDirty();
  owner_->RefreshActiveInHierarchy();
  // Comes after the refresh, because the world compares the new state with wasActive to choose
  // enable or disable callbacks.
  owner_->world().OnActiveChanged(owner_, wasActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* c : children_) {
    if (c->gameObject()->name() == head) {
      if (slash == std::string_view::npos) return c;
      // If the rest of the path fails under this child, the search goes on with the next sibling
      // of the same name.
      if (auto* f = c->Find(path.substr(slash + 1))) return f;
    }
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    // The walk starts at this node, so a transform counts as a child of itself.
    if (t == other) return true;
  }
  return false;
}

}  // namespace engine
