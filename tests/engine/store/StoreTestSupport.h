/*
 * Gives a test a folder that lives as long as its TempDir object, plus free functions that read,
 * overwrite, list or check files by path. The functions keep no state between calls. Whatever a
 * test still needs from the folder must be read before the TempDir goes out of scope, because its
 * destructor deletes the contents.
 */
#pragma once
// Helpers shared by the store tests: a scratch folder, raw file access and log counting.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace storetest {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "baymark-store-XXXXXX").string();
    // mkdtemp replaces the X's in place and needs a terminated string, hence the writable copy
    // with its own '\0'.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor, which would end the test process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream-buffer iterators take the bytes unformatted, whitespace included. A file that cannot be
  // opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs PRAGMA integrity_check on a file through a plain connection; "ok" when sound.
inline std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database that would
  // pass the check.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    verdict = std::string("open failed: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return verdict;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
    verdict = std::string("prepare failed: ") + sqlite3_errmsg(db);
  } else {
    // A damaged file can yield several rows, one per problem; they are joined with "; ".
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!verdict.empty()) verdict += "; ";
      verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    if (verdict.empty()) verdict = std::string("no verdict: ") + sqlite3_errmsg(db);
  }
  // The statement goes first, since sqlite3_close refuses while one is open. Finalizing the null
  // left by a failed prepare does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return verdict;
}

// Error lines of the log that came from the store.
inline std::vector<std::string> StoreErrors() {
  std::vector<std::string> out;
  for (auto& line : engine::Log::CapturedErrors()) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind("Store:", 0) == 0) out.push_back(line);
  }
  return out;
}

inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace storetest
