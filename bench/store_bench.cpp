// The store's costs on the frame: one write (against a plain hash-map insert), the
// end-of-frame commit of a busy frame, and a frame on a full disk with a backlog waiting.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/store/FaultVfs.h"
#include "engine/store/Store.h"

namespace {

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys.push_back("CarMinutes" + std::to_string(i));
  return keys;
}

struct ScratchDir {
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "baymark-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

void BM_UnorderedMapInsert(benchmark::State& state) {
  auto keys = Keys(300);
  std::unordered_map<std::string, int> map;
  int v = 0;
  size_t i = 0;
  for (auto _ : state) {
    map.insert_or_assign(keys[i], ++v);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  benchmark::DoNotOptimize(map);
}
BENCHMARK(BM_UnorderedMapInsert);

void BM_StoreSetInt(benchmark::State& state) {
  auto keys = Keys(300);
  auto store = engine::Store::InMemory();
  int v = 0;
  size_t i = 0;
  for (auto _ : state) {
    store->SetInt(keys[i], ++v);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  benchmark::DoNotOptimize(store->GetInt(keys[0]));
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreGetInt(benchmark::State& state) {
  auto keys = Keys(300);
  auto store = engine::Store::InMemory();
  for (auto& k : keys) store->SetInt(k, 1);
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    sum += store->GetInt(keys[i]);
    i = i + 1 == keys.size() ? 0 : i + 1;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StoreGetInt);

// A file-backed store; each iteration changes `range(0)` keys and commits them as one frame.
void BM_StoreCommitChangedKeys(benchmark::State& state) {
  ScratchDir dir;
  engine::StoreOptions options;  // background checkpoints on, as in the game
  auto store = engine::Store::Open(dir.path, options);
  auto keys = Keys(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    for (auto& k : keys) store->SetFloat(k, static_cast<float>(frame));
    state.ResumeTiming();
    store->Commit();
  }
  if (store->diskFault()) state.SkipWithError("commit failed");
  state.counters["keys/frame"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_StoreCommitChangedKeys)->Arg(1)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_StoreMakeDurable(benchmark::State& state) {
  ScratchDir dir;
  auto store = engine::Store::Open(dir.path);
  auto keys = Keys(300);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    for (auto& k : keys) store->SetInt(k, frame);
    store->Commit();
    state.ResumeTiming();
    store->MakeDurable();
  }
}
BENCHMARK(BM_StoreMakeDurable)->Unit(benchmark::kMicrosecond);

// A full disk with `range(0)` changed values waiting: each frame changes 3 of them and
// commits. The cost per frame should stay near a healthy frame's whatever the backlog.
void BM_StoreFrameOnFullDisk(benchmark::State& state) {
  ScratchDir dir;
  engine::StoreOptions options;
  options.vfs = storetest::FaultVfs::Name();
  auto store = engine::Store::Open(dir.path, options);
  auto keys = Keys(static_cast<int>(state.range(0)));
  storetest::FaultVfs::Set(storetest::Fault::WriteFull);
  for (auto& k : keys) store->SetInt(k, 1);
  store->Commit();
  int frame = 0;
  size_t i = 0;
  for (auto _ : state) {
    ++frame;
    for (int n = 0; n < 3; ++n, i = (i + 1) % keys.size()) store->SetInt(keys[i], frame);
    store->Commit();
  }
  if (!store->diskFault()) state.SkipWithError("the disk did not fail");
  state.counters["attempts/frame"] =
      static_cast<double>(store->stats().failedCommits) / static_cast<double>(std::max(frame, 1));
  storetest::FaultVfs::Set(storetest::Fault::None);
}
BENCHMARK(BM_StoreFrameOnFullDisk)->Arg(300)->Arg(6000)->Arg(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
