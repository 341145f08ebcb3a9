#pragma once
// A VFS layered over the platform's default one whose writes and syncs can be made to fail,
// the way a full or dying disk fails them. Stores opened with StoreOptions::vfs = Name()
// go through it.
namespace storetest {

enum class Fault { None, WriteIoErr, WriteFull, SyncIoErr };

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
