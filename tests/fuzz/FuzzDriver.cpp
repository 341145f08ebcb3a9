// A plain driver for the fuzz targets where the compiler has no libFuzzer: it runs every
// file of the corpus folders given, then -runs=N inputs made by mutating them (byte flips,
// cuts, repeats, splices, and words that tend to break parsers), and reports the count and
// the time. A target that crashes or aborts leaves the input in ./crash-<n> before it dies.
// Takes the libFuzzer flags it understands (-runs=, -seed=, -max_len=); ignores the others.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string current;  // the input being run, for the crash handler

void OnCrash(int sig) {
  char name[64];
  std::snprintf(name, sizeof name, "crash-%d", static_cast<int>(getpid()));
  FILE* f = std::fopen(name, "wb");
  if (f) {
    std::fwrite(current.data(), 1, current.size(), f);
    std::fclose(f);
  }
  std::fprintf(stderr, "fuzz: signal %d; the input is in %s\n", sig, name);
  signal(sig, SIG_DFL);
  raise(sig);
}

const char* const kWords[] = {"nan",  "inf",  "-inf", "1e999", "1e308", "-0",  "\"",    "\"\"", "\xEF\xBB\xBF",
                              "\0",   "\r\n", "\n",   "#",     " ",     "\t",  "\xff", "\xc3", "99999999999999999999",
                              "0x10", "-1",   "\\",   "{",     "[",     "SQLite format 3"};

std::string Mutate(const std::vector<std::string>& corpus, std::mt19937& rng, size_t maxLen) {
  std::string s = corpus.empty() ? std::string() : corpus[rng() % corpus.size()];
  const int edits = 1 + static_cast<int>(rng() % 6);
  for (int e = 0; e < edits; ++e) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 7) {
      case 0:
        if (!s.empty()) s[rng() % s.size()] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 1:
        if (!s.empty()) s[rng() % s.size()] = static_cast<char>(rng());
        break;
      case 2:
        if (!s.empty()) s.erase(at, rng() % 32);
        break;
      case 3: {
        const char* w = kWords[rng() % std::size(kWords)];
        s.insert(at, w, std::max<size_t>(1, std::strlen(w)));
        break;
      }
      case 4:
        if (!s.empty()) {
          const size_t from = rng() % s.size();
          s.insert(at, s.substr(from, rng() % 64));
        }
        break;
      case 5:
        if (!corpus.empty()) {
          const std::string& other = corpus[rng() % corpus.size()];
          if (!other.empty()) s = s.substr(0, at) + other.substr(rng() % other.size());
        }
        break;
      default:
        s.insert(at, 1, static_cast<char>(rng()));
        break;
    }
  }
  if (s.size() > maxLen) s.resize(maxLen);
  return s;
}

void Run(const std::string& input) {
  current = input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  double maxSeconds = 0.0;  // with -max_total_time, mutate until the time is up instead
  unsigned seed = 1;
  size_t maxLen = 4096;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("-runs=", 0) == 0) {
      runs = std::atol(a.c_str() + 6);
    } else if (a.rfind("-max_total_time=", 0) == 0) {
      maxSeconds = std::atof(a.c_str() + 16);
    } else if (a.rfind("-seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::atol(a.c_str() + 6));
    } else if (a.rfind("-max_len=", 0) == 0) {
      maxLen = static_cast<size_t>(std::atol(a.c_str() + 9));
    } else if (a[0] != '-') {
      std::vector<std::filesystem::path> files;
      if (std::filesystem::is_directory(a)) {
        for (const auto& e : std::filesystem::directory_iterator(a)) {
          if (e.is_regular_file()) files.push_back(e.path());
        }
      } else {
        files.push_back(a);
      }
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (corpus.back().size() > maxLen) corpus.back().resize(maxLen);
      }
    }
  }
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) signal(sig, OnCrash);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& input : corpus) Run(input);
  std::mt19937 rng(seed);
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  if (maxSeconds > 0.0) {
    runs = 0;
    while (elapsed() < maxSeconds) {
      for (int i = 0; i < 100; ++i, ++runs) Run(Mutate(corpus, rng, maxLen));
    }
  } else {
    for (long i = 0; i < runs; ++i) Run(Mutate(corpus, rng, maxLen));
  }
  const double seconds = elapsed();
  std::printf("fuzz: %zu corpus inputs and %ld mutated ones in %.1f s, no crash\n", corpus.size(), runs, seconds);
  return 0;
}
