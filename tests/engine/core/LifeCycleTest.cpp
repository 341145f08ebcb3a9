// The runtime contract that game components rely on: creation, start, steps, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Small worlds are stepped by hand, a counted number of frames at a time, and what the components
// did is compared with what was expected. Recorder, PhaseSystem and the two partial components
// write one line per callback through Trace, which appends to the vector gTrace points at. The
// LifeCycle fixture sets that pointer before a test and clears it afterwards. Where creation steps
// would only be noise, a test empties the list before the frames it measures. Other checks ask the
// world directly, through lookups, Ref handles and the enabled lists.
std::vector<std::string>* gTrace = nullptr;

// With no fixture active the pointer is null and the line is dropped, so a traced component can
// also run outside a test body.
void Trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// The id given here, not the object's name, prefixes the lines, so expected lists depend on the
// constructor argument.
class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void Awake() override { Trace(id_ + ".Awake"); }
  void OnEnable() override { Trace(id_ + ".OnEnable"); }
  void Start() override { Trace(id_ + ".Start"); }
  void FixedUpdate() override { Trace(id_ + ".FixedUpdate"); }
  void Update() override { Trace(id_ + ".Update"); }
  void LateUpdate() override { Trace(id_ + ".LateUpdate"); }
  void OnDisable() override { Trace(id_ + ".OnDisable"); }
  void OnDestroy() override { Trace(id_ + ".OnDestroy"); }

 private:
  std::string id_;
};

// Looks another object up in its creation step: it must already exist in a scene build.
class Finder : public Component {
 public:
  void Awake() override { found = world().Find("Later") != nullptr; }
  // Starts false, so a failed lookup and an Awake that never ran both fail the test.
  bool found = false;
};

// Marks the points where the world calls its systems. AfterFrameStep is logged as
// "sys.AfterUpdate", after its place in the frame.
class PhaseSystem : public System {
 public:
  void PollEvents(World&) override { Trace("sys.Poll"); }
  void DispatchPointer(World&) override { Trace("sys.Pointer"); }
  void FixedStep(World&, float) override { Trace("sys.Fixed"); }
  void AfterFrameStep(World&) override { Trace("sys.AfterUpdate"); }
  void Render(World&) override { Trace("sys.Render"); }
  void EndOfFrame(World&) override { Trace("sys.EndOfFrame"); }
};

class LifeCycle : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  // The vector dies with the fixture, so the global must not keep pointing at it when the next
  // test begins.
  void TearDown() override { gTrace = nullptr; }
  std::vector<std::string> trace;
};

// Keeps the entries that begin with the prefix, in their original order. With "a.On", the lines
// "a.OnDisable" and "a.OnDestroy" stay and "a.Update" goes.
std::vector<std::string> Only(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& s : all) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

}  // namespace

TEST_F(LifeCycle, AwakeAndEnableAtOnceStartBeforeFirstStep) {
  testsupport::TestWorld tw(0.02f);  // two fixed steps a frame
  auto* go = tw->CreateGameObject("a");
  go->AddComponent<Recorder>("a");
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  trace.clear();
  tw.Frames(1);
  // Start comes once, ahead of even the first fixed step, and both fixed steps precede the single
  // Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, InactiveObjectConstructsButWaitsForActivation) {
  testsupport::TestWorld tw;
  auto* go = tw->CreateGameObject("a");
  // Switched off before the component is added, so the creation steps have no active object to run
  // on.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>("a");
  tw.Frames(2);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(r->awoken());
  go->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  tw.Frames(1);
  // Entries 0 and 1 are Awake and OnEnable from the activation, so entry 2 is the first thing the
  // new frame did.
  EXPECT_EQ(trace[2], "a.Start");
}

TEST_F(LifeCycle, ChildOfInactiveParentIsInactive) {
  testsupport::TestWorld tw;
  auto* parent = tw->CreateGameObject("p");
  auto* child = tw->CreateGameObject("c", parent->transform());
  child->AddComponent<Recorder>("c");
  trace.clear();
  parent->SetActive(false);
  // activeSelf is the object's own switch and ignores the parent; activeInHierarchy needs the
  // whole chain above to be on as well.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable"}));
  tw.Frames(1);
  EXPECT_EQ(Only(trace, "c.Update").size(), 0u);
  parent->SetActive(true);
  tw.Frames(1);
  // The count covers both frames: none from the one with the parent off, one from the one after
  // it.
  EXPECT_EQ(Only(trace, "c.Update").size(), 1u);
}

TEST_F(LifeCycle, DisabledComponentWaitsWithStartUntilEnabled) {
  testsupport::TestWorld tw;
  auto* go = tw->CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>("a");
  // Disabled before any frame has run, so Start is still owed when the component is enabled again.
  r->setEnabled(false);
  tw.Frames(2);
  EXPECT_TRUE(Only(trace, "a.Start").empty());
  r->setEnabled(true);
  tw.Frames(1);
  EXPECT_EQ(Only(trace, "a.Start").size(), 1u);
  EXPECT_EQ(Only(trace, "a.Update").size(), 1u);
}

TEST_F(LifeCycle, SceneBuildRunsCreationStepsAfterEveryObjectExists) {
  testsupport::TestWorld tw;
  Finder* finder = nullptr;
  tw->RegisterScene("S", 0, [&](World& w) {
    // The lookup target is created on the next line. An Awake run at once inside AddComponent
    // would miss it, so the scene build has to hold creation steps back until the builder returns.
    finder = w.CreateGameObject("First")->AddComponent<Finder>();
    w.CreateGameObject("Later");
  });
  tw->LoadSceneNow("S");
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->found);
  EXPECT_EQ(tw->activeSceneName(), "S");
}

TEST_F(LifeCycle, FrameOrderIsFixedThenUpdateThenLateThenRenderThenCommit) {
  // Declared before the world so that it is destroyed after it; the world is only given its
  // address.
  PhaseSystem sys;
  testsupport::TestWorld tw(0.01f);
  tw->AddSystem(&sys);
  tw->CreateGameObject("a")->AddComponent<Recorder>("a");
  trace.clear();
  tw.Frames(1);
  // At 0.01 s a frame there is one fixed step. Systems get their fixed and after-update calls once
  // the components have had theirs, and AfterFrameStep falls between Update and LateUpdate.
  EXPECT_EQ(trace, (std::vector<std::string>{"sys.Poll", "sys.Pointer", "a.Start", "a.FixedUpdate", "sys.Fixed",
                                             "a.Update", "sys.AfterUpdate", "a.LateUpdate", "sys.Render",
                                             "sys.EndOfFrame"}));
  tw->RemoveSystem(&sys);
}

// A component with nothing to do in some steps is left out of those and of no other: each
// overridden step keeps coming, frame after frame, whichever others it leaves empty.
class LateOnly : public Component {
 public:
  void LateUpdate() override { Trace("late.LateUpdate"); }
};
class FixedAndUpdate : public Component {
 public:
  void FixedUpdate() override { Trace("both.FixedUpdate"); }
  void Update() override { Trace("both.Update"); }
};

TEST_F(LifeCycle, EmptyStepsAreSkippedAndOverriddenOnesKeepComing) {
  testsupport::TestWorld tw(0.01f);
  tw->CreateGameObject("late")->AddComponent<LateOnly>();
  auto* both = tw->CreateGameObject("both")->AddComponent<FixedAndUpdate>();
  trace.clear();
  tw.Frames(3);
  // "late" was created first yet comes last in each frame: the phase decides the order before the
  // object does.
  EXPECT_EQ(trace, (std::vector<std::string>{"both.FixedUpdate", "both.Update", "late.LateUpdate",
                                             "both.FixedUpdate", "both.Update", "late.LateUpdate",
                                             "both.FixedUpdate", "both.Update", "late.LateUpdate"}));
  // Switched off and on again, it is stepped as before.
  both->setEnabled(false);
  both->setEnabled(true);
  trace.clear();
  tw.Frames(1);
  // The other component also steps in this frame, so its line is filtered out.
  EXPECT_EQ(Only(trace, "both."), (std::vector<std::string>{"both.FixedUpdate", "both.Update"}));
}

TEST_F(LifeCycle, DestroyTakesEffectAtEndOfFrameAndRefsReadEmpty) {
  testsupport::TestWorld tw;
  auto* go = tw->CreateGameObject("a");
  auto* child = tw->CreateGameObject("child", go->transform());
  auto* r = go->AddComponent<Recorder>("a");
  Ref<GameObject> ref(go);
  Ref<GameObject> childRef(child);
  Ref<Recorder> compRef(r);
  // One frame first, so that Start is behind it and the cleared trace holds only what follows the
  // request.
  tw.Frames(1);
  trace.clear();
  tw->Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  tw.Frames(1);
  EXPECT_FALSE(ref);
  // The child goes with its parent although only the parent was passed to Destroy.
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(tw->Find("a"), nullptr);
  // The component is disabled before it is destroyed, and each callback comes once.
  EXPECT_EQ(Only(trace, "a.On"), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(Only(trace, "a.Update").size(), 1u);  // the frame of the request still steps it
}

TEST_F(LifeCycle, DelayedDestroyWaitsForScaledTime) {
  testsupport::TestWorld tw(0.1f);
  auto* go = tw->CreateGameObject("a");
  Ref<GameObject> ref(go);
  // At 0.1 s a frame, four frames make 0.4 s and the object stays; the fifth reaches 0.5 s and
  // removes it.
  tw->Destroy(go, 0.5f);
  tw.Frames(4);
  EXPECT_TRUE(ref);
  tw.Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(LifeCycle, DestroyingOneComponentKeepsTheObject) {
  testsupport::TestWorld tw;
  auto* go = tw->CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>("a");
  Ref<Recorder> ref(r);
  // Passing the component instead of its object limits the destruction to it: the Ref empties,
  // while the object can still be found by name.
  tw->Destroy(r);
  tw.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(tw->Find("a"), go);
}

TEST_F(LifeCycle, FindSkipsInactiveObjects) {
  testsupport::TestWorld tw;
  auto* a = tw->CreateGameObject("a");
  a->setTag("Player");
  a->AddComponent<Recorder>("a");
  auto* b = tw->CreateGameObject("b");
  b->setTag("Player");
  a->SetActive(false);
  // Both objects carry the tag and a was made first, so getting b shows that a was skipped and not
  // merely outranked.
  EXPECT_EQ(tw->FindWithTag("Player"), b);
  EXPECT_EQ(tw->FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(tw->FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(tw->Find("a"), nullptr);
  EXPECT_EQ(tw->FindIncludingInactive("a"), a);
}

TEST_F(LifeCycle, SceneLoadAtEndOfFrameKeepsSurvivors) {
  testsupport::TestWorld tw;
  tw->RegisterScene("One", 0, [](World& w) { w.CreateGameObject("InOne"); });
  tw->RegisterScene("Two", 1, [](World& w) { w.CreateGameObject("InTwo"); });
  tw->LoadSceneNow("One");
  auto* keeper = tw->CreateGameObject("Keeper");
  // Marks the object to outlive the scene change below; InOne has no such mark and serves as the
  // counterpart.
  keeper->DontDestroyOnLoad();
  auto* kept = keeper->AddComponent<Recorder>("k");
  Ref<GameObject> one(tw->Find("InOne"));
  // True means the request was accepted, not that the scene has changed; the switch waits for the
  // end of the frame.
  ASSERT_TRUE(tw->LoadScene(1));
  EXPECT_EQ(tw->activeSceneName(), "One");  // not before the end of the frame
  EXPECT_TRUE(one);
  tw.Frames(1);
  EXPECT_EQ(tw->activeSceneName(), "Two");
  EXPECT_EQ(tw->activeSceneIndex(), 1);
  EXPECT_FALSE(one);
  EXPECT_NE(tw->Find("InTwo"), nullptr);
  EXPECT_EQ(tw->Find("Keeper"), keeper);
  EXPECT_FALSE(kept->destroyed());
  // An unknown scene name is refused with false and leaves a log line that contains the name.
  EXPECT_FALSE(tw->LoadScene("Nowhere"));
  EXPECT_TRUE(Log::Contains("Nowhere"));
}

TEST_F(LifeCycle, PrefabCopiesCarryTemplateSettings) {
  testsupport::TestWorld tw;
  // The function builds the contents under a fresh root, so the part is parented there and its
  // position is local to the copy.
  Prefab mark("Mark", [](GameObject& root) {
    auto* c = root.world().CreateGameObject("Part", root.transform());
    c->transform()->setLocalPosition({0, 1, 0});
  });
  mark.localScale = glm::vec3(2.f);
  auto* a = mark.Instantiate(tw.world(), {5, 0, 0});
  EXPECT_EQ(a->name(), "Mark");
  EXPECT_FLOAT_EQ(a->transform()->position().x, 5.f);
  auto* part = a->transform()->Find("Part");
  ASSERT_NE(part, nullptr);
  // The root stands at y 0 with scale 2 and the part at local y 1, so its world y is 0 + 2 * 1 =
  // 2.
  EXPECT_NEAR(part->position().y, 2.f, 1e-5f);  // scaled by the template's scale
  // Settings are read when a copy is made, so the next one gets 3.
  mark.localScale = glm::vec3(3.f);
  auto* b = mark.Instantiate(tw.world());
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 3.f);
}

namespace {
class Marker : public Component {};

// Turns the world's list into names, so that a comparison checks membership and order together.
std::vector<std::string> EnabledMarkers(World& w) {
  std::vector<std::string> out;
  for (auto* m : w.EnabledComponents<Marker>()) out.push_back(m->name());
  return out;
}
}  // namespace

// The per-type lists that frame code reads instead of walking every object: they follow
// every way a component can come and go, stay in scene order, and agree with the hierarchy.
TEST_F(LifeCycle, EnabledListsFollowSwitchesReparentingAndDestruction) {
  testsupport::TestWorld tw;
  auto* a = tw->CreateGameObject("a");
  auto* b = tw->CreateGameObject("b");
  auto* c = tw->CreateGameObject("c", b->transform());
  auto* d = tw->CreateGameObject("d");
  auto* ma = a->AddComponent<Marker>();
  c->AddComponent<Marker>();
  // The list exists from here on, so the later changes must update it and not just be picked up by
  // a first fill.
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "c"}));  // first use fills it

  d->AddComponent<Marker>();
  b->AddComponent<Marker>();  // added after c's, but b comes before c in the scene
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "b", "c", "d"}));

  b->SetActive(false);  // takes the child along
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "d"}));

  c->transform()->SetParent(a->transform());  // out from under the inactive parent
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "c", "d"}));

  a->SetActive(false);
  d->transform()->SetParent(b->transform());  // under an inactive parent
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_FALSE(d->activeInHierarchy());
  // Both roots are off now: a takes c along, and b takes d.
  EXPECT_TRUE(EnabledMarkers(tw.world()).empty());

  a->SetActive(true);
  ma->setEnabled(false);
  // b is still off, which keeps its own marker and d's out. a is active again but its marker is
  // disabled, so only c's is left.
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"c"}));

  ma->setEnabled(true);
  tw->Destroy(c);
  // A destroy request alone does not take the marker off the list; that happens when the frame is
  // closed.
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "c"}));  // until the frame ends
  tw.Frames(1);
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a"}));
  b->SetActive(true);
  EXPECT_TRUE(d->activeInHierarchy());
  // Switching b on brings back two markers at once, its own and that of d, which was moved under
  // it while it was off.
  EXPECT_EQ(EnabledMarkers(tw.world()), (std::vector<std::string>{"a", "b", "d"}));
}
