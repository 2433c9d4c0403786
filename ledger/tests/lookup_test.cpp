// The lookup of identifiers on both databases, against a brute-force
// oracle: the files that generate writes for each batch, read line by line
// and column by column.
#include <gtest/gtest.h>

#include <map>

#include "check_char.h"
#include "identifier_space.h"
#include "lookup.h"
#include "reservation.h"
#include "sequence_stream.h"
#include "store.h"
#include "test_ledgers.h"

namespace corvane::ledger {
namespace {

struct Request {
  const char* start;
  SerialMode kind;
  std::int32_t step, copies, columns, count;
  Status status;
};

// Every position, copies cut short, columns, negative steps, step 0, a
// MEID, a voided batch whose bodies a later batch issued again in part, and
// a reserved one.
constexpr Request kRequests[] = {
    {"35145805000100", SerialMode::Imei, 1, 1, 1, 7, Status::Issued},
    {"35145805000300", SerialMode::Imei, -3, 2, 3, 11, Status::Issued},
    {"35145805000400", SerialMode::Imei, 5, 3, 4, 10, Status::Issued},
    {"35145805000900", SerialMode::Imei, 0, 1, 2, 5, Status::Issued},
    {"A000000000002a", SerialMode::Meid, 2, 1, 2, 6, Status::Issued},
    {"35145805000500", SerialMode::Imei, 1, 1, 1, 4, Status::Voided},
    {"35145805000502", SerialMode::Imei, 1, 2, 5, 8, Status::Issued},
    {"35145805000600", SerialMode::Imei, 1, 1, 1, 3, Status::Reserved},
};

// Where an identifier stands in a generated file: per batch, its entries'
// numbers, lines and columns, counted from 1.
struct Seen {
  std::int64_t first_entry = 0, last_entry = 0, line = 0, column = 0, last_line = 0, last_column = 0;
};

class LookupTest : public testing::TestWithParam<Dialect> {};

TEST_P(LookupTest, EveryIdentifierOfEveryOutputIsFoundWhereTheFileHasIt) {
  const std::string location = testing_ledgers::EmptyLedger(GetParam(), "lookup");
  ASSERT_FALSE(location.empty()) << "the PostgreSQL fixture's server.env is missing";
  OpenStore(location, true)->Init();
  const auto store = OpenStore(location);
  std::map<std::string, std::map<std::int64_t, Seen>> oracle;  // identifier -> batch -> place
  std::map<std::int64_t, Status> statuses;
  for (const Request& r : kRequests) {
    const GenerateBatch request{r.start, r.kind, r.step, r.copies, r.count, false, r.columns};
    RequestedBatch requested = BatchOf(request, {"line-1", "ann", "1.0.0", "out.txt"});
    ASSERT_TRUE(requested.batch) << r.start;
    requested.batch->status = r.status;
    const Outcome outcome = store->Record({&*requested.batch, 1}, true).at(0);
    ASSERT_FALSE(outcome.conflict) << r.start;
    statuses[outcome.id] = r.status;
    const std::string text = GenerateText({r.start, r.kind, r.step, r.copies, r.columns, r.count});
    std::int64_t entry = 0, line = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      const std::string row = text.substr(at, end - at);
      at = end + 2;
      ++line;
      std::int64_t column = 0;
      for (std::size_t from = 0; from < row.size();) {
        std::size_t space = row.find(' ', from);
        if (space == std::string::npos) space = row.size();
        std::string id = row.substr(from, space - from);
        from = space + 1;
        if (id.empty()) continue;
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ++entry;
        ++column;
        Seen& seen = oracle[id][outcome.id];
        if (seen.first_entry == 0) seen = {entry, entry, line, column, line, column};
        seen.last_entry = entry;
        seen.last_line = line;
        seen.last_column = column;
      }
    }
  }
  std::vector<std::string> asked;
  for (const auto& [id, places] : oracle) asked.push_back(id);
  asked.push_back("351458050009997");  // not in the ledger
  const std::string not_in_ledger = asked.back();
  asked.push_back("351458050001004");  // batch 1's first body with a wrong check character (4, not 2)
  asked.push_back("a000000000002af");  // lower case: a MEID all the same
  asked.push_back("3514580500010");    // too short
  asked.push_back("35145805000101X");  // no digit at the end
  const LookupResult result = LookUp(*store, asked);
  ASSERT_EQ(result.lookups.size(), asked.size());
  for (std::size_t i = 0; i < oracle.size(); ++i) {
    const Lookup& lookup = result.lookups[i];
    const auto& expected = oracle.at(asked[i]);
    ASSERT_EQ(lookup.holders.size(), expected.size()) << asked[i];
    bool issued = false;
    auto want = expected.begin();
    for (const Holder& holder : lookup.holders) {
      const Batch& batch = result.batches[holder.batch];
      EXPECT_EQ(batch.id, want->first) << asked[i];
      const Seen& s = want->second;
      const Place& p = holder.place;
      EXPECT_EQ((std::vector<std::int64_t>{p.first_entry, p.last_entry, p.line, p.column, p.last_line,
                                           p.last_column}),
                (std::vector<std::int64_t>{s.first_entry, s.last_entry, s.line, s.column, s.last_line,
                                           s.last_column}))
          << asked[i] << " in batch " << batch.id;
      issued = issued || statuses.at(batch.id) == Status::Issued;
      ++want;
    }
    EXPECT_EQ(VerdictName(lookup.verdict), VerdictName(issued ? Verdict::Issued : Verdict::NotIssued)) << asked[i];
  }
  const auto verdict_of = [&](std::size_t back) { return result.lookups[asked.size() - back].verdict; };
  EXPECT_EQ(verdict_of(5), Verdict::NotInLedger);
  EXPECT_EQ(verdict_of(4), Verdict::WrongCheck);
  EXPECT_EQ(result.lookups[asked.size() - 4].expected_check, '2');
  EXPECT_EQ(verdict_of(3), Verdict::Issued);
  EXPECT_EQ(result.lookups[asked.size() - 3].kind, SerialMode::Meid);
  EXPECT_EQ(verdict_of(2), Verdict::NotIdentifier);
  EXPECT_EQ(verdict_of(1), Verdict::WrongCheck);
  EXPECT_EQ(result.lookups[asked.size() - 5].identifier, not_in_ledger);
  // --meid reads decimal digits as a MEID: its check character differs.
  const std::string decimal[] = {"351458050001003"};
  EXPECT_EQ(LookUp(*store, decimal, SerialMode::Meid).lookups[0].verdict, Verdict::WrongCheck);
}

// A batch recorded before the ledger kept the columns: its place among the
// identifiers is known, its line and column not.
TEST(PlaceIn, ColumnsNotRecordedGiveTheEntryOnly) {
  Batch batch;
  batch.bodies = {SerialMode::Imei, 35145805000000, 1, 4};
  batch.copies = 2;
  const Place place = PlaceIn(batch, 3);
  EXPECT_EQ(place.first_entry, 7);
  EXPECT_EQ(place.last_entry, 8);
  EXPECT_EQ(place.line, 0);
  EXPECT_EQ(place.column, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, LookupTest, testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const testing::TestParamInfo<Dialect>& info) {
                           return info.param == Dialect::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace corvane::ledger
