/*
 * Checks how the car park changes between day and night, from the stored NightMode and by direct
 * calls to Apply. The fixture puts a sun of known colour, strength and shadows into a world with
 * the None renderer; Look then builds the scenery and hands its lamps, foliage and effects to a
 * NightLook. The stored value has to be written before the first frame after that, since the tests
 * read the outcome once that frame has run. The later tests switch back to day and expect the
 * sun's own values again.
 */
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Prefs.h"
#include "game/scenery/CarParkScenery.h"
#include "game/scenery/NightLook.h"
#include "support/TestWorld.h"

using game::NightLook;

namespace {

class Night : public ::testing::Test {
 protected:
  Night() : render_(engine::RenderBackend::None) {
    engine::Prefs::DeleteAll();
    w_->AddSystem(&render_);
    auto* sunObject = w_->CreateGameObject("Sun");
    sun_ = sunObject->AddComponent<engine::Light>(engine::LightType::Directional);
    sun_->setColor({1.f, 0.95f, 0.9f, 1.f});
    sun_->setIntensity(1.1f);
    sun_->setShadows(true);
  }
  ~Night() override { engine::Prefs::DeleteAll(); }

  // Leaves the sun unset on purpose of the test: NightLook has to find the directional light
  // itself. A second call replaces parts_, so the earlier scenery must be destroyed first.
  NightLook* Look() {
    parts_ = game::CarParkScenery::Build(w_.world());
    auto* look = parts_.root->AddComponent<NightLook>();
    look->lampLights = parts_.lampLights;
    look->lampGlass = parts_.lampGlass;
    look->foliage = parts_.foliage;
    look->nightEffects = parts_.nightEffects;
    look->dayOnly = parts_.dayOnly;
    return look;
  }
  int LitLamps() const {
    int n = 0;
    for (const auto& l : parts_.lampLights) n += l && l->intensity() > 0.f ? 1 : 0;
    return n;
  }

  // Declared before the world and so destroyed after it, as the world holds a pointer to this
  // system.
  engine::RenderSystem render_;
  testsupport::TestWorld w_;
  engine::Light* sun_ = nullptr;
  game::SceneryParts parts_;
};

TEST_F(Night, StoredNightModeThreeDarkensTheSkyAndLightsTheLamps) {
  const struct {
    bool stored;
    int value;
    // Only 3 means night; 33 shows that the whole number is compared.
    bool night;
  } cases[] = {{false, 0, false}, {true, 3, true}, {true, 0, false}, {true, 1, false}, {true, 33, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "NightMode " << c.value << (c.stored ? "" : " (absent)"));
    engine::Prefs::DeleteAll();
    if (c.stored) engine::Prefs::SetInt("NightMode", c.value);
    // A night round before this one may leave the sun dim and without shadows, which would spoil
    // the day checks.
    sun_->setIntensity(1.1f);
    sun_->setShadows(true);
    auto* look = Look();
    w_.Frames(1);
    EXPECT_EQ(look->night(), c.night);
    EXPECT_EQ(render_.night(), c.night);
    EXPECT_EQ(look->sun.get(), sun_) << "the scene's directional light is found";
    ASSERT_GT(parts_.lampCount, 0);
    EXPECT_EQ(LitLamps(), c.night ? parts_.lampCount : 0);
    EXPECT_EQ(parts_.lampGlass->GetFloat("_Intensity") > 0.f, c.night);
    EXPECT_EQ(parts_.lampGlass->GetColor("_EmissionColor").r > 0.f, c.night) << "lamp heads do not glow by day";
    EXPECT_EQ(sun_->intensity() < 0.5f, c.night);
    EXPECT_EQ(sun_->shadows(), !c.night) << "the moon throws no shadows";
    ASSERT_NE(parts_.foliage, nullptr);
    const glm::vec4 leaves = parts_.foliage->color();
    EXPECT_EQ(leaves.g < 0.6f, c.night) << "the trees dim at night";
    EXPECT_LE(leaves.g, leaves.b) << "and do not turn greener";
    ASSERT_FALSE(parts_.nightEffects.empty());
    for (const auto& e : parts_.nightEffects) {
      EXPECT_EQ(e->activeSelf(), c.night) << e->name() << ": flares, shafts and lit windows only at night";
    }
    ASSERT_FALSE(parts_.dayOnly.empty());
    for (const auto& d : parts_.dayOnly) EXPECT_NE(d->activeSelf(), c.night) << d->name() << ": only by day";
    w_->Destroy(parts_.root);
    // Lets a frame pass after Destroy, before the next round builds its own car park.
    w_.Frames(1);
  }
}

TEST_F(Night, SwitchingBackRestoresTheScenesOwnSun) {
  engine::Prefs::SetInt("NightMode", 3);
  auto* look = Look();
  w_.Frames(1);
  ASSERT_TRUE(look->night());
  look->Apply(false);
  EXPECT_FLOAT_EQ(sun_->intensity(), 1.1f);
  EXPECT_EQ(sun_->color(), glm::vec4(1.f, 0.95f, 0.9f, 1.f));
  EXPECT_FALSE(render_.night());
  EXPECT_EQ(LitLamps(), 0);
  look->Apply(true);
  // The sun is already dimmed at this second call. Were its values saved again here, the night
  // strength would come back as the day's instead of 1.1.
  look->Apply(true);
  look->Apply(false);
  EXPECT_FLOAT_EQ(sun_->intensity(), 1.1f) << "night twice over does not lose the day values";
  EXPECT_TRUE(sun_->shadows());
}

TEST_F(Night, ASunWithoutShadowsStaysWithoutThemByDay) {
  sun_->setShadows(false);
  engine::Prefs::SetInt("NightMode", 3);
  auto* look = Look();
  w_.Frames(1);
  look->Apply(false);
  EXPECT_FALSE(sun_->shadows());
}

TEST_F(Night, WorksWithoutRendererOrSun) {
  // A world of its own, because the fixture's already has a renderer and a sun. Only the lamps are
  // handed over, so NightLook must also cope with its other fields left unset.
  testsupport::TestWorld w;
  engine::Prefs::SetInt("NightMode", 3);
  auto parts = game::CarParkScenery::Build(w.world());
  auto* look = parts.root->AddComponent<NightLook>();
  look->lampLights = parts.lampLights;
  w.Frames(1);
  EXPECT_TRUE(look->night());
  EXPECT_FALSE(look->sun);
  EXPECT_GT(parts.lampLights.front()->intensity(), 0.f);
}

}  // namespace
