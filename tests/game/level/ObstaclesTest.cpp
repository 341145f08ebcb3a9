/*
 * Feeds collision events straight into the handlers of cones and parked cars and checks what
 * follows for the lives, the failure page, the controls, the camera and the particle bursts. A
 * test builds a level, calls Begin, runs frames, passes a contact through Hit or the handler
 * itself and then steps time to see the delayed effects. Both kinds of obstacle add to one
 * CollisionCount in the parking manager, so a contact with one brings the other closer to failure.
 * Time is counted in frames of 1/64 s, which makes delays exact enough to test from both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/level/CollisionItem.h"
#include "game/level/CollisionItemCar.h"
#include "game/level/HitFeedback.h"
#include "game/camera/CameraShake.h"
#include "game/level/LevelKit.h"

using leveltest::kHalfSecond;
using leveltest::Level;

namespace {

// Frames in one second of the level's clock, so 2 * kSecond frames are two seconds of play.
constexpr int kSecond = 64;

struct Obstacles : Level {
  // This reference turns false once the manager is destroyed, so tests can ask whether it is still
  // there after a failure.
  engine::Ref<game::ParkingManager> manager;
  Obstacles() { manager = pm; }

  game::CollisionItem* Cone(const std::string& name = "Cone") {
    return w.CreateGameObject(name)->AddComponent<game::CollisionItem>();
  }
  // Even-numbered indicators start lit and odd ones dark, so with the default two a toggle swaps
  // them and a blink shows on both. The lights are children of the car and are also listed in
  // AlarmLights, which is the list the tests read back.
  game::CollisionItemCar* ParkedCar(int lights = 2) {
    auto* car = w.CreateGameObject("ParkedCar");
    auto* item = car->AddComponent<game::CollisionItemCar>();
    leveltest::Source(car, "reverseAlarm");
    for (int i = 0; i < lights; ++i) {
      auto* l = w.CreateGameObject("Indicator" + std::to_string(i), car->transform())->AddComponent<engine::Light>();
      l->setEnabled(i % 2 == 0);
      item->AlarmLights.push_back(l);
    }
    return item;
  }
  // Sets just the object that was touched; point and normal keep their defaults, and a test that
  // needs them fills them in. Null is a permitted argument, used for a contact with no object.
  engine::Collision By(engine::GameObject* o) const {
    engine::Collision c;
    c.gameObject = o;
    return c;
  }
  // Calls the handler directly with the player as the other party, so no physics has to run and
  // the contact falls exactly between two frames. The casts let one helper serve both obstacle
  // kinds; another component would be ignored.
  void Hit(engine::Component* item) {
    if (auto* i = dynamic_cast<game::CollisionItem*>(item)) i->OnCollisionEnter(By(player));
    if (auto* i = dynamic_cast<game::CollisionItemCar*>(item)) i->OnCollisionEnter(By(player));
  }
  // Gives -1 once the manager is gone, which keeps that state apart from a count of zero.
  int Count() const { return manager ? manager->CollisionCount : -1; }
  // True while the life icon still exists. The index is not checked, so it must lie below the size
  // of the list.
  bool Icon(int i) const { return static_cast<bool>(health->health[static_cast<size_t>(i)]); }
};

}  // namespace

TEST(Obstacles, EachOrdinaryCollisionTakesALifeIconTwoSecondsLater) {
  Obstacles L;
  L.Begin();
  // Three cones are needed because the hits come two seconds apart, and one cone would ignore a
  // second contact within three seconds.
  std::vector<game::CollisionItem*> cones{L.Cone("A"), L.Cone("B"), L.Cone("C")};
  L.Frames(1);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    L.Hit(cones[static_cast<size_t>(n)]);
    EXPECT_EQ(L.Count(), n + 1);
    EXPECT_TRUE(engine::Log::Contains("Trigger Manager" + std::to_string(n + 1)));
    EXPECT_TRUE(L.pm->AlarmSound->isPlaying());
    // Stops at 126 of the 128 frames, where the icon must still be there. The two frames after
    // that complete the two seconds and take it away, so the delay is pinned from both sides.
    L.Frames(2 * kSecond - 2);
    EXPECT_TRUE(L.Icon(n));
    L.Frames(2);
    EXPECT_FALSE(L.Icon(n));
    EXPECT_TRUE(L.Icon(n + 1));
    EXPECT_FALSE(L.failedMenu->activeSelf());
  }
  // The third fails the attempt at once: page up, controls gone, vehicle held, referee gone.
  L.Hit(cones[2]);
  EXPECT_TRUE(L.failedMenu->activeSelf());
  EXPECT_FALSE(L.controller->activeSelf());
  EXPECT_TRUE(L.body->isKinematic());
  // The page, the controls and the held vehicle are checked straight after the hit, but the
  // manager's removal is checked one frame later.
  L.Frames(1);
  EXPECT_FALSE(L.manager);
  EXPECT_FALSE(game::ParkingManager::instance);
  // The third life is still shown when the manager has already gone, and it disappears on the
  // usual two-second delay. The removal of an icon must therefore not depend on the manager
  // staying alive.
  EXPECT_TRUE(L.Icon(2));
  L.Frames(2 * kSecond);
  EXPECT_FALSE(L.Icon(2));
  // No failure sound and no ad with this failure.
  EXPECT_EQ(L.ads->interstitialRequests(), 0);
}

// A hit shakes the cameras and puts them back exactly, blinks the life it cost until it goes
// and says for a moment what is left; a parked car's hit counts hits, not lives.
TEST(Obstacles, AHitShakesTheCameraBlinksTheLifeAndSaysWhatIsLeft) {
  Obstacles L;
  const glm::vec3 place{1.f, 2.f, 3.f};
  auto* camera = L.w.CreateGameObject("Camera");
  // Set before Begin and compared exactly after the shake, so an offset left behind by the shake
  // would show up.
  camera->transform()->setLocalPosition(place);
  camera->AddComponent<game::CameraShake>();
  auto* hud = L.w.CreateGameObject("Hud");
  auto* feedback = hud->AddComponent<game::HitFeedback>();
  auto* banner = L.w.CreateGameObject("HitBanner", hud->transform());
  banner->SetActive(false);
  auto* message = L.w.CreateGameObject("HitMessage", banner->transform())->AddComponent<engine::Text>();
  feedback->banner = banner;
  feedback->message = message;
  // The blink is read from this image on the first life, the one that the first hit costs.
  auto* heart = L.health->health[0]->AddComponent<engine::Image>();
  L.Begin();
  auto* cone = L.Cone();
  L.Frames(1);

  L.Hit(cone);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(message->text(), "HIT!  2 LIVES LEFT");
  // The flags collect what was seen over a whole second, since the test does not fix in which
  // frames the image is off or how far the camera moves in each.
  bool off = false, on = false, moved = false;
  for (int i = 0; i < kSecond; ++i) {
    L.Frames(1);
    off |= !heart->enabled();
    on |= heart->enabled();
    moved |= glm::distance(camera->transform()->localPosition(), place) > 0.01f;
  }
  EXPECT_TRUE(off && on) << "the lost life blinks";
  EXPECT_TRUE(moved) << "the camera shook";
  EXPECT_EQ(camera->transform()->localPosition(), place) << "and came back to its place";
  // Brings the total to 130 frames after the hit, just past the two seconds after which the life
  // goes.
  L.Frames(kSecond + 2);
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_FALSE(L.Icon(0));
  EXPECT_TRUE(L.Icon(1));

  auto* car = L.ParkedCar();
  L.Frames(1);
  L.Hit(car);
  EXPECT_TRUE(banner->activeSelf());
  // The message depends on the kind of obstacle hit last. This is counted hit 2, and a parked car
  // allows 4, so 4 - 2 = 2 are left; the cone's text before it came from 3 - 1 = 2.
  EXPECT_EQ(message->text(), "HIT!  2 HITS LEFT") << "the second hit of four a parked car allows";
  // Also takes the cone past its three-second window, so that its next contact is counted.
  L.tw.Seconds(3);
  EXPECT_TRUE(L.Icon(1)) << "a parked car takes no life";

  L.Hit(cone);  // the third counted hit fails the attempt
  ASSERT_TRUE(L.failedMenu->activeSelf());
  EXPECT_FALSE(banner->activeSelf()) << "the failure page says it; no banner above it";
}

TEST(Obstacles, EachObstacleIgnoresContactsForThreeSeconds) {
  struct Case {
    const char* what;
    double gap;  // seconds between two contacts
    bool sameObstacle;
    int counted;
  };
  // At most two contacts are counted in a case, below the failure limits of both kinds, so the
  // manager survives and Count gives a real number.
  const Case cases[] = {{"same obstacle, 1 s apart", 1.0, true, 1},
                        {"same obstacle, 2.9 s apart", 2.9, true, 1},
                        {"same obstacle, 3.5 s apart", 3.5, true, 2},
                        {"two obstacles in the same second", 0.5, false, 2},
                        {"two obstacles in the same frame", 0.0, false, 2}};
  for (bool parked : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (parked ? ", parked cars" : ", cones"));
      Obstacles L;
      L.Begin();
      // The cast gives both arms of the conditional a common type, as the two obstacle classes are
      // different pointer types.
      engine::Component* first = parked ? static_cast<engine::Component*>(L.ParkedCar()) : L.Cone();
      engine::Component* second =
          c.sameObstacle ? first : (parked ? static_cast<engine::Component*>(L.ParkedCar()) : L.Cone("Other"));
      L.Frames(1);
      L.Hit(first);
      L.tw.Seconds(c.gap);
      L.Hit(second);
      EXPECT_EQ(L.Count(), c.counted);
    }
  }
}

TEST(Obstacles, OnlyTheVehicleBodyCounts) {
  Obstacles L;
  L.Begin();
  auto* cone = L.Cone();
  auto* car = L.ParkedCar();
  L.Frames(1);
  auto* trailer = L.w.CreateGameObject("Trailer");
  trailer->setTag("Trailer");
  auto* front = L.w.CreateGameObject("Nose");
  front->setTag("Front");
  // The null entry is cast so that the list has a single element type. It stands for a contact
  // whose object is missing, which both handlers must accept.
  for (engine::GameObject* o : {trailer, front, static_cast<engine::GameObject*>(nullptr)}) {
    cone->OnCollisionEnter(L.By(o));
    car->OnCollisionEnter(L.By(o));
  }
  EXPECT_EQ(L.Count(), 0);
  // CanCollid is true after a counted contact, so false here means these contacts did not open the
  // ignore window either.
  EXPECT_FALSE(cone->CanCollid);
  EXPECT_FALSE(car->CanCollid);
}

TEST(Obstacles, FailureLimitsOfTheSharedCount) {
  struct Case {
    const char* sequence;  // c = cone, p = parked car, one contact each, 4 s apart
    bool failsAtLast;
    bool controlsHidden;
  };
  // The kind of the last contact sets the limit: a cone fails the attempt when the shared count
  // reaches 3, a parked car when it reaches 4. So "ppc" fails on its third contact while "ccp",
  // with the same count of 3, does not.
  const Case cases[] = {
      {"ccc", true, true},  {"ppp", false, false}, {"pppp", true, false},
      {"ccp", false, false}, {"ppc", true, true},  {"cpc", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    Obstacles L;
    L.Begin();
    auto* cone = L.Cone();
    auto* car = L.ParkedCar();
    L.Frames(1);
    const std::string seq = c.sequence;
    for (size_t i = 0; i < seq.size(); ++i) {
      // Checked before each contact, so a failure that comes too early in the sequence is caught
      // as well as a missing one.
      EXPECT_FALSE(L.failedMenu->activeSelf()) << "before contact " << i;
      L.Hit(seq[i] == 'c' ? static_cast<engine::Component*>(cone) : car);
      // Longer than the three-second window, so repeated contacts with the same obstacle are all
      // counted.
      L.tw.Seconds(4.0);
    }
    EXPECT_EQ(L.failedMenu->activeSelf(), c.failsAtLast);
    EXPECT_EQ(static_cast<bool>(L.manager), !c.failsAtLast);
    EXPECT_EQ(L.controller->activeSelf(), !c.controlsHidden);
    // Only the ordinary obstacle's failure stops the vehicle.
    EXPECT_EQ(L.body->isKinematic(), c.failsAtLast && c.controlsHidden);
  }
}

TEST(Obstacles, ParkedCarsTakeNoLifeIconAndLeaveTheVehicleDrivable) {
  Obstacles L;
  L.Begin();
  auto* car = L.ParkedCar();
  L.Frames(1);
  // Taken while the manager exists, because the alarm is checked again after the manager that
  // refers to it has been destroyed.
  engine::AudioSource* levelAlarm = L.pm->AlarmSound.get();
  ASSERT_NE(levelAlarm, nullptr);
  for (int i = 0; i < 4; ++i) {
    L.Hit(car);
    L.tw.Seconds(3.5);
  }
  EXPECT_TRUE(L.failedMenu->activeSelf());
  EXPECT_FALSE(L.manager);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(L.Icon(i));
  EXPECT_TRUE(L.controller->activeSelf());
  EXPECT_FALSE(L.body->isKinematic());
  // The car keeps sounding its own alarm and the level's, and blinking, after the referee is gone.
  auto* own = car->GetComponent<engine::AudioSource>();
  // Both alarms are silenced first, so that finding them playing after the next contact proves
  // that this contact started them.
  own->Stop();
  levelAlarm->Stop();
  L.tw.Seconds(3.5);
  // Puts the lights in a known dark state. A contact toggles them at once, so a lit indicator
  // right after the hit comes from that toggle.
  for (auto& l : car->AlarmLights) l->setEnabled(false);
  L.Hit(car);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_TRUE(levelAlarm->isPlaying());
  EXPECT_TRUE(car->CanCollid);
  EXPECT_TRUE(car->AlarmLights[0]->enabled()) << "a new blink routine started with the contact";
}

TEST(Obstacles, AFailureEndsACompletionCheckDueInTheSameFrame) {
  for (bool parked : {false, true}) {
    SCOPED_TRACE(parked ? "parked car" : "cone");
    Obstacles L;
    L.Begin();
    engine::Component* item = parked ? static_cast<engine::Component*>(L.ParkedCar()) : L.Cone();
    L.Frames(1);
    // One short of the limit for each kind, 4 for a parked car and 3 for a cone, so the single
    // contact below is enough to fail.
    L.pm->CollisionCount = parked ? 3 : 2;
    L.AllSensors(true);
    // The check started in frame 1 is due in frame 33. After 32 frames it is still pending, and
    // the contact lands just ahead of it.
    L.Frames(kHalfSecond);
    ASSERT_FALSE(L.pm->FinisheD);
    // The contact comes in the physics step of the frame whose routines would complete.
    L.Hit(item);
    L.Frames(1);
    EXPECT_FALSE(L.manager);
    // A completion that slipped through would have paid coins and score, so zero in both shows
    // that the pending check ended with the failure.
    EXPECT_EQ(game::GameData::GetCoins(), 0);
    EXPECT_EQ(game::GameData::GetTotalScore(), 0);
    EXPECT_FALSE(L.Shown(L.levelComplete));
    EXPECT_FALSE(engine::Log::Contains("TweenLevelCompleted"));
  }
}

TEST(Obstacles, AfterTheRefereeIsGoneAConeChangesNothing) {
  Obstacles L;
  L.Begin();
  auto* cone = L.Cone();
  L.Frames(1);
  L.w.Destroy(L.pm);
  L.Frames(1);
  // Drops the log text captured so far, so the search below sees just what this contact writes.
  engine::Log::ClearCaptured();
  L.Hit(cone);
  EXPECT_FALSE(cone->CanCollid);
  EXPECT_FALSE(engine::Log::Contains("Trigger Manager"));
  // Longer than the two-second delay of a life's removal, so a removal started by the contact
  // would have happened by now.
  L.Frames(3 * kSecond);
  EXPECT_TRUE(L.Icon(0));
}

TEST(Obstacles, AConeFindsTheRefereeOnItsFirstContact) {
  Obstacles L;
  // The cone is made before Begin and hit without a further frame. Its reference is still empty at
  // that point, so the contact itself has to look the manager up.
  auto* cone = L.Cone();
  L.Begin();
  EXPECT_FALSE(cone->triggerManager);
  L.Hit(cone);
  EXPECT_EQ(cone->triggerManager.get(), L.pm);
  EXPECT_EQ(L.Count(), 1);
}

TEST(Obstacles, FewerLifeIconsThanCollisionsIsNoCrash) {
  Obstacles L;
  // Hits two and three would take the icons at index 1 and 2, which no longer exist. The failure
  // must still come at the third hit.
  L.health->health.resize(1);
  L.Begin();
  std::vector<game::CollisionItem*> cones{L.Cone("A"), L.Cone("B"), L.Cone("C")};
  L.Frames(1);
  for (auto* c : cones) L.Hit(c);
  L.Frames(3 * kSecond);
  EXPECT_FALSE(L.Icon(0));
  EXPECT_TRUE(L.failedMenu->activeSelf());
}

TEST(Obstacles, ParkedCarIndicatorsBlinkAndEachContactAddsABlink) {
  Obstacles L;
  L.Begin();
  auto* car = L.ParkedCar(2);
  // Set before the first contact, so that the first blink routine already runs at one toggle per
  // second.
  car->AlarmDelay = 1.f;
  L.Frames(1);
  auto* a = car->AlarmLights[0].get();
  auto* b = car->AlarmLights[1].get();
  ASSERT_TRUE(a->enabled());
  ASSERT_FALSE(b->enabled());
  L.Hit(car);
  // Toggled at once, in step with each other.
  EXPECT_FALSE(a->enabled());
  EXPECT_TRUE(b->enabled());
  int toggles = 0;
  bool last = a->enabled();
  // Steps frame by frame and counts the changes of the first light against its last seen state.
  // Each frame also checks that the second light is its opposite, so a toggle that reached one
  // light alone would fail here.
  auto count = [&](double seconds) {
    const int frames = static_cast<int>(seconds * kSecond);
    for (int i = 0; i < frames; ++i) {
      L.Frames(1);
      if (a->enabled() != last) {
        ++toggles;
        last = a->enabled();
      }
      EXPECT_NE(a->enabled(), b->enabled());
    }
  };
  count(3.5);
  EXPECT_EQ(toggles, 3);  // at 1, 2 and 3 s
  L.Hit(car);             // a second routine, half a period out of phase
  // The contact has just toggled the lights at once. Counting restarts after it, so that toggle is
  // not included.
  toggles = 0;
  last = a->enabled();
  count(4.0);
  // The first routine fires 0.5, 1.5, 2.5 and 3.5 s after the second contact and the new one after
  // 1, 2, 3 and 4 s. That makes eight, with one either way allowed for rounding to frames.
  EXPECT_GE(toggles, 7);
  EXPECT_LE(toggles, 9);
}

// Every hit, on a cone or a parked car, throws sparks and dust where the two met, and the burst
// removes itself once they have died; a hit ignored in the grace window throws none.
TEST(Obstacles, AHitThrowsABurstAtTheContactThatCleansItselfUp) {
  Obstacles L;
  L.Begin();
  game::CollisionItem* cone = L.Cone();
  game::CollisionItemCar* car = L.ParkedCar();
  L.Frames(1);
  // One hit adds two particle systems, sparks and dust, so the number of hits that threw a burst
  // is half of this.
  auto bursts = [&] { return static_cast<int>(L.w.FindObjectsOfType<engine::ParticleSystem>().size()); };
  engine::Collision c = L.By(L.player);
  c.point = {2.f, 0.4f, 5.f};
  c.normal = {0.f, 0.f, 1.f};
  cone->OnCollisionEnter(c);
  engine::GameObject* burst = L.w.Find("HitSparks");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->transform()->position(), c.point);
  // A negative dot product means that the burst faces against the contact normal.
  EXPECT_LT(glm::dot(burst->transform()->forward(), c.normal), 0.f) << "thrown back off the obstacle";
  auto* sparks = burst->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_GT(sparks->particleCount(), 0);
  cone->OnCollisionEnter(c);  // within the grace window: not a hit
  // With the ignored repeat in between, two hits count and leave 2 x 2 = 4 systems; a burst for
  // the repeat would have made 6.
  car->OnCollisionEnter(c);
  EXPECT_EQ(bursts(), 4) << "two bursts of sparks and dust";
  engine::Ref<engine::GameObject> first = burst;
  // After 80 frames, 1.25 s, the burst must still exist; 32 frames later, at 1.75 s, it must be
  // gone. The reference turns false when the object is destroyed.
  L.Frames(kSecond + kSecond / 4);
  EXPECT_TRUE(first);
  L.Frames(kSecond / 2);
  EXPECT_FALSE(first);
  EXPECT_EQ(bursts(), 0);
}
