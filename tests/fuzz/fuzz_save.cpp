// Fuzz target: the save's import. The bytes become the save file (or, when the first byte is
// odd, the WAL beside a sound save); opening never crashes, and the store it gives keeps a
// value written to it, in memory and, when it has a writable file, on disk.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "FuzzScratch.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    engine::Log::SetConsole(false);
    return fuzz::Scratch::Folder("fuzz-save");
  }();
  if (dir.empty()) return 0;
  static const fs::path seed = [] {
    // A sound save to put a fuzzed WAL beside.
    const fs::path d = dir / "seed";
    fs::create_directories(d);
    auto s = engine::Store::Open(d);
    s->SetInt("Coins", 1400);
    s->SetString("IsLevelUnlock2", "true");
    s->SetFloat("CarSeconds0", 12.5f);
    s->Close();
    return d / "baymark.db";
  }();
  const fs::path save = dir / "save";
  std::error_code ec;
  fs::remove_all(save, ec);
  fs::create_directories(save);
  if (size > 0 && (data[0] & 1)) {
    fs::copy_file(seed, save / "baymark.db");
    Write(save / "baymark.db-wal", data + 1, size - 1);
  } else {
    Write(save / "baymark.db", data, size);
  }
  engine::StoreOptions options;
  options.checkpointInterval = std::chrono::milliseconds(0);
  {
    auto s = engine::Store::Open(save, options);
    (void)s->GetInt("Coins");
    (void)s->GetString("IsLevelUnlock2");
    s->SetInt("Fuzz", 7);
    s->Commit();
    if (s->GetInt("Fuzz") != 7) std::abort();
    const bool kept = s->persistent() && !s->diskFault() && !s->readOnly();
    s->Close();
    if (kept && engine::Store::Open(save, options)->GetInt("Fuzz") != 7) std::abort();
  }
  engine::Log::ClearCaptured();
  return 0;
}
