#pragma once
// Shader name plus named properties, like the materials of common engines. Property names
// follow their convention: "_Color" (main colour), "_MainTex", "_SpecTex", "_TintColor",
// "_EmissionColor", "_Intensity" (self-illumination of the lit colour, 0 = none).
//
// Shaders: "Standard" (lit, specular), "Mobile/Diffuse" (cheap lit, no specular), "Unlit",
// "Transparent" (alpha blended, lit), "Unlit/Transparent", "Particles/Additive",
// "Particles/Alpha Blended". Transparent and particle shaders multiply by "_TintColor"
// (default white; its alpha is clamped to 0..1 when drawn); a particle material without a
// "_MainTex" draws soft round puffs. A second texture "_SpecTex",
// when set, is averaged with "_MainTex" (each with its own offset): scrolling water.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

enum class BlendMode { Opaque, AlphaBlend, Additive };

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Material {
 public:
  explicit Material(const std::string& shader = "Standard");
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  static std::shared_ptr<Material> Create(const std::string& shader = "Standard",
                                          const glm::vec4& colour = glm::vec4(1.f));
  static bool ShaderExists(const std::string& shader);
  static const std::vector<std::string>& shaderNames();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // An unknown shader name is logged ("Shader not found: <name>") and leaves the shader as it was.
  const std::string& shaderName() const { return shader_; }
  bool setShader(const std::string& shader);

  glm::vec4 color() const { return GetColor("_Color"); }
  void setColor(const glm::vec4& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void setMainTextureOffset(const glm::vec2& o) { SetTextureOffset("_MainTex", o); }
  glm::vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void setMainTextureScale(const glm::vec2& s) { SetTextureScale("_MainTex", s); }

  // Missing properties read as their usual defaults: colours white ("_EmissionColor" black),
  // floats 0, textures empty, offsets (0, 0), scales (1, 1).
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetColor(const std::string& name, const glm::vec4& c);
  glm::vec4 GetColor(const std::string& name) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  // Every texture set, whatever its name.
  template <class F>
  void ForEachTexture(F&& f) const {
    for (const auto& [name, slot] : textures_) {
      if (slot.texture) f(*slot.texture);
    }
  }
  void SetTextureOffset(const std::string& name, const glm::vec2& o);
  glm::vec2 GetTextureOffset(const std::string& name) const;
  void SetTextureScale(const std::string& name, const glm::vec2& s);
  glm::vec2 GetTextureScale(const std::string& name) const;
  bool HasProperty(const std::string& name) const;

  // Queue and blending follow the shader unless set; the queue orders drawing (opaque
  // front to back below 2500, transparent back to front from 2500).
  int renderQueue() const {
    if (queue_ >= 0) return queue_;
    return blend_ == BlendMode::Opaque ? RenderQueue::Geometry : RenderQueue::Transparent;
  }
  void setRenderQueue(int q) { queue_ = q; }
  BlendMode blendMode() const { return blend_; }
  bool isTransparent() const { return renderQueue() >= 2500; }
  bool lit() const { return lit_; }            // takes scene lights
  bool specular() const { return specular_; }  // "Standard" only
  bool doubleSided() const { return doubleSided_; }
  void setDoubleSided(bool on) { doubleSided_ = on; }

 private:
  struct TexSlot {
    std::shared_ptr<Texture> texture;
    glm::vec2 offset{0.f};
    glm::vec2 scale{1.f};
  };
  std::string name_;
  std::string shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, TexSlot> textures_;
  void Classify();

  int queue_ = -1;
  BlendMode blend_ = BlendMode::Opaque;
  bool lit_ = true;
  bool specular_ = true;
  bool doubleSided_ = false;
};

}  // namespace engine
