/*
 * Swaps a renderer's shared material and own copy; each swap raises the one counter that all
 * renderers share.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  // Without this drawMaterial would go on returning the old copy, which wins over the shared one.
  instance_.reset();
  ++setupChanges_;
}

std::shared_ptr<Material> Renderer::material() {
  if (!instance_) {
    instance_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    if (shared_) instance_->setName(shared_->name() + " (Instance)");
    ++setupChanges_;
  }
  return instance_;
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  shared_ = m;
  instance_ = std::move(m);
  ++setupChanges_;
}

const Material* Renderer::drawMaterial() const {
  if (instance_) return instance_.get();
  return shared_.get();
}

}  // namespace engine
