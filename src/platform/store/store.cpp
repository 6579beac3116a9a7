// The store: the player's progress in one SQLite file, read from memory.
//
// Assumes: one Store per data folder in this process, used from the game's thread; its own
// writer thread (SaveWriter) is the only other caller, and only through save(). Other copies
// of the game may share the folder; SQLite's write lock orders them.
// Does: opens the file once (a second look before a damaged verdict counts), reads every row
// into memory and answers reads from there. A save takes the write lock up front, reads the
// rows again, applies the change to them and commits the keys it set in one transaction, then
// keeps what it committed; `save` does that on the writer and marks its keys pending meanwhile.
// Guarantees: a read never reaches SQLite and never sees older than a save asked for (it waits
// for a pending save of its key); saves are made in the order asked for; a failed save changes
// nothing and is reported once, as a warning and a notice, on the game's thread; only a file
// damaged twice is set aside, and a file the game may not use is left as it is.
#include "platform/store/store.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "platform/services/notices.h"
#include "platform/services/warnings.h"
#include "platform/store/store_file.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace store_file;

constexpr const char* kFileName = "progress.db";
constexpr const char* kDamaged =
    "Saved progress was damaged. It has been kept aside and the game starts afresh.";
constexpr const char* kUnread =
    "Saved progress could not be read. It was left as it was; nothing is saved for now.";

constexpr const char* kNoPermission = "Progress cannot be saved: no permission to write it.";

bool permissionErrno(int e) {
    return e == EACCES || e == EPERM || e == EROFS;
}

// What the player is told when a save cannot be made; `sysErrno` is the system's reason.
std::string saveNotice(int rc, int sysErrno = 0) {
    if (permissionErrno(sysErrno)) return kNoPermission;
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "Progress cannot be saved: the disk is full.";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Progress cannot be saved: another copy of the game is using it.";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return kNoPermission;
        case SQLITE_CANTOPEN:
            return "Progress cannot be saved: the save file cannot be opened.";
        default:
            return "Progress cannot be saved: the save file cannot be written.";
    }
}

// An opening that failed on a read or a check the device would not make, not on a permission or
// a lock.
bool unreadable(const Attempt& a) {
    const bool readFailed = (a.rc & 0xff) == SQLITE_IOERR || deviceError(a.sysErrno);
    return readFailed && !permissionErrno(a.sysErrno);
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// SQLite changes this number when another connection commits to the file, not for commits made on
// this one. -1 means it could not be read.
long long dataVersion(sqlite3* db) {
    Statement s(db, "PRAGMA data_version");
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int64(s.get(), 0);
}

// Nothing is converted: a stored float read as an int gives 0, just like an absent key. hasKey()
// tells the two apart.
template <class T>
T read(const Store::Values& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return T(0);
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : T(0);
}

}  // namespace

int32_t Store::Change::getInt(std::string_view key) const {
    return read<int32_t>(values_, key);
}

float Store::Change::getFloat(std::string_view key) const {
    return read<float>(values_, key);
}

bool Store::Change::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Store::Change::setInt(std::string_view key, int32_t value) {
    set(key, Value(value));
}

void Store::Change::setFloat(std::string_view key, float value) {
    set(key, Value(value));
}

// A refused value is not stored, and refused_ then makes the entire change fail, including keys
// set before or after it.
void Store::Change::set(std::string_view key, const Value& value) {
    // SQLite leaves texts with NUL bytes undefined, and would store NaN as NULL.
    if (key.find('\0') != std::string_view::npos) {
        refused_ = "a key containing a NUL character";
        return;
    }
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        refused_ = "NaN for \"" + std::string(key) + "\"";
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    // A key set twice is listed twice; commit() looks its value up in values_, so both writes
    // carry the last one.
    changed_.emplace_back(key);
}

Store::Store(const fs::path& dir, Warnings* warnings, Notices* notices)
    : Store(dir, warnings, notices, Options{}) {}

Store::Store(const fs::path& dir, Warnings* warnings, Notices* notices, Options options)
    : warnings_(warnings), notices_(notices), options_(std::move(options)) {
    if (!dir.empty()) openDir(dir);
    opened_ = true;
}

Store::~Store() {
    settle();  // quitting waits for the last save
    sqlite3_close_v2(db_);
}

void Store::openDir(const fs::path& dir) {
    if (!checkDir(dir)) return;
    const fs::path file = dir / kFileName;
    finishMoveAside(file);
    Attempt first = openFile(file, options_);
    file_ = file;
    // A verdict of damage may be a read that failed in passing, and so may any other failure:
    // only a second look that gives the same answer counts, and only damage twice sets the file
    // aside.
    if (first.outcome != Outcome::Ready) {
        Attempt second = openFile(file, options_);
        if (second.outcome == Outcome::Ready)
            warn("store: " + file.string() + " could not be used (" + first.why +
                 "), but could when read again");
        first = std::move(second);
    }
    if (first.outcome == Outcome::Ready) {
        // A first start is the normal state, not a fault: the game says so, not the warnings.
        startedEmpty_ = first.created && !first.readOnly;
        if (useFile(first, dir)) return;
        // Its values could not be read even twice: it is not touched again in this run.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        detach("its values could not be read");
        return;
    }
    // Damage twice still needs every byte of the file to read back before it is moved aside.
    if (first.outcome == Outcome::Damaged && !readsWhole(file)) {
        detach(first.why + ", and the file does not read back whole");
        return;
    }
    if (first.outcome == Outcome::Unavailable) {
        leaveAlone(first);
        return;
    }
    setAside(file, first.why, dir);
}

// A file the game may not open is left as it is; saves try it again, and say why they fail.
void Store::leaveAlone(const Attempt& a) {
    if (unreadable(a)) {
        detach(a.why);
        return;
    }
    loaded_ = false;
    warn("store: cannot open " + file_.string() + " (" + a.why + "); left as it is");
    notify(noticeFor(a.rc == SQLITE_OK ? SQLITE_CANTOPEN : a.rc, a.sysErrno));
}

// A store that could not be read is left exactly as it is: the run keeps its progress in memory,
// and no later save reopens the file (it could not tell what it would be writing over).
void Store::detach(const std::string& why) {
    loaded_ = false;
    memoryOnly_ = true;
    warn("store: cannot read " + file_.string() + " (" + why +
         "); left as it is, and progress is kept in memory only until the game is restarted");
    notify(kUnread);
}

// A folder that cannot be checked is there as far as anyone knows: it is not made over.
bool Store::checkDir(const fs::path& dir) {
    std::error_code ec;
    // As with the file, a check is trusted only when a second one gives the same answer.
    fs::file_type type = fs::status(dir, ec).type();
    if (type == fs::file_type::none) type = fs::status(dir, ec).type();
    if (type == fs::file_type::none) {
        file_ = dir / kFileName;
        detach("the data folder cannot be checked: " + ec.message());
        return false;
    }
    if (type == fs::file_type::directory) return true;
    ec.clear();
    fs::create_directories(dir, ec);
    if (ec) {
        warn("store: cannot create the data folder " + dir.string() + " (" + ec.message() +
             "); progress is kept in memory only this session");
        notify(saveNotice(SQLITE_CANTOPEN, ec.value()));
        return false;
    }
    return true;
}

void Store::setAside(const fs::path& file, const std::string& why, const fs::path& dir) {
    fs::path aside;
    std::string error;
    if (!moveAside(file, aside, error)) {
        loaded_ = false;
        warn("store: " + file.string() + " is damaged (" + why +
             ") and could not be moved aside (" + error + ")");
        notify(saveNotice(SQLITE_CANTOPEN));
        return;
    }
    warn("store: " + file.string() + " could not be used (" + why + "); kept it as " +
         aside.string() + " and started empty");
    notify(kDamaged);
    Attempt fresh = openFile(file, options_);
    if (fresh.outcome != Outcome::Ready || fresh.readOnly || !useFile(fresh, dir)) {
        sqlite3_close_v2(fresh.db);  // useFile took it over when it got that far
        sqlite3_close_v2(db_);
        db_ = nullptr;
        loaded_ = false;
        warn("store: a new store could not be made in " + file.string() + " (" + fresh.why + ")");
        notify(saveNotice(fresh.rc == SQLITE_OK ? SQLITE_CANTOPEN : fresh.rc, fresh.sysErrno));
    }
}

// Takes over the attempt's connection. A read-only file still counts as usable; false means its
// contents could not be read.
bool Store::useFile(Attempt& a, const fs::path& dir) {
    db_ = a.db;
    a.db = nullptr;
    readOnly_ = a.readOnly;
    // A new file's folder entry is made durable with it.
    if (a.created && !a.readOnly) syncDirectory(dir);
    if (readOnly_) {
        warn("store: " + file_.string() +
             " is read-only; saved progress is shown, but nothing is saved");
        notify(saveNotice(SQLITE_READONLY));
    }
    if (a.created) return true;  // no table to read yet
    return reload();
}

bool Store::reload() {
    Values fresh;
    int rc = readAll(db_, fresh);
    // A read the device failed once can come back as damage; the verdict that counts is the
    // second look's.
    if (rc != SQLITE_DONE) rc = readAll(db_, fresh);
    if (rc != SQLITE_DONE) {
        if (opened_) reportRead(rc);
        return false;
    }
    keep(std::move(fresh));
    loaded_ = true;
    dataVersion_ = dataVersion(db_);
    return true;
}

void Store::refresh() {
    settle();
    if (!db_) return;
    if (loaded_ && dataVersion(db_) == dataVersion_) return;
    reload();
}

bool Store::reopen() {
    Attempt a = openFile(file_, options_);
    if (a.outcome != Outcome::Ready) {
        warn("store: cannot open " + file_.string() + " (" + a.why + ")");
        notify(noticeFor(a.rc == SQLITE_OK ? SQLITE_CANTOPEN : a.rc, a.sysErrno));
        return false;
    }
    return useFile(a, file_.parent_path());
}

// After a save failed part way, a new connection finds the file as it really is (SQLite rolls an
// unfinished save back on the first read).
void Store::recover() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // If the file cannot be opened, db_ stays null and the next update() tries again.
    if (!reopen()) loaded_ = false;
}

bool Store::update(const std::function<void(Change&)>& change) {
    settle();  // saves are made in the order asked for
    return updateNow(change);
}

void Store::save(std::function<void(Change&)> change) {
    if (file_.empty()) {
        updateNow(change);
        return;
    }
    Values now;
    {
        std::lock_guard lock(mutex_);
        now = values_;
    }
    Change preview(std::move(now));
    change(preview);
    {
        std::lock_guard lock(mutex_);
        pending_.insert(pending_.end(), preview.changed_.begin(), preview.changed_.end());
    }
    writer_.post([this, change = std::move(change), keys = std::move(preview.changed_)] {
        updateNow(change);
        std::lock_guard lock(mutex_);
        for (const auto& key : keys)
            pending_.erase(std::find(pending_.begin(), pending_.end(), key));
        saved_.notify_all();
    });
}

void Store::settle() {
    writer_.wait();
    deliver();
}

void Store::poll() {
    deliver();
}

void Store::deliver() {
    std::vector<Message> out;
    {
        std::lock_guard lock(mutex_);
        out.swap(messages_);
    }
    for (const Message& m : out) {
        if (m.notice)
            notify(m.text);
        else
            warn(m.text);
    }
}

void Store::keep(Values values) {
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

// The values, locked, once no save still to be made sets `key` (without one, sets anything).
std::unique_lock<std::mutex> Store::whenSaved(std::optional<std::string_view> key) const {
    std::unique_lock lock(mutex_);
    saved_.wait(lock, [&] {
        if (!key) return pending_.empty();
        return std::find(pending_.begin(), pending_.end(), *key) == pending_.end();
    });
    return lock;
}

bool Store::updateNow(const std::function<void(Change&)>& change) {
    if (file_.empty() || memoryOnly_) {
        Change c(values_);
        change(c);
        if (!c.refused_.empty()) {
            warn("store: refused to save " + c.refused_);
            return false;
        }
        keep(std::move(c.values_));
        return true;
    }
    if (!db_ && !reopen()) return false;
    if (readOnly_) {
        reportSave(SQLITE_READONLY);
        return false;
    }
    if (const int rc = exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        reportSave(rc);
        return false;
    }
    Values fresh;
    if (const int rc = readAll(db_, fresh); rc != SQLITE_DONE) {
        exec(db_, "ROLLBACK");
        reportRead(rc);
        return false;
    }
    Change c(std::move(fresh));
    change(c);
    return commit(c);
}

bool Store::commit(Change& c) {
    if (!c.refused_.empty()) {
        exec(db_, "ROLLBACK");
        warn("store: refused to save " + c.refused_);
        return false;
    }
    int rc = SQLITE_OK;
    for (const auto& key : c.changed_) {
        rc = upsert(db_, key, c.values_.find(key)->second);
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        // Taken before the rollback, which would leave "not an error" in their place.
        const std::string why = printable(sqlite3_errmsg(db_));
        const int sysErrno = sqlite3_system_errno(db_);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        recover();
        if (committed(c)) {
            warn("store: a save to " + file_.string() + " reported an error (" + why +
                 ") after it was committed; it is kept");
            return true;
        }
        warn("store: cannot save progress to " + file_.string() + " (" + why + ")");
        notify(noticeFor(rc, sysErrno));
        return false;
    }
    keep(std::move(c.values_));
    loaded_ = true;
    return true;
}

// An error after the commit point (the journal's deletion, the folder's sync) leaves the save on
// disk; it counts once what the file holds now is every value set, and the folder is synced.
bool Store::committed(const Change& c) const {
    if (!db_ || !loaded_) return false;
    for (const auto& key : c.changed_) {
        const auto it = values_.find(key);
        if (it == values_.end() || it->second != c.values_.find(key)->second) return false;
    }
    return syncDirectory(file_.parent_path());
}

// SQLite's message for the connection's last error; the code's own text when the refusal was
// ours (a read-only file), where the connection would say "not an error".
std::string Store::reason(int rc) const {
    const bool own = db_ && sqlite3_errcode(db_) != SQLITE_OK;
    return printable(own ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
}

void Store::reportSave(int rc) {
    const std::string why = reason(rc);
    warn("store: cannot save progress to " + file_.string() + " (" + why + ")");
    notify(noticeFor(rc, db_ ? sqlite3_system_errno(db_) : 0));
}

// A folder that may not be written (its mode, a read-only mount, an immutable flag) is a
// permission, whatever the failed open or delete inside it was called.
std::string Store::noticeFor(int rc, int sysErrno) const {
    const int primary = rc & 0xff;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) &&
        !writable(file_.parent_path(), options_.vfs))
        return kNoPermission;
    return saveNotice(rc, sysErrno);
}

void Store::reportRead(int rc) {
    const std::string why = reason(rc);
    warn("store: cannot read progress from " + file_.string() + " (" + why + ")");
    if ((rc & 0xff) == SQLITE_IOERR)
        notify("Progress cannot be saved: the save file cannot be read.");
    else
        notify(noticeFor(rc, db_ ? sqlite3_system_errno(db_) : 0));
}

int32_t Store::getInt(std::string_view key) const {
    const auto lock = whenSaved(key);
    return read<int32_t>(values_, key);
}

float Store::getFloat(std::string_view key) const {
    const auto lock = whenSaved(key);
    return read<float>(values_, key);
}

bool Store::hasKey(std::string_view key) const {
    const auto lock = whenSaved(key);
    return values_.find(key) != values_.end();
}

std::vector<Store::Entry> Store::entries() const {
    const auto lock = whenSaved(std::nullopt);
    std::vector<Entry> out;
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

// With a file, each call is a transaction of its own; values that must be saved together belong in
// one update().
bool Store::setInt(std::string_view key, int32_t value) {
    return update([&](Change& c) { c.setInt(key, value); });
}

bool Store::setFloat(std::string_view key, float value) {
    return update([&](Change& c) { c.setFloat(key, value); });
}

// The writer's reports wait for the game's thread: the warnings and notices are its own.
void Store::warn(const std::string& text) const {
    if (writer_.onWriter()) {
        std::lock_guard lock(mutex_);
        messages_.push_back({false, text});
    } else if (warnings_) {
        warnings_->warn(text);
    }
}

void Store::notify(const std::string& text) const {
    if (writer_.onWriter()) {
        std::lock_guard lock(mutex_);
        messages_.push_back({true, text});
    } else if (notices_) {
        notices_->post(text);
    }
}

}  // namespace fw
