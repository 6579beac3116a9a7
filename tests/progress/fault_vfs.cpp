/*
 * Wraps SQLite's "unix" VFS so that tests can make chosen operations fail, cut the power after a
 * number of changes, or lock the folder or database file. The shim functions ask the single
 * FaultVfs whether to go ahead, pass the call to the real layer, and report successful changes
 * back. From these reports FaultVfs keeps two images of each named file: what a running program
 * sees, and what has been synced. reset() takes the starting state from a folder, and
 * writeDurable() writes out what would be left after a power loss.
 */
#include "progress/fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fw::test {
namespace {

namespace fs = std::filesystem;

sqlite3_vfs* real() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs;
}

FaultVfs& layer() {
    return FaultVfs::get();
}

// SQLite allocates this block and knows it only as a sqlite3_file, so base has to stay the first
// member for the casts to hold. The real layer's file object lies in the same block, right behind
// this struct.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* inner;
    std::string* path;  // null for SQLite's nameless temporary files
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->inner;
}

const std::string* pathOf(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->path;
}

int shimClose(sqlite3_file* f) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    // A null pMethods means the real file is not open, so there is nothing to close. Closing asks
    // for no fault and still works after a power cut, and the path, owned by this struct, is freed
    // whatever the result.
    const int rc = s->inner->pMethods ? s->inner->pMethods->xClose(s->inner) : SQLITE_OK;
    delete s->path;
    s->path = nullptr;
    return rc;
}

int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    layer().call();
    if (int rc = layer().take(FaultVfs::Op::Read); rc != SQLITE_OK) {
        // SQLite reports errno as the system error, so it is set to match a failing device.
        errno = EIO;
        return rc;
    }
    return inner(f)->pMethods->xRead(inner(f), buf, n, off);
}

int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    layer().call();
    // change() comes before take(), so a write refused by an injected fault still counts towards
    // the power cut. Writes to nameless files count too, though their contents are not recorded
    // below.
    if (int rc = layer().change(); rc != SQLITE_OK) return rc;
    if (int rc = layer().take(FaultVfs::Op::Write); rc != SQLITE_OK) return rc;
    const int rc = inner(f)->pMethods->xWrite(inner(f), buf, n, off);
    if (rc == SQLITE_OK && pathOf(f)) layer().wrote(*pathOf(f), off, buf, n);
    return rc;
}

int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    layer().call();
    if (int rc = layer().change(); rc != SQLITE_OK) return rc;
    const int rc = inner(f)->pMethods->xTruncate(inner(f), size);
    if (rc == SQLITE_OK && pathOf(f)) layer().truncated(*pathOf(f), size);
    return rc;
}

int shimSync(sqlite3_file* f, int flags) {
    layer().call();
    if (int rc = layer().change(); rc != SQLITE_OK) return rc;
    if (int rc = layer().take(FaultVfs::Op::Sync); rc != SQLITE_OK) return rc;
    const int rc = inner(f)->pMethods->xSync(inner(f), flags);
    if (rc == SQLITE_OK && pathOf(f)) layer().synced(*pathOf(f));
    return rc;
}

int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    layer().call();
    // There is no fault kind for this call; only the power cut stops it.
    if (layer().cut()) return SQLITE_IOERR_FSTAT;
    return inner(f)->pMethods->xFileSize(inner(f), size);
}

int shimLock(sqlite3_file* f, int level) {
    layer().call();
    // Locks go through even after a power cut, so a connection can still let go of its locks.
    return inner(f)->pMethods->xLock(inner(f), level);
}

int shimUnlock(sqlite3_file* f, int level) {
    layer().call();
    return inner(f)->pMethods->xUnlock(inner(f), level);
}

int shimCheckReserved(sqlite3_file* f, int* out) {
    layer().call();
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}

int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}

int shimSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}

int shimDevice(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// Version 1: no shared memory, so no WAL through this layer.
const sqlite3_io_methods kMethods = {
    1,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReserved,
    shimFileControl,
    shimSectorSize,
    shimDevice,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    layer().call();
    auto* s = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose after a failed open only if pMethods is set. It stays null until the
    // real open has succeeded, so the early returns below leave nothing to close.
    s->base.pMethods = nullptr;
    s->inner = reinterpret_cast<sqlite3_file*>(s + 1);
    s->path = nullptr;
    if (layer().cut()) return SQLITE_CANTOPEN;
    // Must be asked before the real open, which would create the file and hide that it is new.
    const bool existed = name && ::access(name, F_OK) == 0;
    const bool creates = name && !existed && (flags & SQLITE_OPEN_CREATE);
    // Refused a new entry, the system's layer says so for EACCES; for EPERM it tries to open
    // the file read-only, which finds nothing.
    if (creates && layer().folderLock()) {
        const bool mode = layer().folderLock() == EACCES;
        errno = mode ? EACCES : ENOENT;
        return mode ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && layer().fileImmutable()) {
        // The open still succeeds for an existing database, but as a read-only one.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // Creating a file is a change of its own; opening an existing one is not counted.
    if (creates && layer().change() != SQLITE_OK) return SQLITE_CANTOPEN;
    const int rc = real()->xOpen(real(), name, s->inner, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    s->base.pMethods = &kMethods;
    if (name) s->path = new std::string(name);
    const bool journal =
        flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL);
    if (creates) layer().created(name, journal);
    return SQLITE_OK;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    layer().call();
    if (int rc = layer().change(); rc != SQLITE_OK) return rc;
    if (int rc = layer().take(FaultVfs::Op::Delete); rc != SQLITE_OK) return rc;
    // Checked after change() and take(), so a delete refused by the locked folder has already been
    // counted in both.
    if (layer().folderLock()) {
        errno = layer().folderLock();
        return SQLITE_IOERR_DELETE;
    }
    const int rc = real()->xDelete(real(), name, syncDir);
    if (rc != SQLITE_OK) return rc;
    // The entry is gone, but a failed folder sync leaves its removal not yet durable.
    const int folder = syncDir ? layer().take(FaultVfs::Op::FolderSync) : SQLITE_OK;
    layer().deleted(name, syncDir != 0 && folder == SQLITE_OK);
    return folder;
}

int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    layer().call();
    if (layer().cut()) return SQLITE_IOERR_ACCESS;
    const int rc = real()->xAccess(real(), name, flags, out);
    // Only ever turns a yes into a no: the real answer stands unless the folder or file is meant
    // to be locked.
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && *out) {
        const bool folder = std::filesystem::is_directory(name);
        if (folder ? layer().folderLock() != 0 : layer().fileImmutable()) *out = 0;
    }
    return rc;
}

int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real()->xFullPathname(real(), name, n, out);
}

void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return real()->xDlOpen(real(), name);
}
void shimDlError(sqlite3_vfs*, int n, char* msg) {
    real()->xDlError(real(), n, msg);
}
void (*shimDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return real()->xDlSym(real(), h, sym);
}
void shimDlClose(sqlite3_vfs*, void* h) {
    real()->xDlClose(real(), h);
}
int shimRandomness(sqlite3_vfs*, int n, char* out) {
    return real()->xRandomness(real(), n, out);
}
int shimSleep(sqlite3_vfs*, int us) {
    return real()->xSleep(real(), us);
}
int shimCurrentTime(sqlite3_vfs*, double* t) {
    return real()->xCurrentTime(real(), t);
}
int shimLastError(sqlite3_vfs*, int n, char* msg) {
    return real()->xGetLastError(real(), n, msg);
}

int errorFor(FaultVfs::Op op) {
    switch (op) {
        case FaultVfs::Op::Write:
            return SQLITE_IOERR_WRITE;
        case FaultVfs::Op::Sync:
            return SQLITE_IOERR_FSYNC;
        case FaultVfs::Op::Delete:
            return SQLITE_IOERR_DELETE;
        case FaultVfs::Op::Read:
            return SQLITE_IOERR_CORRUPTFS;  // what the system's layer makes of EIO
        case FaultVfs::Op::FolderSync:
            return SQLITE_IOERR_DIR_FSYNC;
    }
    return SQLITE_IOERR;
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

FaultVfs& FaultVfs::get() {
    static FaultVfs instance;
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        v.iVersion = 1;
        // Room for the shim, some slack and the real layer's own file object, as shimOpen() places
        // that object directly behind the ShimFile.
        v.szOsFile = int(sizeof(ShimFile) + 16) + real()->szOsFile;
        v.mxPathname = real()->mxPathname;
        v.zName = kName;
        v.xOpen = shimOpen;
        v.xDelete = shimDelete;
        v.xAccess = shimAccess;
        v.xFullPathname = shimFullPathname;
        v.xDlOpen = shimDlOpen;
        v.xDlError = shimDlError;
        v.xDlSym = shimDlSym;
        v.xDlClose = shimDlClose;
        v.xRandomness = shimRandomness;
        v.xSleep = shimSleep;
        v.xCurrentTime = shimCurrentTime;
        v.xGetLastError = shimLastError;
        sqlite3_vfs_register(&v, 0);
        return v;
    }();
    (void)vfs;
    return instance;
}

void FaultVfs::reset(const fs::path& dir) {
    files_.clear();
    changes_ = calls_ = 0;
    cutAfter_ = -1;
    std::fill(std::begin(counts_), std::end(counts_), 0);
    failAt_ = 0;
    failFrom_ = immutableFile_ = false;
    folderLock_ = 0;
    injected_ = false;
    powerOff_ = false;
    // Whatever is in the folder now counts as fully durable. Keys are absolute paths because
    // SQLite passes xOpen the full name, and later reports must find the same entry.
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        File& f = files_[fs::absolute(e.path()).string()];
        f.now = f.onDisk = readBytes(e.path());
        f.exists = f.entryOnDisk = true;
    }
}

// n counts from 1 and from the last reset(), not from this call: after two syncs,
// failOnce(Op::Sync, 3) hits the very next one. Only one fault can be set at a time, the later
// call replacing the earlier.
void FaultVfs::failOnce(Op op, long n) {
    failOp_ = op;
    failAt_ = n;
    failFrom_ = false;
}

void FaultVfs::failFrom(Op op, long n) {
    failOnce(op, n);
    failFrom_ = true;
}

long FaultVfs::count(Op op) const {
    return counts_[int(op)];
}

int FaultVfs::change() {
    // With cutAfter_ at 2, two changes pass and the third sets powerOff_. A negative value means
    // no cut.
    if (cutAfter_ >= 0 && changes_ >= cutAfter_) powerOff_ = true;
    if (cut()) return SQLITE_IOERR;
    ++changes_;
    return SQLITE_OK;
}

int FaultVfs::take(Op op) {
    if (cut()) return SQLITE_IOERR;
    // Counted even when no fault is set, so a test can learn from count() how many calls a clean
    // run makes. A failAt_ of 0 turns injection off.
    const long n = ++counts_[int(op)];
    if (failAt_ > 0 && op == failOp_ && (n == failAt_ || (failFrom_ && n > failAt_))) {
        injected_ = true;
        return errorFor(op);
    }
    return SQLITE_OK;
}

// Leaves onDisk and entryOnDisk alone: if an older file of this name was deleted without a folder
// sync, its old bytes are still what survives until the new file is synced.
void FaultVfs::created(const std::string& path, bool journal) {
    File& f = files_[path];
    f.now.clear();
    f.exists = true;
    f.syncFolder = journal;
}

void FaultVfs::wrote(const std::string& path, long long offset, const void* data, int n) {
    File& f = files_[path];
    // A write past the end fills the gap with zeros, as a file would: 50 bytes at offset 200 of a
    // 100-byte file make it 250 long, with 100 to 199 zero.
    if (f.now.size() < size_t(offset) + size_t(n)) f.now.resize(size_t(offset) + size_t(n));
    std::memcpy(f.now.data() + offset, data, size_t(n));
}

void FaultVfs::truncated(const std::string& path, long long size) {
    files_[path].now.resize(size_t(size));
}

void FaultVfs::synced(const std::string& path) {
    File& f = files_[path];
    f.onDisk = f.now;
    // For a new journal the first sync also makes its folder entry durable. Other new files get no
    // such mark, so syncing their contents alone does not bring them into writeDurable().
    if (f.syncFolder) f.entryOnDisk = true;
    f.syncFolder = false;
}

void FaultVfs::deleted(const std::string& path, bool syncDir) {
    File& f = files_[path];
    f.now.clear();
    f.exists = false;
    f.syncFolder = false;
    // Without a durable removal the entry and its last synced bytes stay, so the deleted file
    // comes back after a power loss. This is how a hot journal can reappear.
    if (syncDir) f.entryOnDisk = false;
}

void FaultVfs::writeDurable(const fs::path& dir) const {
    fs::create_directories(dir);
    for (const auto& [path, f] : files_) {
        // Goes by the durable entry and not by exists, so an undurably deleted file is written and
        // a new file with no synced entry is left out. Only file names are kept, and files already
        // in the target folder under other names stay there.
        if (!f.entryOnDisk) continue;
        std::ofstream out(dir / fs::path(path).filename(), std::ios::binary | std::ios::trunc);
        out.write(f.onDisk.data(), std::streamsize(f.onDisk.size()));
    }
}

}  // namespace fw::test
