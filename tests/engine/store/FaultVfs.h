#pragma once
// A VFS layered over the platform's default one whose writes and syncs can be made to fail,
// the way a full or dying disk fails them, or whose files and folders all read as write
// protected, the way a read-only mount or another owner's files do. Stores opened with
// StoreOptions::vfs = Name() go through it.
namespace storetest {

enum class Fault { None, WriteIoErr, WriteFull, SyncIoErr, ReadOnly };

class FaultVfs {
 public:
  // Registers the VFS on first use (not as the default) and returns its name.
  static const char* Name();
  static void Set(Fault f);
  // Operations failed on purpose since the last Set().
  static int injected();
};

// Clears the fault when a test ends, whatever way it ends.
struct FaultGuard {
  ~FaultGuard() { FaultVfs::Set(Fault::None); }
};

}  // namespace storetest
