/*
 * Holds a borrowed pointer to the bound store and falls back to one lasting in-memory store.
 */
#include "engine/store/Prefs.h"

#include <memory>

namespace engine {
namespace {

Store* bound = nullptr;

Store& Fallback() {
  static std::unique_ptr<Store> s = Store::InMemory();
  return *s;
}

}  // namespace

void Prefs::Bind(Store* store) { bound = store; }

void Prefs::Release(const Store* store) {
  // Another store's release must not unbind the current one.
  if (bound == store) {
    bound = nullptr;
  }
}

Store& Prefs::Current() { return bound ? *bound : Fallback(); }

}  // namespace engine
