#include "engine/store/Store.h"

#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/StoreCheckpointer.h"
#include "engine/store/StoreDatabase.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "baymark.db";
constexpr const char* kLastGoodName = "baymark.lastgood.db";

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Floats compare by bits so that -0 after 0, or a NaN, still count as a change.
bool SameValue(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) {
    return false;
  }
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A rename is durable only once its folder is synced.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void RemoveWithSidecars(const fs::path& db) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::remove(WithSuffix(db, suffix), ec);
  }
}

bool NonEmptyFile(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  return !ec && size > 0;
}

}  // namespace

fs::path Store::DefaultDirectory() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute()) {
    return fs::path(x) / "baymark";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "baymark";
}

std::unique_ptr<Store> Store::Open(const fs::path& dir, const StoreOptions& options) {
  std::unique_ptr<Store> s(new Store());
  s->options_ = options;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    s->readOnlyReason_ = "cannot create the folder " + dir.string() + " (" + (ec ? ec.message() : "not a folder") + ")";
    Log::Error("Store: " + s->readOnlyReason_ + "; values are kept in memory and this run's progress will not be kept");
    return s;
  }
  s->dir_ = dir;
  s->path_ = dir / kFileName;
  s->memoryOnly_ = false;
  s->Attach();
  return s;
}

std::unique_ptr<Store> Store::InMemory() { return std::unique_ptr<Store>(new Store()); }

Store::~Store() {
  Prefs::Release(this);
  if (!memoryOnly_ && (!dirty_.empty() || clearPending_)) {
    Commit();
  }
  StopCheckpointer();
  db_.reset();
}

fs::path Store::lastGoodPath() const { return dir_.empty() ? fs::path() : dir_ / kLastGoodName; }

// ---------------------------------------------------------------- values

const StoreValue* Store::Find(const std::string& key) const {
  auto it = table_.find(key);
  return it == table_.end() ? nullptr : &it->second.value;
}

void Store::MarkDirty(Slot& slot) {
  NoteChange();
  if (slot.second.dirty) return;
  slot.second.dirty = true;
  dirty_.push_back(&slot);
}

void Store::ClearDirty() {
  for (Slot* slot : dirty_) slot->second.dirty = false;
  dirty_.clear();
}

void Store::Put(const std::string& key, StoreValue v) {
  auto [it, added] = table_.try_emplace(key);
  if (added) {
    it->second.value = std::move(v);
  } else {
    // Rewriting the value a key already holds is common (settings pages write every frame
    // their toggles change); it costs no row.
    if (SameValue(it->second.value, v)) {
      return;
    }
    it->second.value = std::move(v);
  }
  MarkDirty(*it);
}

int Store::GetInt(const std::string& key, int def) const {
  const StoreValue* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float Store::GetFloat(const std::string& key, float def) const {
  const StoreValue* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
  const StoreValue* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : def;
}

void Store::SetInt(const std::string& key, int v) {
  // Counters and flags are most of the writes: an int over an int is changed in place,
  // without going through the variant's generic compare and assignment.
  auto [it, added] = table_.try_emplace(key);
  int* held = std::get_if<int>(&it->second.value);
  if (added || !held) {
    it->second.value = v;
  } else if (*held == v) {
    return;
  } else {
    *held = v;
  }
  MarkDirty(*it);
}
void Store::SetFloat(const std::string& key, float v) { Put(key, StoreValue(v)); }
void Store::SetString(const std::string& key, const std::string& v) { Put(key, StoreValue(v)); }

bool Store::HasKey(const std::string& key) const { return table_.contains(key); }

std::vector<std::pair<std::string, StoreValue>> Store::Entries() const {
  std::vector<std::pair<std::string, StoreValue>> out;
  out.reserve(table_.size());
  for (const auto& [key, entry] : table_) out.emplace_back(key, entry.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void Store::DeleteAll() {
  dirty_.clear();
  table_.clear();
  NoteChange();
  clearPending_ = true;
}

// ---------------------------------------------------------------- the file

void Store::Attach() {
  std::error_code ec;
  // Something else took the file's place: never touched, never written over.
  if (fs::is_directory(path_, ec)) {
    PlayWithoutSaving(path_.string() + " is a folder, not a save file", lastGoodPath());
    return;
  }
  if (fs::exists(path_, ec) ? !Writable(path_) || !Writable(dir_) : !Writable(dir_)) {
    PlayWithoutSaving(fs::exists(path_, ec) ? "the save " + path_.string() + " cannot be written"
                                            : "the folder " + dir_.string() + " cannot be written",
                      path_);
    return;
  }

  DbStatus status;
  std::unordered_map<std::string, StoreValue> rows;
  auto tryOpen = [&]() {
    rows.clear();
    auto db = StoreDatabase::Open(path_, options_.vfs, StoreDatabase::Role::Frame, status);
    if (db) {
      status = db->LoadAll(rows);
      if (!status.ok()) {
        db.reset();
      }
    }
    return db;
  };

  std::unique_ptr<StoreDatabase> db;
  // SQLite takes an empty file for a new database; beside a last-good copy it is a file
  // that lost its contents.
  bool emptied = fs::is_regular_file(path_, ec) && !NonEmptyFile(path_) &&
                 !NonEmptyFile(WithSuffix(path_, "-wal")) && fs::exists(lastGoodPath(), ec);
  if (emptied) {
    status = {SQLITE_CORRUPT, "the file is empty"};
  } else {
    db = tryOpen();
  }
  if (!db && status.readOnly()) {
    PlayWithoutSaving("the save " + path_.string() + " cannot be written (" + status.message + ")", path_);
    return;
  }
  if (!db && status.damaged()) {
    if (!RecoverDamaged(status.message)) {
      memoryOnly_ = true;
      return;
    }
    db = tryOpen();
  }
  if (!db) {
    ScheduleRetry(status.message);
    // A full disk may still be read: the run plays with the saved values meanwhile.
    std::string outcome;
    if (!readForFault_ && fs::is_regular_file(path_, ec)) {
      readForFault_ = true;
      outcome = ReadValues(path_, outcome) ? "; playing on with " + outcome : "; " + outcome;
    }
    ReportFault("Store: cannot open " + path_.string() + " (" + status.message + ")" + outcome +
                "; values are kept in memory and opening is retried with back-off");
    return;
  }
  // Values written in this run before the file opened win over what the file held.
  if (!clearPending_) {
    for (auto& [key, value] : rows) {
      if (table_.try_emplace(key, Entry{std::move(value)}).second) NoteChange();
    }
  }
  db_ = std::move(db);
  StartCheckpointer();
}

bool Store::Writable(const fs::path& p) const {
  sqlite3_vfs* vfs = sqlite3_vfs_find(options_.vfs.empty() ? nullptr : options_.vfs.c_str());
  int ok = 0;
  if (!vfs || vfs->xAccess(vfs, p.c_str(), SQLITE_ACCESS_READWRITE, &ok) != SQLITE_OK) {
    return true;  // unknown: let opening tell
  }
  return ok != 0;
}

bool Store::ReadValues(const fs::path& source, std::string& outcome) {
  DbStatus status;
  std::unordered_map<std::string, StoreValue> rows;
  auto db = StoreDatabase::Open(source, options_.vfs, StoreDatabase::Role::ReadOnly, status);
  if (db) {
    status = db->LoadAll(rows);
  }
  if (!db || !status.ok()) {
    outcome = source.string() + " cannot be read either (" + status.message + ")";
    return false;
  }
  // Values written in this run before win over what the file held.
  if (!clearPending_) {
    for (auto& [key, value] : rows) {
      if (table_.try_emplace(key, Entry{std::move(value)}).second) NoteChange();
    }
  }
  outcome = "the " + std::to_string(rows.size()) + " values of " + source.string();
  return true;
}

void Store::PlayWithoutSaving(const std::string& why, const fs::path& source) {
  memoryOnly_ = true;
  readOnlyReason_ = why;
  std::string values = "starting from the defaults";
  std::error_code ec;
  if (!source.empty() && fs::is_regular_file(source, ec)) {
    std::string outcome;
    values = ReadValues(source, outcome) ? "playing on with " + outcome : outcome + "; starting from the defaults";
  }
  Log::Error("Store: " + why + "; " + values + "; this run's progress will not be kept");
}

void Store::ScheduleRetry(const std::string& reason) {
  commitFailing_ = true;
  lastFault_ = reason;
  backoff_ = std::min(std::max(1, backoff_ * 2), std::max(1, options_.maxRetryBackoff));
  skipCommits_ = backoff_;
}

bool Store::RecoverDamaged(const std::string& reason) {
  std::error_code ec;
  fs::path aside = WithSuffix(path_, ".damaged-" + Timestamp());
  for (int n = 2; fs::exists(aside, ec); ++n) {
    aside = WithSuffix(path_, ".damaged-" + Timestamp() + "-" + std::to_string(n));
  }
  fs::rename(path_, aside, ec);
  if (ec) {
    Log::Error("Store: " + path_.string() + " is damaged (" + reason + ") and cannot be moved aside (" +
               ec.message() + "); saved values are kept in memory only");
    return false;
  }
  // The WAL belongs to the damaged file: replayed onto the restored copy it would damage
  // that as well. It goes aside with its file.
  fs::path wal = WithSuffix(path_, "-wal");
  if (NonEmptyFile(wal)) {
    fs::rename(wal, WithSuffix(aside, "-wal"), ec);
  }
  fs::remove(wal, ec);
  fs::remove(WithSuffix(path_, "-shm"), ec);

  fs::path lastGood = lastGoodPath();
  std::string outcome;
  if (!fs::exists(lastGood, ec)) {
    outcome = "there is no last-good copy " + lastGood.string() + "; starting empty";
  } else {
    DbStatus check;
    std::error_code copyEc;
    fs::copy_file(lastGood, path_, fs::copy_options::overwrite_existing, copyEc);
    if (!copyEc) {
      StoreDatabase::Open(path_, options_.vfs, StoreDatabase::Role::Check, check);
    }
    if (!copyEc && check.ok()) {
      outcome = "restored the last-good copy " + lastGood.string();
    } else {
      RemoveWithSidecars(path_);
      outcome = "the last-good copy " + lastGood.string() + " cannot be used (" +
                (copyEc ? copyEc.message() : check.message) + "); starting empty";
    }
  }
  Log::Error("Store: " + path_.string() + " is damaged (" + reason + "); moved it aside to " + aside.string() + "; " +
             outcome);
  SyncDirectory(dir_);
  return true;
}

void Store::ReportFault(const std::string& text) {
  if (!faultLogged_.exchange(true)) {
    Log::Error(text);
  }
}

// Called when a failure of the main thread's own has ended. The background thread's
// failures never end an episode: the frame's commits succeeding says nothing about them.
void Store::NoteRecovered() {
  if (commitFailing_ || durableFailing_) {
    return;
  }
  faultLogged_.store(false);
  Log::Info("Store: saving to " + path_.string() + " works again");
}

void Store::StartCheckpointer() {
  if (options_.checkpointInterval.count() <= 0 || checkpointer_) {
    return;
  }
  DbStatus status;
  auto conn = StoreDatabase::Open(path_, options_.vfs, StoreDatabase::Role::Checkpoint, status);
  if (!conn) {
    // Durable points still checkpoint; only the background ones are missing.
    Log::Info("Store: no background checkpoints (" + status.message + ")");
    return;
  }
  checkpointer_ = std::make_unique<StoreCheckpointer>(std::move(conn), options_.checkpointInterval,
                                                      [this](const std::string& text) { ReportFault(text); });
}

void Store::StopCheckpointer() { checkpointer_.reset(); }

uint64_t Store::backgroundCheckpoints() const { return checkpointer_ ? checkpointer_->completed() : 0; }

// ---------------------------------------------------------------- commits

void Store::Commit() {
  if (memoryOnly_) {
    ClearDirty();
    clearPending_ = false;
    return;
  }
  bool nothing = dirty_.empty() && !clearPending_;
  // A failing disk is given time: the next attempt waits for its turn in the back-off.
  if (skipCommits_ > 0) {
    --skipCommits_;
    ++stats_.deferredCommits;
    return;
  }
  if (!db_) {
    // Closed on purpose: reopen only for something to write. Never opened: keep trying, so
    // the file's values come in as soon as the disk lets them.
    if (nothing && closed_) {
      return;
    }
    Attach();
    if (!db_) {
      stats_.failedCommits += nothing ? 0 : 1;
      return;
    }
    closed_ = false;
  }
  if (nothing) {
    backoff_ = 0;
    if (commitFailing_) {
      commitFailing_ = false;
      NoteRecovered();
    }
    return;
  }
  DbStatus status;
  // A disk that has been failing is first tried with one row, so an attempt on a disk still
  // full costs the same however large the backlog has grown; the rest follows at once when
  // that row goes through.
  if (commitFailing_ && dirty_.size() > 1) {
    Slot* probe = dirty_.back();
    status = db_->Apply(clearPending_, {StoreRow{&probe->first, &probe->second.value}});
    if (status.ok()) {
      ++stats_.commits;
      ++stats_.rowsWritten;
      stats_.clears += clearPending_ ? 1 : 0;
      clearPending_ = false;
      probe->second.dirty = false;
      dirty_.pop_back();
    }
  }
  std::vector<StoreRow> rows;
  if (status.ok()) {
    rows.reserve(dirty_.size());
    for (const Slot* slot : dirty_) rows.push_back({&slot->first, &slot->second.value});
  }
  if (status.ok()) {
    status = db_->Apply(clearPending_, rows);
  }
  if (!status.ok()) {
    ++stats_.failedCommits;
    ScheduleRetry(status.message);
    ReportFault("Store: saving to " + path_.string() + " failed (" + status.message +
                "); values are kept in memory and saving is retried with back-off");
    return;
  }
  backoff_ = 0;
  lossLogged_ = false;
  ++stats_.commits;
  stats_.rowsWritten += rows.size();
  stats_.clears += clearPending_ ? 1 : 0;
  ClearDirty();
  clearPending_ = false;
  if (commitFailing_) {
    commitFailing_ = false;
    NoteRecovered();
  }
  if (checkpointer_) {
    checkpointer_->NoteCommit();
  }
}

bool Store::Checkpoint() {
  DbStatus status;
  if (checkpointer_) {
    std::lock_guard lock(checkpointer_->checkpointMutex());
    status = db_->Checkpoint(SQLITE_CHECKPOINT_FULL);
  } else {
    status = db_->Checkpoint(SQLITE_CHECKPOINT_FULL);
  }
  if (!status.ok()) {
    durableFailing_ = true;
    lastFault_ = status.message;
    ReportFault("Store: making " + path_.string() + " durable failed (" + status.message + "); will retry");
    return false;
  }
  ++stats_.checkpoints;
  if (durableFailing_) {
    durableFailing_ = false;
    NoteRecovered();
  }
  return true;
}

void Store::MakeDurable() {
  skipCommits_ = 0;  // the player is leaving: no more waiting
  Commit();
  if (!db_ || commitFailing_) {
    return;
  }
  Checkpoint();
}

bool Store::WriteLastGood() {
  fs::path lastGood = lastGoodPath();
  fs::path tmp = WithSuffix(lastGood, ".tmp");
  RemoveWithSidecars(tmp);
  DbStatus status = db_->BackupTo(tmp, options_.vfs);
  if (status.ok()) {
    // Never let a bad copy replace a good one.
    StoreDatabase::Open(tmp, options_.vfs, StoreDatabase::Role::Check, status);
  }
  std::error_code ec;
  if (status.ok()) {
    fs::rename(tmp, lastGood, ec);
  }
  RemoveWithSidecars(tmp);
  if (!status.ok() || ec) {
    Log::Error("Store: the last-good copy " + lastGood.string() + " was not updated (" +
               (ec ? ec.message() : status.message) + ")");
    return false;
  }
  SyncDirectory(dir_);
  return true;
}

void Store::Close() {
  if (closed_ && dirty_.empty() && !clearPending_) {
    return;  // nothing was written since the last Close()
  }
  if (memoryOnly_) {
    Commit();
    return;
  }
  MakeDurable();
  if (db_ && !commitFailing_ && !durableFailing_) {
    WriteLastGood();
  } else if ((!dirty_.empty() || clearPending_) && !lossLogged_) {
    lossLogged_ = true;  // a second Close() on the same failing disk says nothing new
    Log::Error("Store: " + std::to_string(dirty_.size()) + " changed values could not be saved to " +
               path_.string());
  }
  StopCheckpointer();
  db_.reset();
  closed_ = true;
}

}  // namespace engine
