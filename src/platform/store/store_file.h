#pragma once

// The database file behind the store: opening it, checking it, reading it whole, and keeping a
// damaged one aside. Private to the store.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace fw::store_file {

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
    bool bindText(int index, std::string_view text);

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

enum class Outcome { Ready, Damaged, Unavailable };

struct Attempt {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Unavailable;
    int rc = SQLITE_OK;     // SQLite's code when it said why
    int sysErrno = 0;       // and the system's, when there was one
    bool created = false;   // the progress table was laid out just now
    bool readOnly = false;  // the file opened, but only for reading
    std::string why;
};

/// Opens and checks `file`, creating it when absent; Ready attempts hold an open database.
Attempt openFile(const std::filesystem::path& file, const Store::Options& options);
/// Every row that can be read back by its key; SQLITE_DONE when the whole table was read.
int readAll(sqlite3* db, Store::Values& out);
/// Writes one value inside the caller's transaction.
int upsert(sqlite3* db, std::string_view key, const Store::Value& value);
/// Renames the file (and its journal) to the first free `progress.db.damaged-<N>`.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error);
/// Completes a move aside cut short after the file went and before its journal followed, so
/// that the journal is never taken for a new file's and deleted.
void finishMoveAside(const std::filesystem::path& file);
/// The errors a device gives for a read or a check it could not make.
bool deviceError(int sysErrno);
/// True when every byte of `file` reads back (a damage verdict given while the device failed
/// reads is not trusted).
bool readsWhole(const std::filesystem::path& file);
/// False when the file layer `vfs` (empty: the default) says `path` may not be written.
bool writable(const std::filesystem::path& path, const std::string& vfs);
/// Makes a new entry in the folder durable; false when the system would not.
bool syncDirectory(const std::filesystem::path& dir);
/// SQLite's message, as one short printable line.
std::string printable(std::string_view text);

}  // namespace fw::store_file
