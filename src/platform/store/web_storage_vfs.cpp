// The browser's store: SQLite works on its usual files in the page's memory, and each sync of
// a database file copies the whole file into the page's local storage, which the browser keeps
// across reloads and closed tabs. Local storage is written synchronously, so a save is kept
// when it returns; a full or refused storage makes the sync, and so the save, fail.
//
// Assumptions: the store's database is small (a few pages), so copying it whole on each commit
// is cheap; one tab plays at a time. A file is restored from storage the first time it is opened
// in this page, never later, so a file the store moved aside as damaged is not brought back.
#include <emscripten.h>
#include <sqlite3.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// clang-format off
// 0 when kept, 1 when the storage is full, 2 when it refused otherwise.
EM_JS(int, fwStorageSave, (const char* key, const unsigned char* data, int size), {
    try {
        let bin = "";
        for (let i = 0; i < size; i += 0x8000)
            bin += String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(size, i + 0x8000)));
        localStorage.setItem(UTF8ToString(key), btoa(bin));
        return 0;
    } catch (e) {
        console.warn("fieldwork: local storage refused the save: " + e);
        return e && e.name === "QuotaExceededError" ? 1 : 2;
    }
});

// The stored bytes in a buffer the caller frees, and their count at *size; null when none.
// Text that is not base64 comes back as it is, so SQLite finds the file damaged.
EM_JS(unsigned char*, fwStorageLoad, (const char* key, int* size), {
    let text = null;
    try { text = localStorage.getItem(UTF8ToString(key)); } catch (e) { return 0; }
    if (text === null) return 0;
    let bin = text;
    try { bin = atob(text); } catch (e) {}
    const out = _malloc(Math.max(bin.length, 1));
    for (let i = 0; i < bin.length; ++i) HEAPU8[out + i] = bin.charCodeAt(i) & 255;
    HEAP32[size >> 2] = bin.length;
    return out;
});
// clang-format on

struct File {
    sqlite3_file base;  // must come first: SQLite sees this
    sqlite3_file* real;
    std::string* path;  // main database files only
};

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
std::set<std::string> g_restored;

std::string storageKey(const std::string& path) {
    return "fieldwork:" + path;
}

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// Copies the whole file into local storage.
int persist(File& f) {
    sqlite3_int64 size = 0;
    if (f.real->pMethods->xFileSize(f.real, &size) != SQLITE_OK || size > 0x7fffffff)
        return SQLITE_IOERR_FSYNC;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (size > 0 && f.real->pMethods->xRead(f.real, bytes.data(), int(size), 0) != SQLITE_OK)
        return SQLITE_IOERR_FSYNC;
    switch (fwStorageSave(storageKey(*f.path).c_str(), bytes.data(), int(size))) {
        case 0:
            return SQLITE_OK;
        case 1:
            return SQLITE_FULL;
        default:
            return SQLITE_IOERR_FSYNC;
    }
}

// The stored copy of `path` into the page's file, once per page.
void restore(const char* path) {
    if (!g_restored.insert(path).second) return;
    int size = 0;
    unsigned char* bytes = fwStorageLoad(storageKey(path).c_str(), &size);
    if (!bytes) return;
    sqlite3_file* f = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    int out = 0;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB;
    if (f && g_real->xOpen(g_real, path, f, flags, &out) == SQLITE_OK) {
        f->pMethods->xTruncate(f, 0);
        if (size > 0) f->pMethods->xWrite(f, bytes, size, 0);
        f->pMethods->xClose(f);
    }
    sqlite3_free(f);
    free(bytes);
}

int fileClose(sqlite3_file* f) {
    File& file = *reinterpret_cast<File*>(f);
    const int rc = file.real->pMethods->xClose(file.real);
    sqlite3_free(file.real);
    delete file.path;
    return rc;
}

int fileSync(sqlite3_file* f, int flags) {
    File& file = *reinterpret_cast<File*>(f);
    const int rc = file.real->pMethods->xSync(file.real, flags);
    if (rc != SQLITE_OK || !file.path) return rc;
    return persist(file);
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File& file = *reinterpret_cast<File*>(f);
    file.base.pMethods = nullptr;
    file.path = nullptr;
    file.real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    if (!file.real) return SQLITE_NOMEM;
    std::memset(file.real, 0, size_t(g_real->szOsFile));
    const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) && name;
    if (mainDb) restore(name);
    const int rc = g_real->xOpen(g_real, name, file.real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(file.real);
        return rc;
    }
    if (mainDb) file.path = new std::string(name);
    file.base.pMethods = &g_methods;
    return SQLITE_OK;
}

// The rest passes straight to the page's own files.
int fileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int fileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 s) {
    return real(f)->pMethods->xTruncate(real(f), s);
}
int fileSize(sqlite3_file* f, sqlite3_int64* s) {
    return real(f)->pMethods->xFileSize(real(f), s);
}
int fileLock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xLock(real(f), l);
}
int fileUnlock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
}
int fileCheckLock(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int fileControl(sqlite3_file* f, int op, void* a) {
    return real(f)->pMethods->xFileControl(real(f), op, a);
}
int fileSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

struct Register {
    Register() {
        g_real = sqlite3_vfs_find(nullptr);
        if (!g_real) return;
        g_vfs = *g_real;
        g_vfs.zName = "fieldwork-web";
        g_vfs.szOsFile = int(sizeof(File));
        g_vfs.xOpen = vfsOpen;
        g_methods = {};
        g_methods.iVersion = 1;
        g_methods.xClose = fileClose;
        g_methods.xRead = fileRead;
        g_methods.xWrite = fileWrite;
        g_methods.xTruncate = fileTruncate;
        g_methods.xSync = fileSync;
        g_methods.xFileSize = fileSize;
        g_methods.xLock = fileLock;
        g_methods.xUnlock = fileUnlock;
        g_methods.xCheckReservedLock = fileCheckLock;
        g_methods.xFileControl = fileControl;
        g_methods.xSectorSize = fileSectorSize;
        g_methods.xDeviceCharacteristics = fileCharacteristics;
        sqlite3_vfs_register(&g_vfs, 1);
    }
} g_register;

}  // namespace
