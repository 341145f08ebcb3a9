#pragma once
// Bullet-side state of the physics components. Included only by this folder's sources, so the
// public headers stay free of Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class RigidBody;
class Collider;
class WheelCollider;
class Joint;
class World;
class Transform;
class Component;

namespace detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Collision groups. Static colliders never meet each other; kinematic bodies meet only dynamic
// bodies and triggers; a static trigger needs a body on the other side.
enum Group : int {
  kStatic = 1,
  kDynamic = 2,
  kKinematic = 4,
  kTriggerStatic = 8,
  kTriggerBody = 16,
};
int MaskOf(int group);

enum class ProxyKind { Static, Body, Trigger };

// User pointer of every object we add to Bullet.
struct Proxy {
  ProxyKind kind = ProxyKind::Static;
  RigidBody* body = nullptr;      // Body: the owner; Trigger: the body it rides on, if any
  Collider* collider = nullptr;   // Static and Trigger: the collider itself
};

struct ColliderState {
  PhysicsWorld* world = nullptr;
  bool pending = false;  // needs binding before the next step
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;  // triangle data of a static mesh shape
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
  Proxy proxy;
  RigidBody* body = nullptr;     // compound it is part of, or body a trigger rides on
  btTransform followOffset;      // riding trigger: pose relative to the body's object frame
  uint64_t seenVersion = ~0ull;  // static: transform version of the pose in Bullet
  glm::vec3 builtScale{0.f};
  bool shapeDirty = true;
  bool dying = false;  // in its destructor: no callbacks may see it
};

struct BodyState {
  PhysicsWorld* world = nullptr;
  bool pending = false;
  bool inWorld = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<Collider*> colliders;  // compound children, in child order
  Proxy proxy;
  glm::vec3 com{0.f};          // in use, local to the object
  glm::vec3 comExplicit{0.f};
  bool comSet = false;
  bool keepVelocity = false;   // a rebuild keeps the motion; a re-enable starts at rest
  btVector3 savedLinear{0, 0, 0};
  btVector3 savedAngular{0, 0, 0};
  uint64_t writtenVersion = ~0ull;  // transform version after our last write
  glm::vec3 prevPos{0.f}, currPos{0.f};
  glm::quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
  // Sprung-mass cache: the enabled wheels below the body as of `sprungGatherStamp`, then the
  // split for the mass, centre and wheel places it was worked out for.
  std::vector<WheelCollider*> sprungGathered;
  uint64_t sprungGatherStamp = ~0ull;
  std::vector<WheelCollider*> sprungWheels;
  std::vector<glm::vec3> sprungPositions;
  std::vector<glm::vec3> sprungScratch;  // the positions last read, kept to spare an allocation
  // The versions of the body's and the wheels' transforms they were read at: while these
  // hold, so do the positions, and the other wheels of a step need not read them again.
  std::vector<uint64_t> sprungVersions;
  std::vector<float> sprungMasses;
  float sprungForMass = -1.f;
  glm::vec3 sprungForCom{0.f};
};

// Holds a resting tyre's contact point: a forward and a sideways row against the ground,
// each bounded by the friction the tyre can give, solved with the other contacts.
class TyreConstraint : public btTypedConstraint {
 public:
  explicit TyreConstraint(btRigidBody& body);
  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  bool active = false;
  btVector3 anchorBody{0, 0, 0};    // contact point in the body's centre-of-mass frame
  btVector3 anchorGround{0, 0, 0};  // world
  btVector3 dir[2];                 // forward, sideways
  btScalar bound[2] = {0, 0};       // largest impulse per row [N·s]
};

struct WheelState {
  PhysicsWorld* world = nullptr;
  float omega = 0.f;   // spin [rad/s]
  float spin = 0.f;    // angle [rad]
  float offset = -1.f; // wheel centre below the hardpoint [m]; < 0 until the first step
  bool grounded = false;
  WheelHit hit;
  bool sticky = false;
  float slowTime = 0.f;  // seconds below the sticky speed without drive
  float lastMotor = 0.f, lastBrake = 0.f;
  bool inputsSeen = false;
  std::unique_ptr<TyreConstraint> tyre;
  btRigidBody* tyreBody = nullptr;  // body the constraint was made for
  // The body the wheel hangs from, as FindBody last found it, and WheelCollider::changes() then.
  RigidBody* body = nullptr;
  uint64_t bodyFoundAt = 0;
  bool bodyFound = false;
};

struct JointState {
  PhysicsWorld* world = nullptr;
  bool pending = true;
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
};

// Pose of a body's object from its Bullet body (whose origin is the centre of mass).
btTransform ObjectPose(const BodyState& s);

// The enabled body on the component's object or the nearest parent.
RigidBody* FindBody(const Component& c);
// FindBody for a wheel, looked up again only when wheels, bodies or the hierarchy changed.
RigidBody* WheelBody(const WheelCollider& w);

// The world pose of a collider's shape centre.
btTransform ShapePose(const Collider& c);

// Least-variance share of the body mass carried by the wheel.
float SprungMass(RigidBody& body, const WheelCollider& w);
// Grows whenever a wheel or a body is made, enabled, disabled or removed: the sprung-mass
// cache gathers again.
inline uint64_t wheelChanges = 0;

// Closest non-trigger hit along a segment, skipping one object.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
      : ClosestRayResultCallback(from, to), skip(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
  const btCollisionObject* skip;
  int child = -1;
};

// Bullet's ray test against a convex shape stops within a tolerance that grows with the
// shape's size, which on a large ground box is millimetres and makes a resting wheel jitter.
// Boxes are re-intersected exactly here.
void RefineHit(RayCallback& cb, const btVector3& from, const btVector3& to);

// Builds a collider's shape at the given world scale; nullptr when it has nothing to collide.
std::unique_ptr<btCollisionShape> BuildShape(Collider& c, const glm::vec3& scale, bool forBody);

// One physics step of a wheel, from the pre-step callback.
void StepWheel(WheelCollider& w, PhysicsWorld::Impl& impl, float h);

}  // namespace detail


struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld* self);
  ~Impl();

  // Bullet's pools of contact manifolds and collision algorithms, each written through when
  // made: 4,096 of each by default, some 4 MB, where a level has a few dozen touching pairs.
  // Past a pool Bullet takes from the heap, so a smaller one changes nothing else.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  PhysicsWorld* self;
  World* world = nullptr;
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dyn;  // our DynamicsWorld
  std::unique_ptr<btOverlapFilterCallback> filter;
  glm::vec3 gravity{0.f, -9.81f, 0.f};
  long long steps = 0;
  float lastStep = 0.01f;
  bool sweepNeeded = true;
  bool rebindAll = false;
  bool stepping = false;

  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<WheelCollider*> wheels;
  std::vector<Joint*> joints;
  // Colliders with their own Bullet object, split by who moves them; rebuilt when bindings change.
  std::vector<Collider*> statics;    // follow their transforms when moved by hand
  // Beside each static: its transform and the version last seen, so a step reads only the
  // transforms of the many statics that stand still, not the colliders themselves.
  struct StaticPose {
    const Transform* transform;
    uint64_t seenVersion;
  };
  std::vector<StaticPose> staticPoses;
  std::vector<Collider*> followers;  // triggers riding on a body
  bool listsDirty = true;
  bool anyPending = true;
  void RefreshLists();

  // Overlap bookkeeping, kept in insertion order so that callbacks come in a stable order.
  struct Pair {
    Collider* a;
    Collider* b;
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  struct PairHash {
    size_t operator()(const Pair& p) const {
      return std::hash<const void*>()(p.a) * 31u + std::hash<const void*>()(p.b);
    }
  };
  struct PairSet {
    std::vector<Pair> order;
    std::unordered_set<Pair, PairHash> set;
    bool Has(const Pair& p) const { return set.count(p) != 0; }
    bool Insert(const Pair& p) {
      if (!set.insert(p).second) return false;
      order.push_back(p);
      return true;
    }
    void Clear() {
      order.clear();
      set.clear();
    }
    void RemoveWith(const Collider* c);
  };
  PairSet triggersPrev, triggersNow, contactsPrev, contactsNow;
  // Contacts of a body that was made kinematic (a paused vehicle): kinematic bodies get no
  // contacts with static colliders, so without this, letting go where the body rests would
  // count as a new contact. Value: steps of grace left once the body is dynamic again.
  std::unordered_map<Pair, int, PairHash> heldContacts;
  static constexpr int kHeldContactGrace = 3;
  void HoldContactsOf(const RigidBody* body);
  void AgeHeldContacts();
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes freed once nothing refers to them

  enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, Contact };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    Collision forA, forB;  // contacts only
  };
  std::vector<Event> events;

  // Binding and rebuilding.
  void Sync();
  void Sweep();
  void Bind(Collider* c);
  void Unbind(Collider* c);
  void RebuildBody(RigidBody* b);
  void TakeOutBody(RigidBody* b);  // out of Bullet, with its constraints
  void DropConstraintsOf(btRigidBody* rb);
  void MakeJoint(Joint* j);
  void DropJoint(Joint* j);
  void DropTyre(WheelCollider* w);
  RigidBody* BodyFor(Collider* c) const;
  void SyncPoses();
  void AddOwnObject(Collider* c);
  void RemoveOwnObject(Collider* c);

  // Stepping.
  void PreTick(float h);
  void ScanPairs();
  void Deliver();
  void DeliverTrigger(Collider* self, Collider* other, EventKind kind);
  void DeliverContact(Collider* self, const Collision& c);
  void ExitPairsOf(Collider* c);
  Collider* ColliderAt(const btCollisionObject* o, int childIndex) const;

  bool Cast(const btVector3& from, const btVector3& to, RaycastHit* hit) const;
};

}  // namespace engine
