#pragma once
// The GPU copy of a mesh or texture, owned by the CPU object but made and freed by the
// back-end. The copy knows whether its context is still alive, so a texture that outlives
// the renderer does not call into a dead context.
#include <cstdint>
#include <memory>

namespace engine {

class GpuResource {
 public:
  virtual ~GpuResource() = default;
  uint64_t version = 0;  // version of the CPU data it was made from
};

class GpuSlot {
 public:
  GpuSlot() = default;
  GpuSlot(const GpuSlot&) {}  // a copy of the CPU object needs its own upload
  GpuSlot& operator=(const GpuSlot&) { return *this; }
  GpuResource* get() const { return res_.get(); }
  void set(std::unique_ptr<GpuResource> r) { res_ = std::move(r); }
  void reset() { res_.reset(); }

 private:
  std::unique_ptr<GpuResource> res_;
};

}  // namespace engine
