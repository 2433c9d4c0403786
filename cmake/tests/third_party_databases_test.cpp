// corvane::sqlite3 and corvane::libpq link and work: a SQLite database file
// in WAL mode written and read with bound parameters, and libpq's attempt to
// reach a port on which nothing listens, which must fail with libpq's own
// message about the refused connection.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed at the end.
class TemporaryFolder {
 public:
  TemporaryFolder()
      : path_(fs::temp_directory_path() /
              ("corvane-databases-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct SqliteClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct SqliteFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteClose>;
using Statement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

Database Open(const fs::path& file) {
  sqlite3* db = nullptr;
  // SQLite takes file names in UTF-8.
  const std::u8string name = file.u8string();
  const int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database owned(db);
  EXPECT_EQ(rc, SQLITE_OK) << (db ? sqlite3_errmsg(db) : "no memory");
  return owned;
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  return Statement(statement);
}

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

TEST(Sqlite, TheLibraryIsTheOneOfTheHeader) {
  EXPECT_EQ(sqlite3_libversion_number(), SQLITE_VERSION_NUMBER);
  EXPECT_NE(sqlite3_threadsafe(), 0);
}

// A row written with bound parameters in a WAL database reads back the same
// through another connection, values that would break a query built as text
// among them.
TEST(Sqlite, WritesAndReadsARowInWalMode) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "ledger.sqlite";
  const std::string station = "line 3; 'B' \"east\"";
  const sqlite3_int64 body = 35145805000001;
  {
    Database db = Open(file);
    ASSERT_TRUE(db);
    Statement mode = Prepare(db.get(), "PRAGMA journal_mode=WAL");
    ASSERT_EQ(sqlite3_step(mode.get()), SQLITE_ROW);
    EXPECT_EQ(Text(mode.get(), 0), "wal");
    mode.reset();
    ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE batch(id INTEGER PRIMARY KEY, station TEXT, first INTEGER)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db.get());
    Statement insert = Prepare(db.get(), "INSERT INTO batch(station, first) VALUES(?1, ?2)");
    ASSERT_EQ(sqlite3_bind_text(insert.get(), 1, station.c_str(), -1, SQLITE_TRANSIENT), SQLITE_OK);
    ASSERT_EQ(sqlite3_bind_int64(insert.get(), 2, body), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE) << sqlite3_errmsg(db.get());
    insert.reset();
    // The write-ahead log is beside the database while a connection is open.
    EXPECT_TRUE(fs::exists(fs::path(file.string() + "-wal")));

    Database reader = Open(file);
    ASSERT_TRUE(reader);
    Statement select = Prepare(reader.get(), "SELECT station, first FROM batch WHERE first = ?1");
    ASSERT_EQ(sqlite3_bind_int64(select.get(), 1, body), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select.get()), SQLITE_ROW) << sqlite3_errmsg(reader.get());
    EXPECT_EQ(Text(select.get(), 0), station);
    EXPECT_EQ(sqlite3_column_int64(select.get(), 1), body);
    EXPECT_EQ(sqlite3_step(select.get()), SQLITE_DONE);
  }
  // Reopened, the database is still in WAL mode.
  Database db = Open(file);
  ASSERT_TRUE(db);
  Statement mode = Prepare(db.get(), "PRAGMA journal_mode");
  ASSERT_EQ(sqlite3_step(mode.get()), SQLITE_ROW);
  EXPECT_EQ(Text(mode.get(), 0), "wal");
}

// A TCP port on the loopback address that is bound but not listening: a
// connection to it is refused, and no other program can take it meanwhile.
class ClosedPort {
 public:
  ClosedPort() {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bound_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    socklen_t length = sizeof address;
    if (bound_ && getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~ClosedPort() {
#ifdef _WIN32
    closesocket(socket_);
    WSACleanup();
#else
    close(socket_);
#endif
  }
  int port() const { return port_; }

 private:
#ifdef _WIN32
  SOCKET socket_;
#else
  int socket_;
#endif
  bool bound_ = false;
  int port_ = 0;
};

struct PgFinish {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};

TEST(Libpq, IsPostgreSql15AndThreadSafe) {
  EXPECT_EQ(PQlibVersion() / 10000, 15);
  EXPECT_EQ(PQisthreadsafe(), 1);
}

TEST(Libpq, ReportsARefusedConnection) {
  ClosedPort closed;
  ASSERT_NE(closed.port(), 0);
  const std::string port = std::to_string(closed.port());
  const std::string conninfo = "host=127.0.0.1 port=" + port +
                               " dbname=ledger user=corvane connect_timeout=60 sslmode=disable";
  std::unique_ptr<PGconn, PgFinish> connection(PQconnectdb(conninfo.c_str()));
  ASSERT_TRUE(connection);
  EXPECT_EQ(PQstatus(connection.get()), CONNECTION_BAD);
  const std::string message = PQerrorMessage(connection.get());
  EXPECT_NE(message.find("connection to server at \"127.0.0.1\", port " + port + " failed"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Connection refused"), std::string::npos) << message;
}

// A URI as the ledger takes it is parsed by libpq, and a wrong one refused
// with libpq's message, before any connection is tried.
TEST(Libpq, ParsesConnectionUris) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse("postgresql://corvane@127.0.0.1:5999/ledger", &error);
  ASSERT_NE(options, nullptr) << (error ? error : "");
  std::string host, port, dbname, user;
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    const std::string keyword = option->keyword;
    const std::string value = option->val ? option->val : "";
    if (keyword == "host") host = value;
    if (keyword == "port") port = value;
    if (keyword == "dbname") dbname = value;
    if (keyword == "user") user = value;
  }
  PQconninfoFree(options);
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_EQ(port, "5999");
  EXPECT_EQ(dbname, "ledger");
  EXPECT_EQ(user, "corvane");

  EXPECT_EQ(PQconninfoParse("postgresql://127.0.0.1/ledger?nosuchoption=1", &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("nosuchoption"), std::string::npos) << error;
  PQfreemem(error);
}

}  // namespace
