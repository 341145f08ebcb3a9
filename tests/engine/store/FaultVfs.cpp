#include "FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace storetest {
namespace {

std::atomic<Fault> fault{Fault::None};
std::atomic<int> injectedCount{0};
sqlite3_vfs* root = nullptr;
sqlite3_vfs vfs{};

// Our file: the wrapper's header followed by the real file of the root VFS.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  Fault now = fault.load();
  if (now == Fault::WriteIoErr || now == Fault::WriteFull) {
    injectedCount.fetch_add(1);
    return now == Fault::WriteFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  if (fault.load() == Fault::SyncIoErr) {
    injectedCount.fetch_add(1);
    return SQLITE_IOERR_FSYNC;
  }
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), off, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

const sqlite3_io_methods methods = {3,        Close,    Read,   Write,    Truncate,          Sync,
                                    FileSize, Lock,     Unlock, CheckReservedLock, FileControl, SectorSize,
                                    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch,
                                    Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<File*>(file);
  if (fault.load() == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
    // What the platform does when it may not write: nothing new is made, an existing file
    // opens for reading only.
    injectedCount.fetch_add(1);
    int exists = 0;
    if (!name || root->xAccess(root, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists) {
      f->base.pMethods = nullptr;
      return SQLITE_CANTOPEN;
    }
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  std::memset(f->real, 0, static_cast<size_t>(root->szOsFile));
  int rc = root->xOpen(root, name, f->real, flags, outFlags);
  f->base.pMethods = f->real->pMethods ? &methods : nullptr;
  return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return root->xDelete(root, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (fault.load() == Fault::ReadOnly && flags == SQLITE_ACCESS_READWRITE) {
    injectedCount.fetch_add(1);
    *out = 0;
    return SQLITE_OK;
  }
  return root->xAccess(root, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return root->xFullPathname(root, name, n, out); }

}  // namespace

const char* FaultVfs::Name() {
  static const char* name = [] {
    root = sqlite3_vfs_find(nullptr);
    vfs = *root;
    vfs.zName = "baymark-fault";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + root->szOsFile;
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

void FaultVfs::Set(Fault f) {
  fault.store(f);
  injectedCount.store(0);
}

int FaultVfs::injected() { return injectedCount.load(); }

}  // namespace storetest
