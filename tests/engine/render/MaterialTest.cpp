/*
 * Pins down how materials are shared, copied and read. A renderer draws the shared material until
 * its own instance is asked for; from then on it draws that copy, and edits to either no longer
 * reach the other. The renderer tests need a world to create objects in, while those on properties
 * and shader names work on a bare Material. Shader names decide blending, queue and lighting, and
 * a failed change of shader is observed through the captured log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(Material, InstanceIsCopiedOnFirstAccessAndLeavesTheSharedOneAlone) {
  testsupport::TestWorld tw;
  auto shared = Material::Create("Standard", {1, 0, 0, 1});
  shared->SetFloat("_Intensity", 0.1f);
  auto* a = tw->CreateGameObject("A")->AddComponent<MeshRenderer>(Meshes::Box(), shared);
  // The second renderer never calls material(), so it shows what the others sharing the material
  // see.
  auto* b = tw->CreateGameObject("B")->AddComponent<MeshRenderer>(Meshes::Box(), shared);

  // Has to come before the first material() call, which makes the copy and switches what is drawn.
  EXPECT_EQ(a->drawMaterial(), shared.get()) << "no copy before material() is asked for";
  auto inst = a->material();
  EXPECT_NE(inst.get(), shared.get());
  EXPECT_EQ(a->material(), inst) << "the same instance on later calls";
  EXPECT_EQ(inst->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(inst->GetFloat("_Intensity"), 0.1f);

  inst->setColor({0, 1, 0, 1});
  inst->SetFloat("_Intensity", 0.4343f);
  EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(shared->GetFloat("_Intensity"), 0.1f);
  EXPECT_EQ(a->drawMaterial(), inst.get());
  EXPECT_EQ(b->drawMaterial(), shared.get());

  // Writing the shared material changes every renderer still drawing it (paint colour).
  shared->setColor({0, 0, 1, 1});
  EXPECT_EQ(b->drawMaterial()->color(), glm::vec4(0, 0, 1, 1));
  // Still green: the copy took its values when it was made and does not follow later writes to the
  // shared material.
  EXPECT_EQ(a->drawMaterial()->color(), glm::vec4(0, 1, 0, 1));

  // A new shared material drops the old instance.
  auto other = Material::Create("Unlit");
  a->setSharedMaterial(other);
  EXPECT_EQ(a->drawMaterial(), other.get());
}

TEST(Material, RendererWithoutMaterialStillGivesAnInstance) {
  testsupport::TestWorld tw;
  auto* r = tw->CreateGameObject("A")->AddComponent<MeshRenderer>(Meshes::Box());
  EXPECT_EQ(r->drawMaterial(), nullptr);
  // Asserted, not just expected, because the next line dereferences the result.
  ASSERT_NE(r->material(), nullptr);
  EXPECT_EQ(r->material()->shaderName(), "Standard");
}

TEST(Material, TextureOffsetsAndScalesAreKeptPerPropertyName) {
  Material m;
  auto tex = std::make_shared<Texture>(2, 2);
  m.SetTexture("_MainTex", tex);
  m.SetTextureOffset("_MainTex", {-0.7f, 0.f});
  m.SetTextureOffset("_SpecTex", {0.25f, 0.5f});  // offset before any texture is set
  m.setMainTextureScale({4.f, 2.f});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(-0.7f, 0.f));
  EXPECT_EQ(m.mainTextureOffset(), glm::vec2(-0.7f, 0.f));
  EXPECT_EQ(m.GetTextureOffset("_SpecTex"), glm::vec2(0.25f, 0.5f));
  // Written through setMainTextureScale, so the unnamed accessors and "_MainTex" reach the same
  // entry.
  EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(4.f, 2.f));
  // Unset scale reads as one and unset offset as zero, which leaves texture coordinates unchanged.
  EXPECT_EQ(m.GetTextureScale("_SpecTex"), glm::vec2(1.f));
  EXPECT_EQ(m.GetTextureOffset("_Other"), glm::vec2(0.f));
  EXPECT_EQ(m.GetTexture("_MainTex"), tex);
  EXPECT_EQ(m.GetTexture("_SpecTex"), nullptr);
  // Setting the texture again keeps the offset the water scroller wrote.
  m.SetTexture("_MainTex", std::make_shared<Texture>(1, 1));
  EXPECT_EQ(m.mainTextureOffset(), glm::vec2(-0.7f, 0.f));
}

TEST(Material, MissingPropertiesReadAsUsualDefaults) {
  Material m;
  EXPECT_EQ(m.color(), glm::vec4(1.f));
  EXPECT_EQ(m.GetColor("_TintColor"), glm::vec4(1.f));
  // Emission is added light, so its default is black, where the white of the other colours leaves
  // a product unchanged.
  EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(m.GetFloat("_Intensity"), 0.f);
  // The reads above must not have stored their defaults as properties.
  EXPECT_FALSE(m.HasProperty("_TintColor"));
  // A tint alpha above one (a far light shaft) is stored as given.
  m.SetColor("_TintColor", {1, 1, 1, 1.5f});
  EXPECT_FLOAT_EQ(m.GetColor("_TintColor").a, 1.5f);
  EXPECT_TRUE(m.HasProperty("_TintColor"));
}

TEST(Material, ShadersChooseQueueAndBlending) {
  struct Case {
    const char* shader;
    BlendMode blend;
    bool transparent;
    bool lit;
  };
  const Case cases[] = {
      {"Standard", BlendMode::Opaque, false, true},
      {"Mobile/Diffuse", BlendMode::Opaque, false, true},
      {"Unlit", BlendMode::Opaque, false, false},
      {"Transparent", BlendMode::AlphaBlend, true, true},
      {"Unlit/Transparent", BlendMode::AlphaBlend, true, false},
      {"Particles/Additive", BlendMode::Additive, true, false},
      {"Particles/Alpha Blended", BlendMode::AlphaBlend, true, false},
  };
  // Transparency and lighting vary separately: "Transparent" and "Unlit/Transparent" blend alike
  // but differ in lit().
  for (const auto& c : cases) {
    Material m(c.shader);
    EXPECT_EQ(m.shaderName(), c.shader);
    EXPECT_EQ(m.blendMode(), c.blend) << c.shader;
    EXPECT_EQ(m.isTransparent(), c.transparent) << c.shader;
    EXPECT_EQ(m.lit(), c.lit) << c.shader;
  }
  Material m("Standard");
  // "Standard" alone is opaque, so a true result here can only come from the queue.
  m.setRenderQueue(RenderQueue::Transparent + 10);
  EXPECT_TRUE(m.isTransparent()) << "an explicit queue wins";
}

TEST(Material, UnknownShaderIsLoggedAndKeepsTheOldOne) {
  // Captured messages outlive a single test, so they are cleared to make sure the match below
  // comes from this setShader call.
  Log::ClearCaptured();
  Material m("Transparent");
  EXPECT_FALSE(m.setShader("Legacy/Bumped Wobble"));
  EXPECT_EQ(m.shaderName(), "Transparent");
  EXPECT_TRUE(Log::Contains("Shader not found: Legacy/Bumped Wobble"));
  // The cheap diffuse swap of the sea setting works by name.
  EXPECT_TRUE(m.setShader("Mobile/Diffuse"));
  EXPECT_EQ(m.shaderName(), "Mobile/Diffuse");
  // Changing the shader also moves the material out of the transparent queue, as no explicit queue
  // was set here.
  EXPECT_FALSE(m.isTransparent());
}

}  // namespace
