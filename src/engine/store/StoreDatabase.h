#pragma once
// One SQLite connection to the store's file. Private to engine/store: SQLite itself stays in
// the .cpp, this header only names its handle types.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Outcome of one database operation: the SQLite result code and its message.
struct DbStatus {
  int code = 0;
  std::string message;

  bool ok() const { return code == 0; }
  // The file itself is bad (not a database, malformed, failed its check), as opposed to a
  // disk or lock problem that may pass.
  bool damaged() const;
  // The file or its folder cannot be written.
  bool readOnly() const;
};

struct StoreRow {
  const std::string* key;
  const StoreValue* value;
};

class StoreDatabase {
 public:
  // Frame: the connection that commits. Checkpoint: the background one. Check: an integrity
  // check of a copy. ReadOnly: reads a save that cannot be written, touching nothing on disk.
  enum class Role { Frame, Checkpoint, Check, ReadOnly };

  // Opens the file and sets the connection up for its role. The frame connection also
  // creates the table and runs a quick integrity check. Null on failure, with the reason; a
  // file the frame connection could open only for reading fails with SQLITE_READONLY.
  static std::unique_ptr<StoreDatabase> Open(const std::filesystem::path& file, const std::string& vfs, Role role,
                                             DbStatus& status);
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  DbStatus LoadAll(std::unordered_map<std::string, StoreValue>& out);
  // One transaction: optionally clear everything, then put the rows. Rolled back on failure.
  DbStatus Apply(bool clearAll, const std::vector<StoreRow>& rows);
  // mode is SQLITE_CHECKPOINT_PASSIVE, _FULL, _RESTART or _TRUNCATE.
  DbStatus Checkpoint(int mode);
  DbStatus QuickCheck();
  // The file holds no page yet (made just now); false when that cannot be read.
  bool Empty();
  // A complete copy of the database into a fresh file, page by page (the backup API).
  DbStatus BackupTo(const std::filesystem::path& file, const std::string& vfs);

 private:
  explicit StoreDatabase(sqlite3* db) : db_(db) {}
  DbStatus Fail(int code) const;
  DbStatus Exec(const char* sql);
  DbStatus Prepare();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

}  // namespace engine
