/*
 * Checks the quality presets and the link between the global quality level and a live renderer. A
 * level set on either side must show up on the other, with values out of range clamped to 0 to 5.
 * The renderers use the None backend, or fall back to it, so no window is needed. The level is
 * static state that outlives a renderer, which is why the order of construction and destruction
 * matters in several tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/QualitySettings.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class Quality : public ::testing::Test {
 protected:
  // Reset on both sides of a test, as the level is shared by the whole process and would otherwise
  // leak into the next one.
  void SetUp() override { QualitySettings::Reset(); }
  void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(Quality, PresetsZeroThreeAndFiveCostMoreInOrder) {
  const QualityPreset q0 = QualityPreset::ForLevel(0);
  const QualityPreset q3 = QualityPreset::ForLevel(3);
  const QualityPreset q5 = QualityPreset::ForLevel(5);
  EXPECT_FLOAT_EQ(q0.resolutionScale, 0.6f);
  EXPECT_EQ(q0.shadowMapSize, 0);
  EXPECT_FALSE(q0.perPixelLighting);
  EXPECT_FLOAT_EQ(q3.resolutionScale, 1.f);
  EXPECT_EQ(q3.shadowMapSize, 1024);
  EXPECT_EQ(q3.msaaSamples, 0);
  EXPECT_EQ(q5.shadowMapSize, 2048);
  EXPECT_GT(q5.msaaSamples, 0);
  EXPECT_GE(q3.maxLights, 16);
  // Compares neighbouring levels, so 1, 2 and 4 are covered too; equal costs are allowed.
  for (int l = 0; l < 5; ++l) {
    const auto a = QualityPreset::ForLevel(l), b = QualityPreset::ForLevel(l + 1);
    EXPECT_LE(a.resolutionScale, b.resolutionScale) << l;
    EXPECT_LE(a.shadowMapSize, b.shadowMapSize) << l;
    EXPECT_LE(a.msaaSamples, b.msaaSamples) << l;
  }
  EXPECT_EQ(QualityPreset::ForLevel(-3).level, 0);
  EXPECT_EQ(QualityPreset::ForLevel(99).level, 5);
}

TEST_F(Quality, QualitySettingsForwardsToTheRendererBothWays) {
  RenderSystem r(RenderBackend::None);
  EXPECT_EQ(r.quality(), 0);
  QualitySettings::SetQualityLevel(5);
  EXPECT_EQ(r.quality(), 5);
  EXPECT_EQ(r.qualityPreset().shadowMapSize, 2048);
  r.setQuality(3);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(r.frameWidth(), 1280);
  r.setQuality(0);
  // The scale applies to both sides: 1280 * 0.6 = 768 and 720 * 0.6 = 432.
  EXPECT_EQ(r.frameWidth(), 768) << "0.6 of 1280";
  EXPECT_EQ(r.frameHeight(), 432);
  QualitySettings::SetQualityLevel(12);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(r.quality(), 5);
}

TEST_F(Quality, AntiAliasingWaitsWhenExpensiveChangesAreNotApplied) {
  RenderSystem r(RenderBackend::None);
  r.setQuality(3);
  // With false, the shadow size changes at once but the sample count stays at level 3's value of 0
  // until the level is set again with true.
  QualitySettings::SetQualityLevel(5, false);
  EXPECT_EQ(r.qualityPreset().shadowMapSize, 2048);
  EXPECT_EQ(r.qualityPreset().msaaSamples, 0);
  QualitySettings::SetQualityLevel(5, true);
  EXPECT_GT(r.qualityPreset().msaaSamples, 0);
}

TEST_F(Quality, LevelStartsFromQualitySettingsAndSurvivesTheRenderer) {
  QualitySettings::SetQualityLevel(3);
  {
    RenderSystem r(RenderBackend::None);
    EXPECT_EQ(r.quality(), 3);
  }
  QualitySettings::SetQualityLevel(5);  // no renderer listening: only recorded, no crash
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(Quality, AnOldRendererGoingAwayLeavesTheNewOneListening) {
  auto old = std::make_unique<RenderSystem>(RenderBackend::None);
  RenderSystem current(RenderBackend::None);
  // The old renderer goes after the new one has registered, so its cleanup must not remove the
  // newer registration.
  old.reset();
  QualitySettings::SetQualityLevel(5);
  EXPECT_EQ(current.quality(), 5);
}

TEST_F(Quality, OpenGlWithoutAWindowFallsBackToNone) {
  RenderSystem r(RenderBackend::OpenGL, nullptr);
  EXPECT_EQ(r.backend(), RenderBackend::None);
}

}  // namespace
