// The browser's store: SQLite works on its usual files in the page's memory, and each sync of
// a database file copies the whole file into the page's local storage, which the browser keeps
// across reloads and closed tabs. Local storage is written synchronously, so a save is kept
// when it returns; a full or refused storage makes the sync, and so the save, fail.
//
// Assumptions: the store's database is small (a few pages), so copying it whole on each commit
// is cheap; one tab plays at a time. A file is restored from storage the first time it is opened
// in this page, never later, so a file the store moved aside as damaged is not brought back.
// Copies kept aside earlier ("progress.db.damaged-N") are restored beside it, so the store
// picks a free name for the next as it does on a disk; when the database is opened again and a
// kept-aside file is not in storage yet, it is stored under its own key before the fresh
// database can overwrite the old bytes.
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
// The stored keys that start with `prefix`, one a line, in a buffer the caller frees.
EM_JS(char*, fwStorageKeys, (const char* prefix), {
    const p = UTF8ToString(prefix);
    const keys = [];
    try {
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k.startsWith(p)) keys.push(k);
        }
    } catch (e) {}
    const text = keys.join("\n");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, fwStorageHas, (const char* key), {
    try { return localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0; } catch (e) { return 0; }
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

// Copies the whole of an open page file into local storage under `path`'s key.
int persist(sqlite3_file* f, const std::string& path) {
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size > 0x7fffffff)
        return SQLITE_IOERR_FSYNC;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (size > 0 && f->pMethods->xRead(f, bytes.data(), int(size), 0) != SQLITE_OK)
        return SQLITE_IOERR_FSYNC;
    switch (fwStorageSave(storageKey(path).c_str(), bytes.data(), int(size))) {
        case 0:
            return SQLITE_OK;
        case 1:
            return SQLITE_FULL;
        default:
            return SQLITE_IOERR_FSYNC;
    }
}

// A page file opened on its own, for copying; closed and freed by the destructor.
struct PageFile {
    sqlite3_file* f = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    bool open = false;
    explicit PageFile(const std::string& path) {
        int out = 0;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB;
        if (f) std::memset(f, 0, size_t(g_real->szOsFile));
        open = f && g_real->xOpen(g_real, path.c_str(), f, flags, &out) == SQLITE_OK;
    }
    ~PageFile() {
        if (open) f->pMethods->xClose(f);
        sqlite3_free(f);
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
};

void restoreFile(const std::string& path) {
    int size = 0;
    unsigned char* bytes = fwStorageLoad(storageKey(path).c_str(), &size);
    if (!bytes) return;
    PageFile page(path);
    if (page.open) {
        page.f->pMethods->xTruncate(page.f, 0);
        if (size > 0) page.f->pMethods->xWrite(page.f, bytes, size, 0);
    }
    free(bytes);
}

std::string asideName(const std::string& path, int n) {
    return path + ".damaged-" + std::to_string(n);
}

// The stored copy of `path` and those kept aside from it into the page's files, once per page.
void restore(const std::string& path) {
    if (!g_restored.insert(path).second) return;
    restoreFile(path);
    char* keys = fwStorageKeys((storageKey(path) + ".damaged-").c_str());
    std::string list(keys);
    free(keys);
    const size_t skip = storageKey("").size();
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        restoreFile(list.substr(at + skip, end - at - skip));
        at = end + 1;
    }
}

bool pagePresent(const std::string& path) {
    int present = 0;
    return g_real->xAccess(g_real, path.c_str(), SQLITE_ACCESS_EXISTS, &present) == SQLITE_OK &&
           present;
}

// Stores each file moved aside from `path` in this page that storage does not hold yet.
int keepAside(const std::string& path) {
    for (int n = 1; pagePresent(asideName(path, n)); ++n) {
        const std::string aside = asideName(path, n);
        if (fwStorageHas(storageKey(aside).c_str())) continue;
        PageFile page(aside);
        const int rc = page.open ? persist(page.f, aside) : SQLITE_CANTOPEN;
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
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
    return persist(file.real, *file.path);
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
    // Opening the database afresh is what follows a move aside: the old bytes first.
    int rc = mainDb ? keepAside(name) : SQLITE_OK;
    if (rc == SQLITE_OK) rc = g_real->xOpen(g_real, name, file.real, flags, outFlags);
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
