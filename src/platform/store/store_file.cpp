#include "platform/store/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace fw::store_file {
namespace {

namespace fs = std::filesystem;

// SQLite's own companions of a database file belong with it when it is moved aside.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
    " value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM progress ORDER BY key";
constexpr const char* kUpsert =
    "INSERT INTO progress (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kHasTable =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'progress'";

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return std::string(text, size_t(sqlite3_column_bytes(stmt, column)));
}

// Rows are decoded defensively: the file may have been edited by hand or be partly damaged.
std::optional<Store::Value> decode(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    const int storage = sqlite3_column_type(stmt, valueColumn);
    const std::string type = columnText(stmt, typeColumn);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(stmt, valueColumn);
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return Store::Value(int32_t(v));
    }
    if (type == "float") {
        double v = 0.0;
        if (storage == SQLITE_FLOAT)
            v = sqlite3_column_double(stmt, valueColumn);
        else if (storage == SQLITE_INTEGER)  // a whole number typed in by hand
            v = double(sqlite3_column_int64(stmt, valueColumn));
        else
            return std::nullopt;
        // Narrowing a double beyond the float range is undefined.
        if (std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return std::nullopt;
        return Store::Value(float(v));
    }
    return std::nullopt;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

fs::path withSuffix(fs::path p, const std::string& suffix) {
    p += suffix;
    return p;
}

Attempt fail(Attempt a, Outcome outcome, std::string why, int rc = SQLITE_OK) {
    // SQLite reports a read the device failed as damage; the connection still knows the errno.
    if (outcome == Outcome::Damaged && a.db && deviceError(sqlite3_system_errno(a.db))) {
        a.sysErrno = sqlite3_system_errno(a.db);
        outcome = Outcome::Unavailable;
        rc = SQLITE_IOERR_READ;
        why += " (while a read failed)";
    }
    sqlite3_close_v2(a.db);
    a.db = nullptr;
    a.outcome = outcome;
    a.rc = rc;
    a.why = std::move(why);
    return a;
}

// Only SQLite's own verdict on the bytes makes a file damaged; a lock, a full disk, a failing
// device, a missing permission or a journal that cannot be rolled back leave it alone.
Outcome classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Outcome::Damaged
                                                                 : Outcome::Unavailable;
}

Attempt failWith(Attempt a, int rc) {
    std::string why = printable(a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    if (a.db) a.sysErrno = sqlite3_system_errno(a.db);
    return fail(std::move(a), classify(rc), std::move(why), rc);
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// One text value from a pragma or query; SQLITE_ROW when there was one.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (!s.ok()) return s.rc();
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) out = columnText(s.get(), 0);
    return rc;
}

// The checks a file must pass before its rows are trusted.
Attempt check(Attempt a) {
    std::string text;
    // The full check, not the quick one: a page with keys out of order would hide rows from
    // lookups while still listing them.
    if (int rc = queryText(a.db, "PRAGMA integrity_check(1)", text); rc != SQLITE_ROW)
        return failWith(std::move(a), rc);
    // A page the device would not give is a read error, not damage.
    if (text.find("unable to get the page") != std::string::npos)
        return fail(std::move(a), Outcome::Unavailable, printable(text), SQLITE_IOERR_READ);
    if (text != "ok") return fail(std::move(a), Outcome::Damaged, "integrity check failed");
    // Keys are compared as UTF-8; another encoding would not give them back exactly.
    if (int rc = queryText(a.db, "PRAGMA encoding", text); rc != SQLITE_ROW)
        return failWith(std::move(a), rc);
    if (text != "UTF-8") return fail(std::move(a), Outcome::Damaged, "unexpected text encoding");

    Statement schema(a.db, "SELECT type, name FROM sqlite_schema");
    if (!schema.ok()) return failWith(std::move(a), schema.rc());
    int rc, objects = 0;
    bool hasTable = false;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        ++objects;
        const std::string type = columnText(schema.get(), 0);
        if (type == "table" && columnText(schema.get(), 1) == "progress") hasTable = true;
        // Triggers would change what a write does.
        if (type == "trigger") return fail(std::move(a), Outcome::Damaged, "unexpected trigger");
    }
    if (rc != SQLITE_DONE) return failWith(std::move(a), rc);
    if (!hasTable && objects > 0)
        return fail(std::move(a), Outcome::Damaged, "not a progress store");
    a.outcome = Outcome::Ready;
    a.created = !hasTable;
    return a;
}

// Lays the table out under the write lock, so that two copies starting on a fresh folder both
// end up with the one table.
Attempt createTable(Attempt a) {
    if (int rc = exec(a.db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return failWith(std::move(a), rc);
    std::string count;
    int rc = queryText(a.db, kHasTable, count);
    a.created = rc == SQLITE_ROW && count == "0";
    if (rc == SQLITE_ROW) rc = exec(a.db, kCreateTable);
    if (rc == SQLITE_OK) rc = exec(a.db, "COMMIT");
    if (rc != SQLITE_OK) {
        exec(a.db, "ROLLBACK");
        return failWith(std::move(a), rc);
    }
    return a;
}

Attempt prepare(Attempt a) {
    sqlite3* db = a.db;
    sqlite3_extended_result_codes(db, 1);
    // The file is outside our control: no schema tricks, no writes to SQLite's own pages.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    exec(db, "PRAGMA trusted_schema = OFF");
    // Every commit reaches the disk, and so does the journal's deletion that marks it (without
    // the folder's sync, a power cut could bring the journal back and roll the save back).
    exec(db, "PRAGMA synchronous = EXTRA");

    a = check(std::move(a));
    if (a.outcome != Outcome::Ready) return a;
    a.readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (a.created && !a.readOnly) a = createTable(std::move(a));
    if (a.outcome != Outcome::Ready || a.created) return a;
    // A table of that name but another layout fails here.
    for (const char* sql : {kSelectAll, kUpsert}) {
        Statement probe(db, sql);
        if (probe.ok() || (a.readOnly && sql == kUpsert)) continue;
        if (probe.rc() != SQLITE_ERROR) return failWith(std::move(a), probe.rc());
        return fail(std::move(a), Outcome::Damaged,
                    "unusable layout: " + printable(sqlite3_errmsg(db)));
    }
    return a;
}

// Checked before SQLite sees the file, which would otherwise reset a journal lying beside it.
std::optional<std::string> headerFault(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto got = in.gcount();
    // An empty file is an empty database; one that cannot be read is SQLite's to report.
    if (got == 0) return std::nullopt;
    if (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) return "not a SQLite database";
    // A newer file format opens, but as read-only.
    if (got >= 20 && (header[18] > 2 || header[19] > 2)) return "unsupported file format";
    return std::nullopt;
}

// Reading a pipe or a device could block the game for good; a folder is not ours. SQLite opens
// the journal beside the file as readily as the file itself. Empty when `p` may be opened.
std::optional<std::string> typeFault(const fs::path& p, int& sysErrno) {
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (st.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) {
        sysErrno = ec.value();
        return p.filename().string() + " cannot be checked: " + ec.message();
    }
    if (st.type() != fs::file_type::regular)
        return p.filename().string() + " is not a regular file";
    return std::nullopt;
}

}  // namespace

bool Statement::bindText(int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty key is still a text.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 120)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

Attempt openFile(const fs::path& file, const Store::Options& options) {
    Attempt a;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        // A check that failed is a read that failed (looked at again), not a file of the wrong
        // kind.
        if (auto fault = typeFault(withSuffix(file, suffix), a.sysErrno))
            return fail(std::move(a), Outcome::Unavailable, *fault,
                        a.sysErrno ? SQLITE_IOERR_FSTAT : SQLITE_CANTOPEN);
    }
    if (present(file)) {
        if (auto fault = headerFault(file)) return fail(std::move(a), Outcome::Damaged, *fault);
    }
    const int rc =
        sqlite3_open_v2(file.string().c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (rc != SQLITE_OK) return failWith(std::move(a), rc);
    // A second copy of the game may be saving at this very moment.
    sqlite3_busy_timeout(a.db, options.busyTimeoutMs);
    return prepare(std::move(a));
}

int readAll(sqlite3* db, Store::Values& out) {
    out.clear();
    Statement stmt(db, kSelectAll);
    if (!stmt.ok()) return stmt.rc();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) continue;
        std::string key = columnText(stmt.get(), 0);
        if (key.find('\0') != std::string::npos) continue;
        if (auto v = decode(stmt.get(), 1, 2)) out.insert_or_assign(std::move(key), *v);
    }
    return rc;
}

int upsert(sqlite3* db, std::string_view key, const Store::Value& value) {
    Statement stmt(db, kUpsert);
    if (!stmt.ok()) return stmt.rc();
    bool ok = stmt.bindText(1, key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        ok = ok && stmt.bindText(2, "int") && sqlite3_bind_int64(stmt.get(), 3, *i) == SQLITE_OK;
    } else {
        ok = ok && stmt.bindText(2, "float") &&
             sqlite3_bind_double(stmt.get(), 3, double(std::get<float>(value))) == SQLITE_OK;
    }
    if (!ok) return SQLITE_MISUSE;
    const int rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
    for (int n = 1; n <= 9999; ++n) {
        const fs::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = present(candidate);
        for (const char* companion : kCompanions)
            taken = taken || present(withSuffix(candidate, companion));
        if (taken) continue;

        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        for (const char* companion : kCompanions) {
            const fs::path from = withSuffix(file, companion);
            if (!present(from)) continue;
            fs::rename(from, withSuffix(candidate, companion), ec);
            if (ec) {
                error = "its " + std::string(companion + 1) + " file: " + ec.message();
                return false;
            }
        }
        aside = candidate;
        return true;
    }
    error = "no free name left";
    return false;
}

void finishMoveAside(const fs::path& file) {
    if (present(file)) return;
    // The last file set aside is the one before the first free name, as moveAside picks it.
    fs::path last;
    for (int n = 1; n <= 9999; ++n) {
        const fs::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        if (!present(candidate)) break;
        last = candidate;
    }
    if (last.empty()) return;
    for (const char* companion : kCompanions) {
        const fs::path from = withSuffix(file, companion), to = withSuffix(last, companion);
        std::error_code ec;
        if (present(from) && !present(to)) fs::rename(from, to, ec);
    }
}

bool deviceError(int e) {
    return e == EIO || e == ENXIO || e == ERANGE;
}

bool readsWhole(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[64 * 1024];
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        at += n;
    }
    ::close(fd);
    return ok;
}

bool writable(const fs::path& path, const std::string& vfs) {
    sqlite3_vfs* layer = sqlite3_vfs_find(vfs.empty() ? nullptr : vfs.c_str());
    int out = 1;
    if (!layer || layer->xAccess(layer, path.c_str(), SQLITE_ACCESS_READWRITE, &out) != SQLITE_OK)
        return true;  // no answer is no reason to blame a permission
    return out != 0;
}

bool syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace fw::store_file
