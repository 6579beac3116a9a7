#include "platform/store/store.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/services/warnings.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "progress.db";
// SQLite's own companions of a database file belong with it when it is moved aside.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

constexpr const char* kCreateTable =
    "CREATE TABLE progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float')),"
    " value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kSelectOne = "SELECT type, value FROM progress WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, value FROM progress ORDER BY key";
constexpr const char* kUpsert =
    "INSERT INTO progress (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* kMemoryOnly = "progress is kept in memory only this session";

class Statement {
  public:
    Statement(sqlite3* db, const char* sql)
        : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    bool bindText(int index, std::string_view text) {
        // A null pointer would bind SQL NULL; an empty key is still a text.
        const char* data = text.data() ? text.data() : "";
        return sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK;
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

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

enum class Outcome { Ready, Damaged, Unavailable };

struct Attempt {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Unavailable;
    bool created = false;   // the progress table was laid out just now
    bool readOnly = false;  // the file opened, but only for reading
    std::string why;
};

Attempt fail(Attempt a, Outcome outcome, std::string why) {
    sqlite3_close_v2(a.db);
    a.db = nullptr;
    a.outcome = outcome;
    a.why = std::move(why);
    return a;
}

// A lock, a full disk or a failing device say nothing about the file, which is left alone; any
// other fault while reading an existing file lies in its bytes.
Outcome classify(int rc, bool fileExisted) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
            return Outcome::Unavailable;
        default:
            return fileExisted ? Outcome::Damaged : Outcome::Unavailable;
    }
}

// SQLite's messages may quote names read from a damaged file; the warning stays one short line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 120)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

Attempt failWith(Attempt a, int rc, bool fileExisted) {
    std::string why = printable(a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    return fail(std::move(a), classify(rc, fileExisted), std::move(why));
}

// Checks an opened database and lays out the table when it has none yet.
Attempt prepare(Attempt a, bool fileExisted) {
    sqlite3* db = a.db;
    sqlite3_extended_result_codes(db, 1);
    // A second copy of the game may be saving at this very moment.
    sqlite3_busy_timeout(db, 2000);
    // The file is outside our control: no schema tricks, no writes to SQLite's own pages.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);

    {
        // The full check, not the quick one: a page with keys out of order would hide rows from
        // lookups while still listing them.
        Statement check(db, "PRAGMA integrity_check(1)");
        if (!check.ok()) return failWith(std::move(a), check.rc(), fileExisted);
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failWith(std::move(a), rc, fileExisted);
        if (columnText(check.get(), 0) != "ok")
            return fail(std::move(a), Outcome::Damaged, "integrity check failed");
    }

    {
        // Keys are compared as UTF-8; another encoding would not give them back exactly.
        Statement encoding(db, "PRAGMA encoding");
        if (!encoding.ok()) return failWith(std::move(a), encoding.rc(), fileExisted);
        const int rc = sqlite3_step(encoding.get());
        if (rc != SQLITE_ROW) return failWith(std::move(a), rc, fileExisted);
        if (columnText(encoding.get(), 0) != "UTF-8")
            return fail(std::move(a), Outcome::Damaged, "unexpected text encoding");
    }

    bool hasTable = false;
    int objects = 0;
    {
        Statement schema(db, "SELECT type, name FROM sqlite_schema");
        if (!schema.ok()) return failWith(std::move(a), schema.rc(), fileExisted);
        int rc;
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            ++objects;
            const std::string type = columnText(schema.get(), 0);
            if (type == "table" && columnText(schema.get(), 1) == "progress") hasTable = true;
            // Triggers would change what a write does.
            if (type == "trigger")
                return fail(std::move(a), Outcome::Damaged, "unexpected trigger");
        }
        if (rc != SQLITE_DONE) return failWith(std::move(a), rc, fileExisted);
    }
    if (!hasTable && objects > 0)
        return fail(std::move(a), Outcome::Damaged, "not a progress store");

    a.readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (!hasTable) {
        if (a.readOnly) {
            a.outcome = Outcome::Ready;
            return a;
        }
        const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failWith(std::move(a), rc, fileExisted);
        a.created = true;
    }
    // A table of that name but another layout fails here.
    for (const char* sql : {kSelectOne, kSelectAll, kUpsert}) {
        Statement probe(db, sql);
        if (!probe.ok())
            return fail(std::move(a), Outcome::Damaged,
                        "unusable layout: " + printable(sqlite3_errmsg(db)));
    }
    if (a.readOnly) {
        a.outcome = Outcome::Ready;
        return a;
    }
    const int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(std::move(a), rc, fileExisted);
    a.outcome = Outcome::Ready;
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

Attempt openFile(const fs::path& file) {
    const bool existed = present(file);
    Attempt a;
    if (existed) {
        std::error_code ec;
        // Reading a pipe or a device could block the game for good.
        if (!fs::is_regular_file(fs::status(file, ec))) {
            a.outcome = Outcome::Damaged;
            a.why = "not a regular file";
            return a;
        }
        if (auto fault = headerFault(file)) {
            a.outcome = Outcome::Damaged;
            a.why = *fault;
            return a;
        }
    }
    const int rc = sqlite3_open_v2(file.string().c_str(), &a.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failWith(std::move(a), rc, existed);
    return prepare(std::move(a), existed);
}

Attempt openMemory() {
    Attempt a;
    const int rc = sqlite3_open_v2(":memory:", &a.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return failWith(std::move(a), rc, false);
    return prepare(std::move(a), false);
}

// Every row that can be read back by its key; the rest are treated as never written.
std::vector<Store::Entry> readAll(sqlite3* db, int& rc) {
    std::vector<Store::Entry> out;
    Statement stmt(db, kSelectAll);
    if (!stmt.ok()) {
        rc = stmt.rc();
        return out;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) continue;
        std::string key = columnText(stmt.get(), 0);
        if (key.find('\0') != std::string::npos) continue;
        if (auto v = decode(stmt.get(), 1, 2)) out.push_back({std::move(key), *v});
    }
    return out;
}

// Renames the file to the first free `progress.db.damaged-<N>`, never replacing anything.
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

}  // namespace

Store::Store(const fs::path& dir, Warnings* warnings) : warnings_(warnings) {
    if (dir.empty())
        openInMemory();
    else
        openDir(dir);
}

Store::~Store() {
    sqlite3_close_v2(db_);
}

void Store::openDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        warn("store: cannot create the data folder " + dir.string() + " (" + ec.message() + "); " +
             kMemoryOnly);
        openInMemory();
        return;
    }

    const fs::path file = dir / kFileName;
    Attempt first = openFile(file);
    if (first.outcome == Outcome::Unavailable) {
        warn("store: cannot open " + file.string() + " (" + first.why + "); " + kMemoryOnly);
        openInMemory();
        return;
    }
    if (first.outcome == Outcome::Ready && first.readOnly) {
        // Show what was saved, but keep this session's changes apart from the file.
        int rc = SQLITE_OK;
        const auto saved = readAll(first.db, rc);
        sqlite3_close_v2(first.db);
        openInMemory();
        for (const auto& e : saved) write(e.key, e.value);
        warn("store: " + file.string() + " is read-only; saved progress is shown, but " +
             kMemoryOnly);
        return;
    }
    if (first.outcome == Outcome::Ready) {
        db_ = first.db;
        file_ = file;
        // A first start is the normal state, not a fault: the game says so, not the warnings.
        startedEmpty_ = first.created;
        return;
    }

    fs::path aside;
    std::string error;
    if (!moveAside(file, aside, error)) {
        warn("store: " + file.string() + " could not be used (" + first.why +
             ") nor moved aside (" + error + "); " + kMemoryOnly);
        openInMemory();
        return;
    }
    Attempt fresh = openFile(file);
    if (fresh.outcome != Outcome::Ready || fresh.readOnly) {
        sqlite3_close_v2(fresh.db);
        warn("store: " + file.string() + " could not be used (" + first.why + "); kept it as " +
             aside.string() + ", but a new store could not be made (" + fresh.why + "); " +
             kMemoryOnly);
        openInMemory();
        return;
    }
    db_ = fresh.db;
    file_ = file;
    warn("store: " + file.string() + " could not be used (" + first.why + "); kept it as " +
         aside.string() + " and started empty");
}

void Store::openInMemory() {
    Attempt a = openMemory();
    db_ = a.db;
    if (!db_) warn("store: cannot make an in-memory store (" + a.why + "); nothing is kept");
}

void Store::warn(const std::string& text) const {
    if (warnings_) warnings_->warn(text);
}

std::optional<Store::Value> Store::find(std::string_view key) const {
    // SQLite leaves comparisons of texts with NUL bytes undefined; such a key is never stored.
    if (!db_ || key.find('\0') != std::string_view::npos) return std::nullopt;
    Statement stmt(db_, kSelectOne);
    if (!stmt.ok() || !stmt.bindText(1, key)) {
        warn("store: cannot read progress (" + std::string(sqlite3_errmsg(db_)) + ")");
        return std::nullopt;
    }
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) return decode(stmt.get(), 0, 1);
    if (rc != SQLITE_DONE)
        warn("store: cannot read progress (" + std::string(sqlite3_errmsg(db_)) + ")");
    return std::nullopt;
}

void Store::write(std::string_view key, const Value& value) {
    if (!db_) return;
    if (key.find('\0') != std::string_view::npos) {
        warn("store: refused to save a key containing a NUL character");
        return;
    }
    // SQLite would store NaN as NULL; a NaN in the progress is a bug better seen now.
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        warn("store: refused to save NaN for \"" + std::string(key) + "\"");
        return;
    }
    Statement stmt(db_, kUpsert);
    bool ok = stmt.ok() && stmt.bindText(1, key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        ok = ok && stmt.bindText(2, "int") && sqlite3_bind_int64(stmt.get(), 3, *i) == SQLITE_OK;
    } else {
        ok = ok && stmt.bindText(2, "float") &&
             sqlite3_bind_double(stmt.get(), 3, double(std::get<float>(value))) == SQLITE_OK;
    }
    ok = ok && sqlite3_step(stmt.get()) == SQLITE_DONE;
    if (!ok) {
        const std::string where = file_.empty() ? "memory" : file_.string();
        warn("store: cannot save progress to " + where + " (" + sqlite3_errmsg(db_) + ")");
    }
}

int32_t Store::getInt(std::string_view key) const {
    const auto v = find(key);
    const int32_t* i = v ? std::get_if<int32_t>(&*v) : nullptr;
    return i ? *i : 0;
}

float Store::getFloat(std::string_view key) const {
    const auto v = find(key);
    const float* f = v ? std::get_if<float>(&*v) : nullptr;
    return f ? *f : 0.0f;
}

void Store::setInt(std::string_view key, int32_t value) {
    write(key, Value(value));
}

void Store::setFloat(std::string_view key, float value) {
    write(key, Value(value));
}

bool Store::hasKey(std::string_view key) const {
    return find(key).has_value();
}

std::vector<Store::Entry> Store::entries() const {
    if (!db_) return {};
    int rc = SQLITE_OK;
    auto out = readAll(db_, rc);
    if (rc != SQLITE_DONE)
        warn("store: cannot read progress (" + std::string(sqlite3_errmsg(db_)) + ")");
    return out;
}

}  // namespace fw
