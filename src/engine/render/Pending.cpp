// Temporary bodies so the headers link while the implementation lands.
#include "engine/core/Log.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Textures.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
// The mesh makers down to Wheel ignore their measures and return a new default-constructed mesh on
// each call, so callers get a pointer they can dereference and share with nobody else.
std::shared_ptr<Mesh> Meshes::Box(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Cylinder(float, float, int, Axis) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Wedge(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Plane(float, float, int) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Quad(float, float) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Sphere(float, int, int) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Cone(float, float, int, Axis) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::CarBody(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::BusBody(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::TruckCab(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::TrailerBody(const glm::vec3&) { return std::make_shared<Mesh>(); }
std::shared_ptr<Mesh> Meshes::Wheel(float, float) { return std::make_shared<Mesh>(); }

// The texture makers keep the requested size and ignore colours and seeds, so code that reads the
// dimensions still sees what it asked for.
std::shared_ptr<Texture> Textures::Solid(const glm::vec4&, int s) { return std::make_shared<Texture>(s, s); }
// The first int is the side in pixels; the second has no effect here.
std::shared_ptr<Texture> Textures::Checker(int s, int, const glm::vec4&, const glm::vec4&) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::Asphalt(int s, uint32_t) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::Concrete(int s, uint32_t) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::Grass(int s, uint32_t) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::MarkingsBay(int s, const glm::vec4&) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::MarkingsLine(int s, const glm::vec4&) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::MarkingsDashed(int s, const glm::vec4&) { return std::make_shared<Texture>(s, s); }
// One pixel wide and h high, unlike the square ones around it.
std::shared_ptr<Texture> Textures::SkyGradient(const glm::vec4&, const glm::vec4&, const glm::vec4&, int h) { return std::make_shared<Texture>(1, h); }
std::shared_ptr<Texture> Textures::RadialGlow(int s) { return std::make_shared<Texture>(s, s); }
std::shared_ptr<Texture> Textures::Water(int s, uint32_t) { return std::make_shared<Texture>(s, s); }

void TrailRenderer::Start() {}
void TrailRenderer::LateUpdate() {}
Bounds TrailRenderer::bounds() const { return {}; }
// Null rather than an empty mesh, so a caller has to test the result before reading it.
const Mesh* TrailRenderer::BuildWorldMesh(const glm::vec3&) { return nullptr; }

ParticleSystem::ParticleSystem() = default;
// Raises the flag that isPlaying and isEmitting read, yet particleCount stays 0, because Emit and
// Simulate below add nothing.
void ParticleSystem::Play() { playing_ = true; }
// With no particles alive, isStopped turns true at once, whatever the argument.
void ParticleSystem::Stop(bool) { playing_ = false; }
void ParticleSystem::Emit(int) {}
void ParticleSystem::Awake() {}
void ParticleSystem::Update() {}
void ParticleSystem::Simulate(float) {}
Bounds ParticleSystem::bounds() const { return {}; }
const Mesh* ParticleSystem::BuildWorldMesh(const glm::vec3&) { return nullptr; }

class RenderBackendImpl {};
// Day and Night return the same value-initialised colours, so switching between them changes
// nothing.
SkyColors SkyColors::Day() { return {}; }
SkyColors SkyColors::Night() { return {}; }
// The backend is None whatever the caller asks for, and the window is not touched.
RenderSystem::RenderSystem(RenderBackend, Window*) : backend_(RenderBackend::None) {}
RenderSystem::~RenderSystem() = default;
// Draws nothing but still empties the overlay; otherwise the triangles the UI submits each frame
// would pile up in its vertex list.
void RenderSystem::Render(World&) { overlay_.Clear(); }
bool RenderSystem::Screenshot(const std::string&) { return false; }
// The pixel list and both sizes are left as they were, so the result must be tested before they
// are read.
bool RenderSystem::ReadPixels(std::vector<glm::u8vec4>&, int&, int&) { return false; }
// Turns the level into a preset and goes through ApplyPreset, so both ways of setting quality end
// up in preset_; the flag is passed on but has no effect there.
void RenderSystem::setQuality(int level, bool e) { ApplyPreset(QualityPreset::ForLevel(level), e); }
void RenderSystem::ApplyPreset(const QualityPreset& p, bool) { preset_ = p; }
void RenderSystem::SetNight(bool) {}
// Width and height are both 0, so an aspect ratio worked out from them needs a guard against
// dividing by zero.
int RenderSystem::frameWidth() const { return 0; }
int RenderSystem::frameHeight() const { return 0; }
void RenderSystem::ObjectDestroyed(World&, GameObject&) {}
}  // namespace engine
