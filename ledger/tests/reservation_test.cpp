// A generate request's batch and its life in a SQLite ledger: reserved,
// then issued or voided. The rows are read back with python3's sqlite3 in
// the command-line tests; here the store's own reading is enough, as the
// store's tests check that reading on both databases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "reservation.h"

namespace corvane::ledger {
namespace {

// Checks first how a generate request becomes a batch, which needs no database, and then how that
// batch holds its bodies in a ledger. Each fixture test gets its own SQLite file, and the helpers
// open the store anew from its path for each reservation and each reading. What a test reads back
// has therefore come through the file, not from the memory of the reservation that wrote it.
constexpr SerialMode kImei = SerialMode::Imei;

BatchOrigin Origin() { return {"line-2", "bob", "9.9.9", "C:\\lists\\day.txt"}; }

TEST(BatchOf, TakesTheRequestAndItsOrigin) {
  const GenerateBatch request{.start = "35145805000100", .kind = kImei, .step = -3, .copies = 2, .count = 7};
  const RequestedBatch requested = BatchOf(request, Origin());
  ASSERT_TRUE(requested.batch);
  EXPECT_EQ(requested.refusal, "");
  const Batch& batch = *requested.batch;
  // 7 identifiers, 2 of each: 4 distinct bodies, 100, 97, 94, 91.
  EXPECT_EQ(batch.bodies.kind, kImei);
  EXPECT_EQ(batch.bodies.first, 35145805000100);
  EXPECT_EQ(batch.bodies.step, -3);
  // The division rounds up: 2 + 2 + 2 + 1 copies make 7, so the fourth body is taken although only
  // one identifier uses it.
  EXPECT_EQ(batch.bodies.count, 4);
  EXPECT_EQ(batch.start, "35145805000100");
  EXPECT_EQ(batch.copies, 2);
  EXPECT_EQ(batch.station, "line-2");
  EXPECT_EQ(batch.operator_name, "bob");
  EXPECT_EQ(batch.version, "9.9.9");
  EXPECT_EQ(batch.output, "C:\\lists\\day.txt");
  EXPECT_EQ(batch.status, Status::Reserved);
  EXPECT_EQ(batch.sha256, "");
  // The time comes from the clock, so only its shape is checked: 20 characters, as in
  // 2026-12-17T08:00:00Z.
  ASSERT_EQ(batch.time_utc.size(), 20u) << batch.time_utc;
  EXPECT_EQ(batch.time_utc.back(), 'Z');
}

TEST(BatchOf, RefusesOrGivesNothing) {
  // A request ends in one of three ways: a batch, a refusal with its text, or neither when the
  // count is zero or negative. `copies` is compared only when a batch came out.
  struct Case {
    GenerateBatch request;
    bool batch;
    bool refused;
    std::int64_t copies;
  };
  // From 35145805999999 a count of 2 also needs 35145806000000, which lies in another TAC, so it
  // passes only with cross_prefix. Copies below 1 are taken as 1.
  const Case cases[] = {
      {{.start = "35145805000001", .count = 0}, false, false, 0},
      {{.start = "35145805000001", .count = -4}, false, false, 0},
      {{.start = "3514580500000", .count = 1}, false, true, 0},    // 13 digits
      {{.start = "3514580500000A", .count = 1}, false, true, 0},   // a letter in an IMEI
      {{.start = "35145805999999", .count = 2}, false, true, 0},   // into the next TAC
      {{.start = "35145805999999", .count = 2, .cross_prefix = true}, true, false, 1},
      {{.start = "35145805000001", .copies = 0, .count = 1}, true, false, 1},
      {{.start = "35145805000001", .copies = -7, .count = 1}, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request.start) + " count " + std::to_string(c.request.count));
    const RequestedBatch requested = BatchOf(c.request, Origin());
    EXPECT_EQ(requested.batch.has_value(), c.batch);
    EXPECT_EQ(!requested.refusal.empty(), c.refused) << requested.refusal;
    if (requested.batch) {
      EXPECT_EQ(requested.batch->copies, c.copies);
    }
  }
}

class ReservationTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-reservation-test";
    std::filesystem::create_directories(dir);
    // The process number keeps test runs side by side apart, and the counter keeps the tests of
    // one process apart.
    location_ = (dir / (std::to_string(::getpid()) + "-" + std::to_string(++count_) + ".db")).string();
    // A process number can come round again, so leftovers go first, including the log and index
    // that SQLite would otherwise pair with the new file.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(location_ + suffix);
    OpenStore(location_, true)->Init();  // only init makes a ledger
  }

  // The request must be one that BatchOf accepts: the result is dereferenced unchecked.
  Batch Request(const char* start, std::int32_t count) {
    const GenerateBatch request{.start = start, .count = count};
    return *BatchOf(request, Origin()).batch;
  }

  Reservation::Begun Reserve(const char* start, std::int32_t count) {
    return Reservation::Reserve(OpenStore(location_), Request(start, count));
  }

  // An unknown number throws here and so fails the test.
  Batch Recorded(std::int64_t id) { return OpenStore(location_)->Find(id).value(); }

  std::string location_;
  // Static because gtest builds a new fixture object for each test; a plain member would start at
  // 0 every time.
  static inline int count_ = 0;
};

TEST_F(ReservationTest, ReservedThenIssuedWithTheDigest) {
  Reservation::Begun begun = Reserve("35145805000001", 10);
  ASSERT_TRUE(begun.reservation);
  EXPECT_FALSE(begun.conflict);
  const std::int64_t id = begun.reservation->id();
  EXPECT_EQ(Recorded(id).status, Status::Reserved);
  EXPECT_EQ(Recorded(id).sha256, "");
  const std::string digest(64, 'a');
  begun.reservation->Issue(digest);
  EXPECT_EQ(Recorded(id).status, Status::Issued);
  EXPECT_EQ(Recorded(id).sha256, digest);
  EXPECT_EQ(Recorded(id).station, "line-2");
}

TEST_F(ReservationTest, AnOverlapIsRefusedWhetherTheOtherIsReservedOrIssued) {
  Reservation::Begun first = Reserve("35145805000001", 10);
  ASSERT_TRUE(first.reservation);
  // The order matters: the first pass meets the batch while reserved, the second issues that same
  // batch and tries again.
  for (const bool issued : {false, true}) {
    SCOPED_TRACE(issued ? "issued" : "reserved");
    if (issued) first.reservation->Issue(std::string(64, 'b'));
    Reservation::Begun second = Reserve("35145805000010", 5);  // shares 35145805000010
    EXPECT_FALSE(second.reservation);
    ASSERT_TRUE(second.conflict);
    EXPECT_EQ(second.conflict->other.id, first.reservation->id());
    EXPECT_EQ(second.conflict->shared, 35145805000010);
  }
  // The refused batch left no record.
  EXPECT_EQ(OpenStore(location_)->List({}).size(), 1u);
  // Bodies 1 to 10 are held, so a batch starting at 11 touches the first without sharing anything.
  // It comes after the count above because it adds a record.
  EXPECT_TRUE(Reserve("35145805000011", 5).reservation);
}

TEST_F(ReservationTest, AVoidedBatchFreesItsBodiesAndCannotBeIssued) {
  Reservation::Begun first = Reserve("35145805000001", 10);
  ASSERT_TRUE(first.reservation);
  EXPECT_TRUE(first.reservation->Void("the run failed: disk full"));
  const Batch voided = Recorded(first.reservation->id());
  EXPECT_EQ(voided.status, Status::Voided);
  EXPECT_EQ(voided.void_reason, "the run failed: disk full");
  EXPECT_THROW(first.reservation->Issue(std::string(64, 'c')), LedgerError);
  // The failed Issue must leave the row as it was, not only throw.
  EXPECT_EQ(Recorded(first.reservation->id()).status, Status::Voided);
  // Voiding twice finds nothing reserved.
  EXPECT_FALSE(first.reservation->Void("again"));
  // The same ten bodies can be reserved again, though the voided batch keeps its record.
  EXPECT_TRUE(Reserve("35145805000001", 10).reservation);
}

}  // namespace
}  // namespace corvane::ledger
