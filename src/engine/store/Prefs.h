#pragma once
// Process-wide access to the store for game code, which reads and writes keys by name.
// Until a store is bound (and after Bind(nullptr)) calls go to an in-memory store, so
// tools and tests that never open a file still run. Main thread only.
#include <string>

#include "engine/store/Store.h"

namespace engine {

class Prefs {
 public:
  static void Bind(Store* store);
  // Unbinds `store` if it is the bound one; a store calls it as it is destroyed, so game
  // code never reaches a dead store.
  static void Release(const Store* store);
  static Store& Current();

  static int GetInt(const std::string& key, int def = 0) { return Current().GetInt(key, def); }
  static void SetInt(const std::string& key, int v) { Current().SetInt(key, v); }
  static float GetFloat(const std::string& key, float def = 0.f) { return Current().GetFloat(key, def); }
  static void SetFloat(const std::string& key, float v) { Current().SetFloat(key, v); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return Current().GetString(key, def);
  }
  static void SetString(const std::string& key, const std::string& v) { Current().SetString(key, v); }
  static bool HasKey(const std::string& key) { return Current().HasKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
};

}  // namespace engine
