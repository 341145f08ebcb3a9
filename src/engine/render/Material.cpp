/*
 * Keeps a shader name together with floats, colours and textures set by name, and turns the shader
 * name into flags for drawing. The constructor and setShader take only names listed in kShaders
 * and then run Classify, so the flags stay in step with the name. Setters create entries on
 * demand, while getters only look them up and fall back to defaults.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// A name added here is accepted at once, but Classify treats it as opaque, unlit and without
// highlights until it is named there too.
const std::vector<std::string> kShaders = {
    "Standard", "Mobile/Diffuse", "Unlit", "Transparent", "Unlit/Transparent", "Particles/Additive",
    "Particles/Alpha Blended"};
}  // namespace

// An unknown name becomes "Standard" here, as there is no earlier shader to keep; setShader keeps
// the current one.
Material::Material(const std::string& shader) : shader_(ShaderExists(shader) ? shader : "Standard") {
  if (!ShaderExists(shader)) Log::Error("Shader not found: " + shader);
  Classify();
}

// The shader's blending and lighting, read once from its name so that drawing and sorting
// never compare strings.
void Material::Classify() {
  if (shader_ == "Particles/Additive") {
    blend_ = BlendMode::Additive;
  } else if (shader_ == "Transparent" || shader_ == "Unlit/Transparent" || shader_ == "Particles/Alpha Blended") {
    blend_ = BlendMode::AlphaBlend;
  } else {
    blend_ = BlendMode::Opaque;
  }
  // Lighting is independent of blending: "Transparent" is blended and lit, "Unlit/Transparent"
  // blended and unlit.
  lit_ = shader_ == "Standard" || shader_ == "Mobile/Diffuse" || shader_ == "Transparent";
  specular_ = shader_ == "Standard";
}

std::shared_ptr<Material> Material::Create(const std::string& shader, const glm::vec4& colour) {
  auto m = std::make_shared<Material>(shader);
  m->setColor(colour);
  return m;
}

bool Material::ShaderExists(const std::string& shader) {
  return std::find(kShaders.begin(), kShaders.end(), shader) != kShaders.end();
}

const std::vector<std::string>& Material::shaderNames() { return kShaders; }

bool Material::setShader(const std::string& shader) {
  if (!ShaderExists(shader)) {
    Log::Error("Shader not found: " + shader);
    return false;
  }
  shader_ = shader;
  Classify();
  return true;
}

void Material::SetFloat(const std::string& name, float v) { floats_[name] = v; }

float Material::GetFloat(const std::string& name) const {
  // find() rather than [], which would add an entry that HasProperty then reports.
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::SetColor(const std::string& name, const glm::vec4& c) { colors_[name] = c; }

glm::vec4 Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  // Black, so that a material without this colour set gives off no light of its own.
  if (name == "_EmissionColor") return glm::vec4(0.f, 0.f, 0.f, 1.f);
  return glm::vec4(1.f);
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
  // Replaces the texture alone: an offset or scale set earlier under this name stays, and either
  // may be set before there is a texture.
  textures_[name].texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(const std::string& name, const glm::vec2& o) { textures_[name].offset = o; }

glm::vec2 Material::GetTextureOffset(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? glm::vec2(0.f) : it->second.offset;
}

void Material::SetTextureScale(const std::string& name, const glm::vec2& s) { textures_[name].scale = s; }

glm::vec2 Material::GetTextureScale(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? glm::vec2(1.f) : it->second.scale;
}

bool Material::HasProperty(const std::string& name) const {
  // Tells whether the name was ever set, not whether its value differs from the default. A texture
  // slot counts even if it holds just an offset or a null texture.
  return floats_.count(name) || colors_.count(name) || textures_.count(name);
}

}  // namespace engine
