#include "engine/store/StoreDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Kind numbers stored beside each value; they follow the StoreValue alternatives.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

const char* VfsName(const std::string& vfs) { return vfs.empty() ? nullptr : vfs.c_str(); }

// A file name as a URI path: the characters a URI gives meaning to are escaped.
std::string UriPath(const std::filesystem::path& file) {
  std::string out = "file:";
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A save that cannot be written: read as it is. A WAL file needs its index (-shm) to be
// read, which a read-only folder may not let SQLite make; then the main file alone is read
// as an immutable snapshot.
std::unique_ptr<sqlite3, int (*)(sqlite3*)> OpenReadOnly(const std::filesystem::path& file, const std::string& vfs,
                                                          DbStatus& status) {
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2((UriPath(file) + query).c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             VfsName(vfs));
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      status = {};
      return {raw, sqlite3_close_v2};
    }
    status = {rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_close_v2(raw);
  }
  return {nullptr, sqlite3_close_v2};
}

// Text of a column, embedded NULs included.
std::string ColumnText(sqlite3_stmt* st, int col) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
  int n = sqlite3_column_bytes(st, col);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

}  // namespace

bool DbStatus::readOnly() const { return (code & 0xff) == SQLITE_READONLY; }

bool DbStatus::damaged() const {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::filesystem::path& file, const std::string& vfs,
                                                   Role role, DbStatus& status) {
  if (role == Role::ReadOnly) {
    auto conn = OpenReadOnly(file, vfs, status);
    if (!conn) {
      return nullptr;
    }
    std::unique_ptr<StoreDatabase> db(new StoreDatabase(conn.release()));
    status = db->QuickCheck();
    return status.ok() ? std::move(db) : nullptr;
  }
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (role == Role::Frame || role == Role::Check) {
    flags |= SQLITE_OPEN_CREATE;
  }
  int rc = sqlite3_open_v2(file.c_str(), &raw, flags, VfsName(vfs));
  std::unique_ptr<StoreDatabase> db(new StoreDatabase(raw));
  if (rc != SQLITE_OK) {
    status = {rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    return nullptr;
  }
  // SQLite falls back to reading a file it may not write; that is no connection to commit on.
  if (role != Role::Check && sqlite3_db_readonly(raw, "main") == 1) {
    status = {SQLITE_READONLY, "the file can only be read"};
    return nullptr;
  }
  // Until the file has passed its check, closing must not checkpoint: that would copy a WAL
  // into a file found damaged (and delete the WAL), so neither could be kept as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  auto checked = [&] { sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr); };
  if (role == Role::Check) {
    status = db->QuickCheck();
    if (!status.ok()) {
      return nullptr;
    }
    checked();
    return db;
  }
  // The frame connection never waits long on the checkpointer; the checkpointer never waits.
  sqlite3_busy_timeout(raw, role == Role::Frame ? 20 : 0);
  // The frame's commits must never run a checkpoint (and its fsyncs) themselves.
  sqlite3_wal_autocheckpoint(raw, 0);
  // A file made just now holds nothing to lose: turning it to WAL and writing the tables
  // need none of the waits for the disk that a file with values gets (a cut-short new file is
  // found damaged and started afresh). Values written later are made durable as usual: the
  // checkpoints sync the log and the file.
  const bool fresh = role == Role::Frame && db->Empty();
  auto exec = [&](const char* sql) {
    status = db->Exec(sql);
    return status.ok();
  };
  if (fresh && !exec("PRAGMA synchronous=OFF")) return nullptr;
  if (!exec("PRAGMA journal_mode=WAL")) return nullptr;
  if (!fresh && !exec("PRAGMA synchronous=NORMAL")) return nullptr;
  if (!exec("PRAGMA journal_size_limit=1048576")) return nullptr;
  if (role == Role::Frame) {
    if (auto st = db->QuickCheck(); !st.ok()) {
      status = st;
      return nullptr;
    }
    checked();
    if (!exec(kSchema)) return nullptr;
    if (fresh && !exec("PRAGMA synchronous=NORMAL")) return nullptr;
    if (auto st = db->Prepare(); !st.ok()) {
      status = st;
      return nullptr;
    }
  }
  status = {};
  return db;
}

StoreDatabase::~StoreDatabase() {
  for (auto* st : {begin_, commit_, rollback_, put_, clear_}) {
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db_);
}

DbStatus StoreDatabase::Fail(int code) const {
  std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  return {code, msg};
}

DbStatus StoreDatabase::Exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? DbStatus{} : Fail(rc);
}

DbStatus StoreDatabase::Prepare() {
  struct Entry {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Entry entries[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&put_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&clear_, "DELETE FROM kv"},
  };
  for (const auto& e : entries) {
    int rc = sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr);
    if (rc != SQLITE_OK) {
      return Fail(rc);
    }
  }
  return {};
}

bool StoreDatabase::Empty() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &st, nullptr) != SQLITE_OK) return false;
  const bool empty = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == 0;
  sqlite3_finalize(st);
  return empty;
}

DbStatus StoreDatabase::QuickCheck() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    return Fail(rc);
  }
  DbStatus out;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    std::string verdict = ColumnText(st, 0);
    // The verdict goes into one log line.
    for (auto& c : verdict) {
      c = c == '\n' ? ' ' : c;
    }
    if (verdict != "ok") {
      out = {SQLITE_CORRUPT, "integrity check: " + verdict};
    }
  } else if (rc != SQLITE_DONE) {
    out = Fail(rc);
  }
  sqlite3_finalize(st);
  return out;
}

DbStatus StoreDatabase::LoadAll(std::unordered_map<std::string, StoreValue>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM kv", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    return Fail(rc);
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = ColumnText(st, 0);
    int kind = sqlite3_column_int(st, 1);
    int type = sqlite3_column_type(st, 2);
    // Rows this code did not write (other kinds, out-of-range numbers) are left out rather
    // than guessed at.
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        out.insert_or_assign(std::move(key), StoreValue(static_cast<int>(v)));
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      out.insert_or_assign(std::move(key), StoreValue(static_cast<float>(sqlite3_column_double(st, 2))));
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      // SQLite keeps a NaN as NULL.
      out.insert_or_assign(std::move(key), StoreValue(std::numeric_limits<float>::quiet_NaN()));
    } else if (kind == kKindString && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
      out.insert_or_assign(std::move(key), StoreValue(ColumnText(st, 2)));
    }
  }
  DbStatus result = rc == SQLITE_DONE ? DbStatus{} : Fail(rc);
  sqlite3_finalize(st);
  return result;
}

DbStatus StoreDatabase::Apply(bool clearAll, const std::vector<StoreRow>& rows) {
  auto run = [&](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  auto abort = [&](int rc) {
    DbStatus status = Fail(rc);
    sqlite3_reset(put_);
    if (!sqlite3_get_autocommit(db_)) {
      run(rollback_);
    }
    return status;
  };
  if (int rc = run(begin_); rc != SQLITE_OK) {
    return abort(rc);
  }
  if (clearAll) {
    if (int rc = run(clear_); rc != SQLITE_OK) {
      return abort(rc);
    }
  }
  for (const auto& row : rows) {
    // Keys and values only ever reach SQLite as bound parameters.
    sqlite3_bind_text(put_, 1, row.key->data(), static_cast<int>(row.key->size()), SQLITE_STATIC);
    sqlite3_bind_int(put_, 2, static_cast<int>(row.value->index()));
    if (const int* i = std::get_if<int>(row.value)) {
      sqlite3_bind_int(put_, 3, *i);
    } else if (const float* f = std::get_if<float>(row.value)) {
      sqlite3_bind_double(put_, 3, static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(*row.value);
      sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = run(put_);
    sqlite3_clear_bindings(put_);
    if (rc != SQLITE_OK) {
      return abort(rc);
    }
  }
  if (int rc = run(commit_); rc != SQLITE_OK) {
    return abort(rc);
  }
  return {};
}

DbStatus StoreDatabase::Checkpoint(int mode) {
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
  return rc == SQLITE_OK ? DbStatus{} : Fail(rc);
}

DbStatus StoreDatabase::BackupTo(const std::filesystem::path& file, const std::string& vfs) {
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                           VfsName(vfs));
  DbStatus out;
  if (rc != SQLITE_OK) {
    out = {rc, dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc)};
    sqlite3_close_v2(dest);
    return out;
  }
  sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
  if (!b) {
    out = {sqlite3_errcode(dest), sqlite3_errmsg(dest)};
    sqlite3_close_v2(dest);
    return out;
  }
  rc = sqlite3_backup_step(b, -1);
  int frc = sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) {
    out = {rc, sqlite3_errstr(rc)};
  } else if (frc != SQLITE_OK) {
    out = {frc, sqlite3_errmsg(dest)};
  }
  if (int crc = sqlite3_close_v2(dest); out.ok() && crc != SQLITE_OK) {
    out = {crc, sqlite3_errstr(crc)};
  }
  return out;
}

}  // namespace engine
