#pragma once

// A SQLite file layer for fault tests, over the system's own ("unix"). It passes every call
// through while it keeps a model of what a power cut would leave: a file's bytes last synced,
// and the folder entries last synced (SQLite's unix layer syncs the folder when a new journal is
// first synced, and on a delete only when asked). It can also cut the power after a number of
// changes (every later call fails) or fail one chosen write, sync, delete or read, or the
// folder's sync after a delete (which, as in the system's layer, comes after the unlink). A read
// fails as the system's layer reports a device's EIO, and leaves EIO in errno as it does. It can
// also play a folder that may not be changed, by its mode (EACCES) or by an immutable flag (EPERM),
// or an immutable file (opened read-only, as the system's layer falls back to on EPERM).

#include <filesystem>
#include <map>
#include <string>

namespace fw::test {

class FaultVfs {
  public:
    static constexpr const char* kName = "fieldwork-fault";
    enum class Op { Write, Sync, Delete, Read, FolderSync };

    /// Registers the layer once; the same object serves every test.
    static FaultVfs& get();

    /// Starts a run on the files now in `dir`, taken as all on disk; no faults set.
    void reset(const std::filesystem::path& dir);
    /// The power goes after `changes` changes (writes, truncations, syncs, creations, deletes):
    /// the next change and every call after it fail.
    void cutAfter(long changes) { cutAfter_ = changes; }
    /// The `n`th call (from 1) of this kind fails once, with SQLite's code for it.
    void failOnce(Op op, long n);
    /// Every call of this kind from the `n`th on fails: a device that stays broken.
    void failFrom(Op op, long n);
    /// No entry in the folder may be made or removed, for this system error (0: any may).
    void lockFolder(int sysErrno) { folderLock_ = sysErrno; }
    void immutableFile(bool on) { immutableFile_ = on; }
    int folderLock() const { return folderLock_; }
    bool fileImmutable() const { return immutableFile_; }

    long changes() const { return changes_; }
    long count(Op op) const;
    /// Every call through the layer, of any kind.
    long calls() const { return calls_; }
    bool injected() const { return injected_; }
    /// Writes what a power cut now would leave of the run's files into `dir`.
    void writeDurable(const std::filesystem::path& dir) const;

    // The layer's own entry points (called from SQLite through C functions).
    bool cut() const { return powerOff_; }
    int change();  // SQLITE_OK, or the power is gone
    int take(Op op);
    void created(const std::string& path, bool journal);
    void wrote(const std::string& path, long long offset, const void* data, int n);
    void truncated(const std::string& path, long long size);
    void synced(const std::string& path);
    void deleted(const std::string& path, bool syncDir);
    void call() { ++calls_; }

  private:
    struct File {
        std::string now, onDisk;
        bool exists = false, entryOnDisk = false, syncFolder = false;
    };
    std::map<std::string, File> files_;
    long changes_ = 0, calls_ = 0, cutAfter_ = -1;
    long counts_[5] = {};
    Op failOp_ = Op::Write;
    long failAt_ = 0;
    bool failFrom_ = false;
    int folderLock_ = 0;
    bool immutableFile_ = false;
    bool injected_ = false;
    bool powerOff_ = false;
};

}  // namespace fw::test
