// Fuzz target: a plate picture from the player's folder. The bytes become a file there; the
// check either refuses it or passes it to the decoder, which either gives a picture within the
// limits or says why not. Never a crash, never a picture past the limits.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "FuzzScratch.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    engine::Log::SetConsole(false);
    return fuzz::Scratch::Folder("fuzz-picture");
  }();
  if (dir.empty()) return 0;
  // Small limits, so that the fuzzer reaches them with small inputs.
  const engine::ImageLimits limits{64 * 1024, 256};
  const fs::path file = dir / "plate.png";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!engine::CheckImageFile(file, limits, dir).empty()) return 0;
  auto request = engine::TextureRequest::Get("file://" + file.string(), limits);
  while (!request->done()) std::this_thread::yield();
  if (auto tex = request->texture()) {
    if (tex->width() > limits.maxSide || tex->height() > limits.maxSide) std::abort();
  } else if (request->error().empty()) {
    std::abort();  // no picture and no reason
  }
  return 0;
}
