#pragma once
// The persistent key-value store: one flat namespace of string keys, each holding a 32-bit
// int, a 32-bit float or a string.
//
// Reads and writes go to an in-memory table and are visible at once. Commit(), called at the
// end of every frame, writes the keys changed since the last commit to SQLite (WAL journal,
// synchronous NORMAL) in one transaction, so a killed process loses at most the frame in
// flight. The frame never waits on a disk flush: checkpoints (the only syncs in WAL mode
// with synchronous NORMAL) run on a background thread with its own connection. A failing
// disk (full, I/O errors) is logged once; the values stay in memory and the commit is
// retried with back-off (1, 2, 4 ... frames up to a cap), so a long fault costs the frame
// next to nothing; durable points retry at once.
//
// A save that cannot be written at all (read-only folder or file, a folder in place of the
// file) is read if it can be, the run plays on with its values in memory, and one warning
// says that this run's progress will not be kept.
//
// Value kinds: a key has the kind of its last write. Reading it as another kind returns the
// caller's default (an int key read with GetFloat yields the default, not a conversion),
// and HasKey is true whatever the kind. All calls belong to the main thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class StoreDatabase;
class StoreCheckpointer;

// The three value kinds, in the order of their stored kind number (0 int, 1 float, 2 string).
using StoreValue = std::variant<int, float, std::string>;

struct StoreOptions {
  // SQLite VFS to open the files through; empty for the platform's default. Fault tests
  // register a wrapper VFS and name it here.
  std::string vfs;
  // How often the background thread checkpoints the WAL into the database file. Zero turns
  // the thread off; then only MakeDurable() and Close() checkpoint.
  std::chrono::milliseconds checkpointInterval{500};
  // Longest wait between two attempts on a failing disk, in commits (frames).
  int maxRetryBackoff = 256;
};

struct StoreStats {
  uint64_t commits = 0;        // transactions that reached the database
  uint64_t rowsWritten = 0;    // rows put by those transactions
  uint64_t clears = 0;         // DeleteAll() that reached the database
  uint64_t failedCommits = 0;  // attempts that failed and will be retried
  uint64_t deferredCommits = 0;  // commits skipped while a failing disk is given time
  uint64_t checkpoints = 0;    // checkpoints completed by MakeDurable()/Close()
};

class Store {
 public:
  // $XDG_DATA_HOME/baymark when that is an absolute path, else ~/.local/share/baymark.
  static std::filesystem::path DefaultDirectory();
  // Opens (creating as needed) <dir>/baymark.db. Never fails: a damaged file is moved aside
  // and the last-good copy restored; a folder that cannot be made gives an in-memory store.
  static std::unique_ptr<Store> Open(const std::filesystem::path& dir, const StoreOptions& options = {});
  // No file at all: tests and tools.
  static std::unique_ptr<Store> InMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int v);
  float GetFloat(const std::string& key, float def = 0.f) const;
  void SetFloat(const std::string& key, float v);
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  // Every key with its value, sorted by key.
  std::vector<std::pair<std::string, StoreValue>> Entries() const;
  // Every key reads as its default from now on; the database is cleared at the next commit.
  void DeleteAll();

  // End of every frame: this frame's changes in one transaction. Never waits on fsync.
  void Commit();
  // A durable point (commit, then a full checkpoint with syncs): quit, focus loss, pause.
  void MakeDurable();
  // Clean quit: durable point, then <dir>/baymark.lastgood.db through SQLite's backup API,
  // then the connections are closed. The store stays usable: a later write reopens the file
  // at the next commit.
  void Close();

  // <dir>/baymark.db, or empty for a store that has no file.
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path lastGoodPath() const;
  // A database connection is open right now.
  bool persistent() const { return db_ != nullptr; }
  // The last commit attempt failed; the values wait in memory for the next one.
  bool diskFault() const { return commitFailing_; }
  // Keys changed since the last successful commit.
  size_t pendingKeys() const { return dirty_.size(); }
  // The run found its save unwritable and plays on without saving (see readOnlyReason()).
  bool readOnly() const { return !readOnlyReason_.empty(); }
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  // Changes (keys, and a clear) that were meant for the file but are not in it: after
  // Close(), what a failing disk made this run lose. Zero for a store that never had a
  // writable file.
  size_t unsavedChanges() const { return memoryOnly_ ? 0 : dirty_.size() + (clearPending_ ? 1 : 0); }
  // Why the last attempt to save failed, for the player's last line.
  const std::string& lastFault() const { return lastFault_; }
  size_t size() const { return table_.size(); }
  // Grows with every change of a value (a write of another value, a clear, values read in
  // from the file): readers that keep something worked out from the values compare it, with
  // the store's serial, which no other store in the process shares.
  uint64_t changes() const { return changes_; }
  uint64_t serial() const { return serial_; }
  const StoreStats& stats() const { return stats_; }
  // Checkpoints the background thread completed since the file was opened.
  uint64_t backgroundCheckpoints() const;

 private:
  Store() = default;

  const StoreValue* Find(const std::string& key) const;
  void Put(const std::string& key, StoreValue v);
  // Opens the file (recovering a damaged one) and merges its rows under the values already
  // written in this run. Failure leaves the store in memory, retried at the next commit.
  void Attach();
  bool RecoverDamaged(const std::string& reason);
  // Gives up on writing: the values of `source` (if it can be read) join this run's, the
  // store keeps them in memory only, and one warning says why.
  void PlayWithoutSaving(const std::string& why, const std::filesystem::path& source);
  // Merges the values of a file read without writing anything; false with the reason.
  bool ReadValues(const std::filesystem::path& source, std::string& outcome);
  // Whether the VFS would let us write to this path (file or folder).
  bool Writable(const std::filesystem::path& p) const;
  void ScheduleRetry(const std::string& reason);
  void ReportFault(const std::string& text);
  void NoteRecovered();
  void StartCheckpointer();
  void StopCheckpointer();
  bool Checkpoint();
  bool WriteLastGood();

  std::filesystem::path dir_;
  std::filesystem::path path_;
  StoreOptions options_;
  // Each value carries whether it changed since the last commit, and the changed ones are
  // listed (map nodes stay put), so a write looks its key up once.
  struct Entry {
    StoreValue value;
    bool dirty = false;
  };
  using Slot = std::pair<const std::string, Entry>;
  std::unordered_map<std::string, Entry> table_;
  std::vector<Slot*> dirty_;
  static inline std::atomic<uint64_t> serialSequence_{0};
  const uint64_t serial_ = ++serialSequence_;
  uint64_t changes_ = 0;
  void NoteChange() { ++changes_; }
  void MarkDirty(Slot& slot);
  void ClearDirty();
  bool clearPending_ = false;
  bool commitFailing_ = false;
  bool durableFailing_ = false;
  bool closed_ = false;      // Close() released the file
  bool memoryOnly_ = true;  // no file is wanted (in-memory store, or no usable folder)
  std::string readOnlyReason_;
  std::string lastFault_;
  bool readForFault_ = false;
  bool lossLogged_ = false;    // Close() has told of the values a failing disk kept out  // the file's values were read while it could not be opened
  int backoff_ = 0;       // commits the last failure waits before the next attempt
  int skipCommits_ = 0;   // commits still to skip before that attempt
  StoreStats stats_;
  // One error line per fault episode, shared with the checkpoint thread.
  std::atomic<bool> faultLogged_{false};
  std::unique_ptr<StoreDatabase> db_;
  std::unique_ptr<StoreCheckpointer> checkpointer_;
};

}  // namespace engine
