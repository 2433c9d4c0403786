// The web view's answers, without a network: a SQLite ledger with batches
// whose names need escaping, read through a read-only store.
#include "site.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "identifier_space.h"
#include "store.h"

namespace corvane::cli::serve {
namespace {

namespace fs = std::filesystem;

// Each test gets a new ledger file with one issued batch of 100 identifiers, and a Site that reads
// it as a loopback server on port 8080. The expected numbers in the tests below all follow from
// that batch.
class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("corvane-site-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".db");
    // A file left by an interrupted run would add its own batches to the counts.
    fs::remove(path_);
    // This writing store is local, so it is closed when SetUp ends, before a test's first request
    // makes the Site open its own.
    auto store = ledger::OpenStore(path_.string(), true);
    store->Init();
    ledger::Batch batch;
    batch.bodies = {SerialMode::Imei, 35145805000000, 1, 100};
    batch.start = "35145805000000";
    // Station and operator hold the characters that HTML gives a meaning to, so a page that
    // forgets to escape shows up in the tests.
    batch.station = "<script>alert(1)</script>";
    batch.operator_name = "O'Brien & \"co\"";
    batch.time_utc = "2026-12-17T08:00:00Z";
    batch.version = "1.0.0";
    batch.output = "a.txt";
    batch.status = ledger::Status::Issued;
    store->Record(std::span(&batch, 1), true);
    site_ = std::make_unique<Site>([this] { return ledger::OpenStore(path_.string(), false, true); },
                                   ListenAddress{"127.0.0.1", 8080}, true);
  }
  void TearDown() override {
    // The Site goes first because it may hold the database open, and Windows does not delete open
    // files. The two suffixes are the files SQLite keeps beside a database in WAL mode.
    site_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_.string() + suffix);
  }

  // Sends a request that passes the checks on method and host, so a test varies just target and
  // language. It also expects no ledger trouble, which would otherwise show merely as a 500.
  Response Get(std::string_view target, std::string_view language = "") {
    Request request{"GET", target, "127.0.0.1:8080", true, language};
    std::string trouble;
    Response response = site_->Answer(request, trouble);
    EXPECT_EQ(trouble, "");
    return response;
  }

  fs::path path_;
  std::unique_ptr<Site> site_;
};

// The rows with "/" differ from the accepted first one in method or host alone, so the status can
// be traced to that difference. Lower-case "get" is refused because methods are compared exactly.
TEST_F(SiteTest, RefusalsBeforeAnyPage) {
  struct Case {
    Request request;
    unsigned status;
  };
  const Case cases[] = {
      {{"GET", "/", "127.0.0.1:8080", true, ""}, 200},
      {{"HEAD", "/", "127.0.0.1:8080", true, ""}, 200},
      {{"POST", "/", "127.0.0.1:8080", true, ""}, 405},
      {{"get", "/", "127.0.0.1:8080", true, ""}, 405},
      {{"GET", "/", "evil.example:8080", true, ""}, 421},
      {{"GET", "/", "", false, ""}, 400},
      {{"GET", "/", "", true, ""}, 400},
      {{"GET", "/%zz", "127.0.0.1:8080", true, ""}, 400},
      {{"GET", std::string_view("/find?ids=" + std::string(kMostTargetBytes, '1')), "127.0.0.1:8080", true, ""}, 414},
      {{"GET", "/nothing", "127.0.0.1:8080", true, ""}, 404},
  };
  for (const Case& c : cases) {
    std::string trouble;
    EXPECT_EQ(site_->Answer(c.request, trouble).status, c.status) << c.request.method << " " << c.request.target;
  }
}

// Looks for the raw tag's absence and the escaped text's presence: the first alone would also pass
// on a page that left the station out.
TEST_F(SiteTest, EveryValueEscaped) {
  for (const std::string_view target : {"/batches", "/batch/1", "/find?ids=351458050000012", "/activity?from=2026-12-01&to=2026-12-31"}) {
    const Response response = Get(target);
    EXPECT_EQ(response.status, 200u) << target;
    EXPECT_EQ(response.body.find("<script>"), std::string::npos) << target;
    EXPECT_NE(response.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << target;
  }
  EXPECT_NE(Get("/batch/1").body.find("O&#39;Brien &amp; &quot;co&quot;"), std::string::npos);
  // A value given back in a form, too.
  EXPECT_NE(Get("/find?ids=%22%3E%3Cb%3E").body.find("&quot;&gt;&lt;b&gt;"), std::string::npos);
}

// Two answers are compared whole, to fix the order and spelling of their fields; the others are
// searched for the part that matters.
TEST_F(SiteTest, JsonOfEachPage) {
  // The prefix has a size of 1000000, so 100 issued leave 999900 free, in one run. 100 of 1000000
  // is a tenth of a per mille, shown as 0.
  EXPECT_EQ(Get("/api/overview").body,
            "{\"prefixes\":[{\"kind\":\"IMEI\",\"prefix\":\"35145805\",\"test\":false,\"size\":1000000,\"issued\":100,"
            "\"reserved\":0,\"voided\":0,\"free\":999900,\"largest_free_run\":999900,\"used_per_mille\":0,"
            "\"next_free\":\"35145805000100\",\"warning\":false}]}\n");
  // The station is sent percent-encoded and has to match the stored name after decoding.
  const Response batches = Get("/api/batches?station=%3Cscript%3Ealert(1)%3C%2Fscript%3E");
  EXPECT_EQ(batches.type, "application/json");
  EXPECT_NE(batches.body.find("\"total\":1,"), std::string::npos);
  // The angle brackets stay as they are here, since JSON needs no escape for them.
  EXPECT_NE(batches.body.find("\"station\":\"<script>alert(1)</script>\""), std::string::npos);
  EXPECT_NE(Get("/api/batches?station=other").body.find("\"total\":0,"), std::string::npos);
  // The last of the batch's 100: its index counts from 0 and its entry from 1. The next query
  // takes the number just after it, which no batch holds.
  EXPECT_NE(Get("/api/find?ids=351458050000996").body.find(
                "\"verdict\":\"issued\",\"holders\":[{\"index\":99,\"entry\":100,"),
            std::string::npos);
  EXPECT_NE(Get("/api/find?ids=351458050001002").body.find("\"verdict\":\"not in the ledger\",\"holders\":[]"),
            std::string::npos);
  // The check digit for this body is 2, as in the number searched for in EveryValueEscaped, so 3
  // is wrong.
  EXPECT_NE(Get("/api/find?ids=351458050000013").body.find("\"verdict\":\"wrong check character\""), std::string::npos);
  EXPECT_NE(Get("/api/find?ids=x%3Cy").body.find("\"identifier\":\"x<y\",\"verdict\":\"not an identifier\""),
            std::string::npos);
  EXPECT_EQ(Get("/api/activity?from=2026-12-17&to=2026-12-17").body,
            "{\"from\":\"2026-12-17\",\"to\":\"2026-12-17\",\"days\":[{\"day\":\"2026-12-17\",\"station\":"
            "\"<script>alert(1)</script>\",\"identifiers\":100}]}\n");
  EXPECT_EQ(Get("/api/activity?from=2026-12-18&to=2026-12-18").body,
            "{\"from\":\"2026-12-18\",\"to\":\"2026-12-18\",\"days\":[]}\n");
  EXPECT_EQ(Get("/api/batch/2").status, 404u);
}

// The first request leaves the Site with an open store and counted usage. A second store then
// writes to the same file, and later answers must show the change rather than the earlier count.
TEST_F(SiteTest, UsageFollowsEachChange) {
  EXPECT_NE(Get("/api/overview").body.find("\"issued\":100,"), std::string::npos);
  auto store = ledger::OpenStore(path_.string());
  ledger::Batch batch;
  batch.bodies = {SerialMode::Imei, 35145805000100, 1, 50};
  batch.start = "35145805000100";
  batch.station = "line-2";
  batch.status = ledger::Status::Issued;
  store->Record(std::span(&batch, 1), true);
  // 100 from the fixture's batch and 50 from this one.
  EXPECT_NE(Get("/api/overview").body.find("\"issued\":150,"), std::string::npos);
  // The new batch is number 2, after the fixture's. Voiding it must show its 50 identifiers as
  // voided.
  ASSERT_TRUE(store->ChangeStatus(2, ledger::Status::Issued, ledger::Status::Voided, {}, "test"));
  EXPECT_NE(Get("/").body.find("data-field=\"voided\">50<"), std::string::npos);
}

// Checks the page's lang attribute as well as a translated word, since either could be right
// without the other.
TEST_F(SiteTest, ChineseWhereAsked) {
  EXPECT_NE(Get("/", "zh-CN,zh;q=0.9").body.find("<html lang=\"zh-CN\">"), std::string::npos);
  EXPECT_NE(Get("/", "zh-CN,zh;q=0.9").body.find("已发放"), std::string::npos);
  EXPECT_NE(Get("/", "en").body.find("Issued"), std::string::npos);
  // Identifiers stay as they are in either language.
  EXPECT_NE(Get("/batches", "zh").body.find("351458050000004"), std::string::npos);
}

// Opens the store with the same arguments as the fixture's Site, so what is refused here is
// refused to the web view too.
TEST_F(SiteTest, TheStoreCannotWrite) {
  auto store = ledger::OpenStore(path_.string(), false, true);
  ledger::Batch batch;
  batch.bodies = {SerialMode::Imei, 35145806000000, 1, 1};
  EXPECT_THROW(store->Record(std::span(&batch, 1), true), ledger::LedgerError);
  // Opening a missing ledger must fail and leave nothing behind; SQLite can create an empty
  // database when it opens a path that does not exist, hence the check for the file afterwards.
  EXPECT_THROW(ledger::OpenStore((path_.string() + ".missing"), false, true), ledger::LedgerError);
  EXPECT_FALSE(fs::exists(path_.string() + ".missing"));
}

}  // namespace
}  // namespace corvane::cli::serve
