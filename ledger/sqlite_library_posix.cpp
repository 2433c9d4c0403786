// libsqlite3, loaded when the ledger first uses it rather than when corvane
// starts: loading and binding it costs every run of every command, most of
// which never open a ledger. The functions below are the ones that
// sqlite_database.cpp calls, under SQLite's own names, so that it is written
// as against SQLite itself. Without the library no database can be opened:
// sqlite3_open_v2() gives no connection, and sqlite3_errmsg() and
// sqlite3_errstr() say that the library cannot be loaded.
#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// A static array, so the pointer that sqlite3_errmsg() and sqlite3_errstr() return stays valid and
// needs no freeing.
constexpr char kMissing[] = "the SQLite library libsqlite3.so.0 cannot be loaded";

// The function `name` of the library, or nullptr when it is missing.
template <typename Function>
Function* Find(const char* name) {
  // The handle is a static of each instantiation: dlopen runs once per distinct Function type, and
  // functions of the same type share the result. Opening the library again only gives the same
  // handle. A null handle is kept too, so a failed load is not retried for that type. RTLD_NOW
  // makes an unresolvable symbol fail here instead of in a later call.
  static void* const library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  // dlsym searches from this handle, so it finds the library's function and not the one of the
  // same name defined below, which would call itself without end. The handle is not closed, so the
  // pointer stays valid.
  return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** ppDb, int flags, const char* zVfs) {
  // Looked up on the first call and then kept, even when null; C++ makes the initialisation of a
  // local static thread-safe. decltype takes the signature from sqlite3.h, so the pointer cannot
  // differ from the declaration.
  static auto* const f = Find<decltype(sqlite3_open_v2)>("sqlite3_open_v2");
  // Without the function the connection is set to null, so the caller is not left with an
  // uninitialised pointer.
  if (f != nullptr) return f(filename, ppDb, flags, zVfs);
  *ppDb = nullptr;
  return SQLITE_CANTOPEN;
}

int sqlite3_close_v2(sqlite3* db) {
  static auto* const f = Find<decltype(sqlite3_close_v2)>("sqlite3_close_v2");
  // SQLite itself treats closing a null connection as a no-op that gives SQLITE_OK.
  return f != nullptr ? f(db) : SQLITE_OK;
}

const char* sqlite3_errmsg(sqlite3* db) {
  static auto* const f = Find<decltype(sqlite3_errmsg)>("sqlite3_errmsg");
  return f != nullptr ? f(db) : kMissing;
}

const char* sqlite3_errstr(int code) {
  static auto* const f = Find<decltype(sqlite3_errstr)>("sqlite3_errstr");
  return f != nullptr ? f(code) : kMissing;
}

int sqlite3_extended_result_codes(sqlite3* db, int onoff) {
  static auto* const f = Find<decltype(sqlite3_extended_result_codes)>("sqlite3_extended_result_codes");
  return f != nullptr ? f(db, onoff) : SQLITE_MISUSE;
}

int sqlite3_extended_errcode(sqlite3* db) {
  static auto* const f = Find<decltype(sqlite3_extended_errcode)>("sqlite3_extended_errcode");
  return f != nullptr ? f(db) : SQLITE_MISUSE;
}

int sqlite3_db_readonly(sqlite3* db, const char* name) {
  static auto* const f = Find<decltype(sqlite3_db_readonly)>("sqlite3_db_readonly");
  // -1 is SQLite's own answer for a name that is no database of the connection, distinct from 0
  // (writable) and 1 (read-only).
  return f != nullptr ? f(db, name) : -1;
}

int sqlite3_busy_timeout(sqlite3* db, int ms) {
  static auto* const f = Find<decltype(sqlite3_busy_timeout)>("sqlite3_busy_timeout");
  return f != nullptr ? f(db, ms) : SQLITE_MISUSE;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** errmsg) {
  static auto* const f = Find<decltype(sqlite3_exec)>("sqlite3_exec");
  return f != nullptr ? f(db, sql, callback, argument, errmsg) : SQLITE_MISUSE;
}

sqlite3_int64 sqlite3_changes64(sqlite3* db) {
  static auto* const f = Find<decltype(sqlite3_changes64)>("sqlite3_changes64");
  return f != nullptr ? f(db) : 0;
}

int sqlite3_prepare_v3(sqlite3* db, const char* zSql, int nByte, unsigned int prepFlags, sqlite3_stmt** ppStmt,
                       const char** pzTail) {
  static auto* const f = Find<decltype(sqlite3_prepare_v3)>("sqlite3_prepare_v3");
  if (f != nullptr) return f(db, zSql, nByte, prepFlags, ppStmt, pzTail);
  *ppStmt = nullptr;
  return SQLITE_MISUSE;
}

int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value) {
  static auto* const f = Find<decltype(sqlite3_bind_int64)>("sqlite3_bind_int64");
  return f != nullptr ? f(statement, index, value) : SQLITE_MISUSE;
}

int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* text, int bytes, void (*destructor)(void*)) {
  static auto* const f = Find<decltype(sqlite3_bind_text)>("sqlite3_bind_text");
  return f != nullptr ? f(statement, index, text, bytes, destructor) : SQLITE_MISUSE;
}

int sqlite3_step(sqlite3_stmt* statement) {
  static auto* const f = Find<decltype(sqlite3_step)>("sqlite3_step");
  // SQLITE_MISUSE is neither SQLITE_ROW nor SQLITE_DONE, so it reads neither as a row nor as a
  // finished statement.
  return f != nullptr ? f(statement) : SQLITE_MISUSE;
}

int sqlite3_column_count(sqlite3_stmt* statement) {
  static auto* const f = Find<decltype(sqlite3_column_count)>("sqlite3_column_count");
  return f != nullptr ? f(statement) : 0;
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
  static auto* const f = Find<decltype(sqlite3_column_text)>("sqlite3_column_text");
  // Null agrees with the length 0 that sqlite3_column_bytes gives in the same case.
  return f != nullptr ? f(statement, column) : nullptr;
}

int sqlite3_column_bytes(sqlite3_stmt* statement, int column) {
  static auto* const f = Find<decltype(sqlite3_column_bytes)>("sqlite3_column_bytes");
  return f != nullptr ? f(statement, column) : 0;
}

int sqlite3_reset(sqlite3_stmt* statement) {
  static auto* const f = Find<decltype(sqlite3_reset)>("sqlite3_reset");
  return f != nullptr ? f(statement) : SQLITE_OK;
}

int sqlite3_clear_bindings(sqlite3_stmt* statement) {
  static auto* const f = Find<decltype(sqlite3_clear_bindings)>("sqlite3_clear_bindings");
  return f != nullptr ? f(statement) : SQLITE_OK;
}

int sqlite3_finalize(sqlite3_stmt* statement) {
  static auto* const f = Find<decltype(sqlite3_finalize)>("sqlite3_finalize");
  // As in SQLite, where finalizing a null statement is a harmless no-op.
  return f != nullptr ? f(statement) : SQLITE_OK;
}

}  // extern "C"
