// libpq, PostgreSQL's client library, loaded when the ledger first uses it
// rather than when corvane starts: libpq and the libraries that it needs in
// turn (Kerberos, LDAP, GnuTLS ...) are some twenty files, whose loading and
// binding cost every run of every command several times what writing a
// list of a few thousand identifiers takes. The functions below are the
// ones that postgres_database.cpp calls, under libpq's own names, so that
// it is written as against libpq itself. Without the library a connection
// cannot be made: PQconnectdbParams() returns no connection, and the
// functions that take one do what libpq does for no connection.
#include <dlfcn.h>
#include <libpq-fe.h>

namespace {

// The function `name` of the library, or nullptr when it is missing.
template <typename Function>
Function* Find(const char* name) {
  static void* const library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  static auto* const f = Find<decltype(PQconnectdbParams)>("PQconnectdbParams");
  return f != nullptr ? f(keywords, values, expand_dbname) : nullptr;
}

ConnStatusType PQstatus(const PGconn* conn) {
  static auto* const f = Find<decltype(PQstatus)>("PQstatus");
  return f != nullptr && conn != nullptr ? f(conn) : CONNECTION_BAD;
}

void PQfinish(PGconn* conn) {
  static auto* const f = Find<decltype(PQfinish)>("PQfinish");
  if (f != nullptr && conn != nullptr) f(conn);
}

PGresult* PQexec(PGconn* conn, const char* query) {
  static auto* const f = Find<decltype(PQexec)>("PQexec");
  return f != nullptr ? f(conn, query) : nullptr;
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
  static auto* const f = Find<decltype(PQexecParams)>("PQexecParams");
  return f != nullptr ? f(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat)
                      : nullptr;
}

int PQsetClientEncoding(PGconn* conn, const char* encoding) {
  static auto* const f = Find<decltype(PQsetClientEncoding)>("PQsetClientEncoding");
  return f != nullptr ? f(conn, encoding) : -1;
}

void PQclear(PGresult* res) {
  static auto* const f = Find<decltype(PQclear)>("PQclear");
  if (f != nullptr && res != nullptr) f(res);
}

ExecStatusType PQresultStatus(const PGresult* res) {
  static auto* const f = Find<decltype(PQresultStatus)>("PQresultStatus");
  return f != nullptr ? f(res) : PGRES_FATAL_ERROR;
}

char* PQresultErrorMessage(const PGresult* res) {
  static auto* const f = Find<decltype(PQresultErrorMessage)>("PQresultErrorMessage");
  static char none[] = "";
  return f != nullptr ? f(res) : none;
}

char* PQresultErrorField(const PGresult* res, int fieldcode) {
  static auto* const f = Find<decltype(PQresultErrorField)>("PQresultErrorField");
  return f != nullptr ? f(res, fieldcode) : nullptr;
}

char* PQerrorMessage(const PGconn* conn) {
  static auto* const f = Find<decltype(PQerrorMessage)>("PQerrorMessage");
  static char missing[] = "the PostgreSQL client library libpq.so.5 cannot be loaded\n";
  return f != nullptr ? f(conn) : missing;
}

int PQntuples(const PGresult* res) {
  static auto* const f = Find<decltype(PQntuples)>("PQntuples");
  return f != nullptr ? f(res) : 0;
}

int PQnfields(const PGresult* res) {
  static auto* const f = Find<decltype(PQnfields)>("PQnfields");
  return f != nullptr ? f(res) : 0;
}

char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  static auto* const f = Find<decltype(PQgetvalue)>("PQgetvalue");
  return f != nullptr ? f(res, tup_num, field_num) : nullptr;
}

int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  static auto* const f = Find<decltype(PQgetlength)>("PQgetlength");
  return f != nullptr ? f(res, tup_num, field_num) : 0;
}

char* PQcmdTuples(PGresult* res) {
  static auto* const f = Find<decltype(PQcmdTuples)>("PQcmdTuples");
  static char none[] = "";
  return f != nullptr ? f(res) : none;
}

}  // extern "C"
