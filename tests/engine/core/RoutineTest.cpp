// Routines and named delayed calls: what stops them and what time they count.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Routines and named calls are started on small components, the world is run for a counted number
// of frames, and counters on the component show how far they came. Ticker's routines each wait in
// a different way and record progress in its public fields; Caller counts the runs of one named
// call. Frame length times frame count gives the elapsed time, so expected values follow by
// arithmetic, with timeScale changing the scaled part. The routine tests also read the world's
// pending count, which still works once the component is gone.
class Ticker : public Component {
 public:
  // Shared by EverySecond, Outer and Immediate, so a test runs just one of these on a given
  // Ticker.
  int steps = 0;
  int framesSeen = 0;
  bool finished = false;
  // -1 means the end of a frame has not been reached yet.
  int64_t endOfFrameAt = -1;
  int64_t updateFrame = -1;

  // Never finishes by itself, so it ends only when something stops it. The count rises after each
  // wait, which makes it the number of full seconds passed.
  Routine EverySecond() {
    for (;;) {
      co_await WaitForSeconds{1.f};
      ++steps;
    }
  }
  // Counts one per resumption and finishes in the same resumption as the last count. With n of 0
  // it finishes without waiting.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      ++framesSeen;
    }
    finished = true;
  }
  Routine AtEnd() {
    co_await EndOfFrame{};
    endOfFrameAt = world().time().frameCount;
  }
  // The condition reads the flag through the pointer at each test, so the bool must outlive the
  // wait.
  Routine Until(bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    finished = true;
  }
  // Waits for a whole routine: steps moves only after the inner one has ended, while framesSeen
  // shows its progress.
  Routine Outer() {
    co_await Frames(2);
    ++steps;
  }
  Routine Immediate() {
    ++steps;  // runs synchronously up to the first wait
    co_await WaitForSeconds{10.f};
    ++steps;
  }
  void Update() override { updateFrame = world().time().frameCount; }
};

class Caller : public Component {
 public:
  int calls = 0;
  // Invoke finds calls by this string. Awake runs as the component is added to an active object,
  // so the name is known before a test can use it.
  void Awake() override { RegisterInvoke("LoadBgSound", [this] { ++calls; }); }
};

}  // namespace

TEST(Routines, RunToFirstWaitSynchronously) {
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->AddComponent<Ticker>();
  t->StartCoroutine(t->Immediate());
  // No frame has run, so the 1 was counted inside StartCoroutine and the second increment is still
  // behind its wait.
  EXPECT_EQ(t->steps, 1);
}

TEST(Routines, SecondsCountScaledTimeAndStopAtTimeScaleZero) {
  testsupport::TestWorld tw(0.1f);
  auto* t = tw->CreateGameObject("t")->AddComponent<Ticker>();
  t->StartCoroutine(t->EverySecond());
  tw.Frames(10);
  EXPECT_EQ(t->steps, 1);
  tw->time().timeScale = 0.f;
  // Ten seconds of real time, but no scaled time, so the wait does not advance.
  tw.Frames(100);
  EXPECT_EQ(t->steps, 1);
  tw->time().timeScale = 2.f;
  // 5 frames * 0.1 s * scale 2 = 1 s.
  tw.Frames(5);  // one more scaled second
  EXPECT_EQ(t->steps, 2);
}

TEST(Routines, TimeScaleZeroStopsFixedStepsButNotFrames) {
  testsupport::TestWorld tw(0.02f);
  struct Counter : Component {
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
  };
  auto* c = tw->CreateGameObject("c")->AddComponent<Counter>();
  tw.Frames(5);
  // Two fixed steps in each of the five frames.
  EXPECT_EQ(c->fixed, 10);
  tw->time().timeScale = 0.f;
  double before = tw->time().time;
  tw.Frames(5);
  EXPECT_EQ(c->fixed, 10);
  EXPECT_EQ(c->frames, 10);
  // Exact comparison is right here, because a scale of zero must leave the clock untouched.
  EXPECT_EQ(tw->time().time, before);
  EXPECT_GT(tw->time().unscaledTime, before);
}

TEST(Routines, NextFrameAndEndOfFrame) {
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->AddComponent<Ticker>();
  tw.Frames(1);
  t->StartCoroutine(t->Frames(3));
  t->StartCoroutine(t->AtEnd());
  tw.Frames(1);
  EXPECT_EQ(t->framesSeen, 1);
  // The frame number is still the same once Frames returns, so the routine resumed within the
  // frame just run.
  EXPECT_EQ(t->endOfFrameAt, tw->time().frameCount);
  tw.Frames(2);
  EXPECT_TRUE(t->finished);
  // Finished routines must leave the pending list, not just stop counting.
  EXPECT_EQ(tw->pendingRoutineCount(), 0u);
}

TEST(Routines, WaitUntilAndNestedRoutine) {
  testsupport::TestWorld tw;
  auto* t = tw->CreateGameObject("t")->AddComponent<Ticker>();
  bool flag = false;
  t->StartCoroutine(t->Until(&flag));
  tw.Frames(3);
  EXPECT_FALSE(t->finished);
  flag = true;
  tw.Frames(1);
  EXPECT_TRUE(t->finished);

  auto* u = tw->CreateGameObject("u")->AddComponent<Ticker>();
  u->StartCoroutine(u->Outer());
  tw.Frames(2);
  EXPECT_EQ(u->framesSeen, 2);
  // The inner routine is done after two frames; the outer one is given a third in which to carry
  // on.
  tw.Frames(1);
  EXPECT_EQ(u->steps, 1);
}

// One way of interrupting a routine. The action is a plain function pointer, so its lambda can
// capture nothing and gets the world, object and component as arguments.
struct StopCase {
  const char* name;
  void (*act)(testsupport::TestWorld&, GameObject*, Ticker*);
  bool keepsRunning;
};

TEST(Routines, DeactivateAndDestroyStopButDisableDoesNot) {
  const StopCase cases[] = {
      {"disable component", [](testsupport::TestWorld&, GameObject*, Ticker* t) { t->setEnabled(false); }, true},
      {"deactivate object", [](testsupport::TestWorld&, GameObject* g, Ticker*) { g->SetActive(false); }, false},
      {"deactivate parent",
       [](testsupport::TestWorld&, GameObject* g, Ticker*) { g->transform()->parent()->gameObject()->SetActive(false); },
       false},
      {"destroy component", [](testsupport::TestWorld& w, GameObject*, Ticker* t) { w->Destroy(t); }, false},
      {"destroy object", [](testsupport::TestWorld& w, GameObject* g, Ticker*) { w->Destroy(g); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestWorld tw(0.25f);
    auto* parent = tw->CreateGameObject("p");
    auto* go = tw->CreateGameObject("t", parent->transform());
    auto* t = go->AddComponent<Ticker>();
    // Some rows destroy the component, after which t must not be read; the Ref tells whether it
    // still exists.
    Ref<Ticker> ref(t);
    t->StartCoroutine(t->EverySecond());
    tw.Frames(4);
    ASSERT_EQ(t->steps, 1);
    c.act(tw, go, t);
    tw.Frames(8);
    if (c.keepsRunning) {
      // 4 frames of 0.25 s gave the first step, and 8 more add two seconds, hence 3.
      EXPECT_EQ(t->steps, 3);
    } else {
      EXPECT_EQ(tw->pendingRoutineCount(), 0u);
      if (ref) {
        EXPECT_EQ(t->steps, 1);
      }
    }
    // reactivating does not bring a stopped routine back
    if (ref && !go->activeInHierarchy()) {
      // Switching on both parent and object serves either deactivation row. Another two seconds
      // then pass, in which a revived routine would count on.
      parent->SetActive(true);
      go->SetActive(true);
      tw.Frames(8);
      EXPECT_EQ(t->steps, 1);
    }
  }
}

TEST(Routines, StartingOnInactiveObjectIsRefused) {
  testsupport::TestWorld tw;
  auto* go = tw->CreateGameObject("t");
  auto* t = go->AddComponent<Ticker>();
  go->SetActive(false);
  // Calling Immediate only creates the routine. The refusal comes before its body begins, so even
  // the increment ahead of the first wait is missing, and the handle reports done.
  auto c = t->StartCoroutine(t->Immediate());
  EXPECT_TRUE(c.done());
  EXPECT_EQ(t->steps, 0);
  EXPECT_TRUE(Log::Contains("inactive"));
}

TEST(DelayedCalls, ByNameAfterScaledDelay) {
  testsupport::TestWorld tw(0.1f);
  auto* c = tw->CreateGameObject("c")->AddComponent<Caller>();
  c->Invoke("LoadBgSound", 0.5f);
  EXPECT_TRUE(c->IsInvoking("LoadBgSound"));
  tw.Frames(4);
  // 0.4 s have passed of the 0.5 s delay; the next frame completes it.
  EXPECT_EQ(c->calls, 0);
  tw.Frames(1);
  EXPECT_EQ(c->calls, 1);
  EXPECT_FALSE(c->IsInvoking("LoadBgSound"));

  c->Invoke("LoadBgSound", 0.2f);
  tw->time().timeScale = 0.f;
  // The 0.2 s delay stands still at scale zero, and two normal frames then use it up.
  tw.Frames(20);
  EXPECT_EQ(c->calls, 1);
  tw->time().timeScale = 1.f;
  tw.Frames(2);
  EXPECT_EQ(c->calls, 2);
}

TEST(DelayedCalls, OnRealTimeTheyRunOnWhileTheGameIsPaused) {
  testsupport::TestWorld tw(0.1f);
  auto* c = tw->CreateGameObject("c")->AddComponent<Caller>();
  tw->time().timeScale = 0.f;
  c->InvokeRealtime("LoadBgSound", 0.5f);
  EXPECT_TRUE(c->IsInvoking("LoadBgSound"));
  tw.Frames(4);
  EXPECT_EQ(c->calls, 0);
  tw.Frames(1);
  EXPECT_EQ(c->calls, 1);
  c->InvokeRealtime("LoadBgSound", 0.2f);
  c->CancelInvoke("LoadBgSound");
  // Half a second of real time, well past the cancelled 0.2 s.
  tw.Frames(5);
  EXPECT_EQ(c->calls, 1);
}

TEST(DelayedCalls, CancelDisableAndDestroy) {
  testsupport::TestWorld tw(0.1f);
  auto* go = tw->CreateGameObject("c");
  auto* c = go->AddComponent<Caller>();
  c->InvokeRepeating("LoadBgSound", 0.1f, 0.1f);
  tw.Frames(3);
  // First call after 0.1 s, then one every 0.1 s: three in three frames.
  EXPECT_EQ(c->calls, 3);
  c->setEnabled(false);  // a disabled component still gets its delayed calls
  tw.Frames(1);
  EXPECT_EQ(c->calls, 4);
  c->CancelInvoke("LoadBgSound");
  tw.Frames(3);
  EXPECT_EQ(c->calls, 4);

  c->Invoke("LoadBgSound", 0.3f);
  tw->Destroy(go);
  // 0.5 s outlasts the 0.3 s delay, so a call left pending would have come due. c is not read
  // again, as its object is gone.
  tw.Frames(5);  // must not call into the destroyed component

  auto* d = tw->CreateGameObject("d")->AddComponent<Caller>();
  // No call was registered under this name, so the outcome is a log line naming it.
  d->Invoke("NoSuchCall", 0.f);
  tw.Frames(1);
  EXPECT_TRUE(Log::Contains("NoSuchCall"));
}
