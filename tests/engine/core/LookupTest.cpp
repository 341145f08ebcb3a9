// Lookups by type, by tag and of systems answer what a walk over every object with
// dynamic_cast would, through every way objects and components come and go.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Base : public Component {
 public:
  int payload = 1;
};
class Derived : public Base {};
class Other : public Component {};
// Looked up as an interface that is not its first base: the pointer handed out is offset
// from the component's, so a wrong offset reads the wrong bytes.
class Steerable {
 public:
  virtual ~Steerable() = default;
  virtual int Id() const { return 7; }
  int steer = 42;
};
class Wheel : public Other, public Steerable {};

// What the lookups must answer, worked out the slow way.
template <class T>
std::vector<T*> Walk(const World& w, bool includeInactive) {
  std::vector<T*> out;
  for (auto& o : w.objects()) {
    if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    }
  }
  return out;
}

std::vector<GameObject*> WalkTag(const World& w, const std::string& tag) {
  std::vector<GameObject*> out;
  for (auto& o : w.objects()) {
    if (!o->destroyed() && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
  }
  return out;
}

template <class T>
void ExpectTypeLookups(World& w, const std::string& when) {
  for (bool inactive : {false, true}) {
    const auto expected = Walk<T>(w, inactive);
    EXPECT_EQ(w.FindObjectsOfType<T>(inactive), expected) << when << " (inactive " << inactive << ")";
    EXPECT_EQ(w.FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected.front()) << when;
  }
  for (auto& o : w.objects()) {
    if (o->destroyed()) continue;
    T* first = nullptr;
    std::vector<T*> all;
    for (auto& c : o->components()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
        if (!first) first = t;
        all.push_back(t);
      }
    }
    EXPECT_EQ(o->GetComponent<T>(), first) << when << " on " << o->name();
    EXPECT_EQ(o->GetComponents<T>(), all) << when << " on " << o->name();
  }
}

void ExpectAllLookups(World& w, const std::string& when, bool wheels) {
  ExpectTypeLookups<Base>(w, when);
  ExpectTypeLookups<Derived>(w, when);
  ExpectTypeLookups<Other>(w, when);
  if (wheels) ExpectTypeLookups<Wheel>(w, when);
  for (const std::string tag : {"Player", "Road", "Untagged"}) {
    const auto expected = WalkTag(w, tag);
    EXPECT_EQ(w.FindGameObjectsWithTag(tag), expected) << when << " tag " << tag;
    EXPECT_EQ(w.FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << when << " tag " << tag;
  }
}

}  // namespace

// A long seeded run of adds, switches, reparenting, retagging and destruction, checked after
// every step; the type lists are asked for at different moments so that some are filled from
// a scene already made and others follow it from the start.
TEST(Lookups, AgreeWithAWalkOverTheSceneThroughEveryChange) {
  testsupport::TestWorld tw;
  World& w = tw.world();
  ExpectTypeLookups<Base>(w, "empty");  // Base's list exists before anything else does
  std::mt19937 rng(2024);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::vector<Ref<GameObject>> objects;
  auto live = [&] {
    std::vector<GameObject*> out;
    for (auto& r : objects) {
      if (auto* o = r.get(); o && !o->destroyed()) out.push_back(o);
    }
    return out;
  };
  const char* tags[] = {"Player", "Road", "Untagged"};
  for (int step = 0; step < 400; ++step) {
    auto alive = live();
    const size_t op = alive.empty() ? 0 : pick(9);
    std::string what;
    if (op == 0 || op == 1) {
      Transform* parent = alive.empty() || pick(2) ? nullptr : alive[pick(alive.size())]->transform();
      objects.emplace_back(w.CreateGameObject("o" + std::to_string(step), parent));
      what = "create";
    } else {
      GameObject* o = alive[pick(alive.size())];
      switch (op) {
        case 2:
          switch (pick(4)) {
            case 0: o->AddComponent<Base>(); break;
            case 1: o->AddComponent<Derived>(); break;
            case 2: o->AddComponent<Other>(); break;
            default: o->AddComponent<Wheel>(); break;
          }
          what = "add";
          break;
        case 3: o->SetActive(!o->activeSelf()); what = "switch"; break;
        case 4: o->setTag(tags[pick(3)]); what = "tag"; break;
        case 5: {
          auto* other = alive[pick(alive.size())];
          o->transform()->SetParent(pick(3) == 0 ? nullptr : other->transform());
          what = "reparent";
          break;
        }
        case 6: w.Destroy(o); what = "destroy object"; break;
        case 7:
          if (!o->components().empty()) w.Destroy(o->components()[pick(o->components().size())].get());
          what = "destroy component";
          break;
        default: tw.Frames(1); what = "frame"; break;
      }
    }
    // Wheels are first asked for in a scene that already holds many.
    ExpectAllLookups(w, "step " + std::to_string(step) + " " + what, step >= 150);
    if (HasFailure()) return;
  }
  tw.Frames(1);
  ExpectAllLookups(w, "after the last frame", true);
}

TEST(Lookups, AnInterfaceBehindTheFirstBaseIsHandedOutAtItsOwnAddress) {
  testsupport::TestWorld tw;
  auto* o = tw->CreateGameObject("car");
  o->AddComponent<Base>();
  auto* wheel = o->AddComponent<Wheel>();
  for (int i = 0; i < 3; ++i) {  // the first answer is worked out, the later ones remembered
    Steerable* s = o->GetComponent<Steerable>();
    ASSERT_EQ(s, static_cast<Steerable*>(wheel));
    EXPECT_EQ(s->steer, 42);
    EXPECT_EQ(s->Id(), 7);
    EXPECT_EQ(o->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(o->GetComponent<Other>(), wheel);
  }
}

namespace {
class SystemA : public System {};
class SystemB : public System {};
}  // namespace

TEST(Lookups, SystemsAreFoundAgainAfterTheyChange) {
  testsupport::TestWorld tw;
  SystemA a;
  SystemB b;
  EXPECT_EQ(tw->GetSystem<SystemA>(), nullptr);
  tw->AddSystem(&a);
  EXPECT_EQ(tw->GetSystem<SystemA>(), &a);
  EXPECT_EQ(tw->GetSystem<SystemB>(), nullptr);
  tw->AddSystem(&b);
  EXPECT_EQ(tw->GetSystem<SystemB>(), &b);
  tw->RemoveSystem(&a);
  EXPECT_EQ(tw->GetSystem<SystemA>(), nullptr);
  EXPECT_EQ(tw->GetSystem<System>(), &b);
}

namespace {
std::vector<std::string>* gUpdates = nullptr;
class Stepper : public Component {
 public:
  explicit Stepper(std::string id) : id(std::move(id)) {}
  void Update() override {
    if (gUpdates) gUpdates->push_back(id);
    if (action) action();
  }
  std::string id;
  std::function<void()> action;
};
}  // namespace

// The frame step lists are kept between frames; every change of a component's state between
// or during steps must still show in the very next step.
TEST(Lookups, StepListsFollowComponentsMadeSwitchedAndDestroyed) {
  testsupport::TestWorld tw;
  std::vector<std::string> updates;
  gUpdates = &updates;
  auto* a = tw->CreateGameObject("a")->AddComponent<Stepper>("a");
  auto* b = tw->CreateGameObject("b")->AddComponent<Stepper>("b");
  auto* cObject = tw->CreateGameObject("c");
  auto* c = cObject->AddComponent<Stepper>("c");
  struct Case {
    const char* what;
    std::function<void()> between;  // before the frame
    std::function<void()> during;   // in a's step
    std::vector<std::string> expected;
  };
  Stepper* made = nullptr;
  const std::vector<Case> cases = {
      {"all three", {}, {}, {"a", "b", "c"}},
      {"b switched off in a's step", {}, [&] { b->setEnabled(false); }, {"a", "c"}},
      {"b stays off", {}, {}, {"a", "c"}},
      {"b back on between frames", [&] { b->setEnabled(true); }, {}, {"a", "b", "c"}},
      {"c's object off in a's step", {}, [&] { cObject->SetActive(false); }, {"a", "b"}},
      {"made in a's step: starts and steps next frame", [&] { cObject->SetActive(true); },
       [&] { made = tw->CreateGameObject("d")->AddComponent<Stepper>("d"); }, {"a", "b", "c"}},
      {"the made one steps", {}, {}, {"a", "b", "c", "d"}},
      {"b destroyed in a's step: no step after", {}, [&] { tw->Destroy(b->gameObject()); tw->Destroy(made); }, {"a", "b", "c", "d"}},
      {"both gone, their memory free", {}, {}, {"a", "c"}},
      {"a new one in place of the gone", [&] { tw->CreateGameObject("e")->AddComponent<Stepper>("e"); }, {}, {"a", "c", "e"}},
  };
  for (const auto& k : cases) {
    updates.clear();
    a->action = k.during;
    if (k.between) k.between();
    tw.Frames(1);
    a->action = nullptr;
    EXPECT_EQ(updates, k.expected) << k.what;
  }
  gUpdates = nullptr;
}
