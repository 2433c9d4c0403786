// The ledger's part of the window's generate command, free of Win32: the
// batch of a window's request and the warning texts, byte for byte (GBK).
#include <gtest/gtest.h>

#include "ledger_texts.h"

namespace corvane::app {
namespace {

ledger::Conflict ConflictWith(SerialMode kind, std::int64_t first, std::int64_t step, std::int64_t count,
                              ledger::Status status, std::int64_t shared) {
  ledger::Conflict conflict;
  conflict.other.id = 12;
  conflict.other.bodies = {kind, first, step, count};
  conflict.other.station = "LINE-1";
  conflict.other.operator_name = "ann";
  conflict.other.time_utc = "2026-12-17T08:02:11Z";
  conflict.other.status = status;
  conflict.shared = shared;
  return conflict;
}

TEST(LedgerTexts, ConflictNamesTheOtherBatch) {
  // First and last identifiers with their check digits (python-stdnum's luhn).
  EXPECT_EQ(ConflictWarningText(ConflictWith(SerialMode::Imei, 35145805000001, 1, 500, ledger::Status::Issued,
                                             35145805000100)),
            "本批号码与账本中已登记的批次重叠，未写入任何数据：\n"
            "批次：12（已发放）\n"
            "工位：LINE-1\n"
            "操作员：ann\n"
            "时间：2026-12-17T08:02:11Z\n"
            "号码：351458050000012 至 351458050005003\n"
            "重叠的号码：351458050001002");
}

TEST(LedgerTexts, ConflictOfEitherStatusAndKindCountsDownAndInHexadecimal) {
  struct Case {
    ledger::Conflict conflict;
    const char* status;
    const char* range;
    const char* shared;
  };
  const Case cases[] = {
      {ConflictWith(SerialMode::Imei, 35145805000100, -3, 4, ledger::Status::Reserved, 35145805000097),
       "（已预留）", "351458050001002 至 351458050000913", "351458050000970"},
      {ConflictWith(SerialMode::Meid, 0xA0000000002329, 1, 3, ledger::Status::Issued, 0xA000000000232A),
       "（已发放）", "A00000000023299 至 A000000000232B5", "A000000000232A7"},
  };
  for (const Case& c : cases) {
    const std::string text = ConflictWarningText(c.conflict);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(std::string("批次：12") + c.status + "\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("\n号码：") + c.range + "\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(std::string("\n重叠的号码：") + c.shared));
  }
}

// The ledger holds UTF-8; the window shows the ANSI code page (GBK under
// Wine's code page 936). Elsewhere the bytes stay as they are.
TEST(LedgerTexts, AStationAndOperatorOfAnotherProgramAreShownInTheWindowsCodePage) {
  ledger::Conflict conflict = ConflictWith(SerialMode::Imei, 35145805000001, 1, 1, ledger::Status::Issued,
                                           35145805000001);
  conflict.other.station = "\xE5\xB7\xA5\xE4\xBD\x8D\xE4\xBA\x8C";  // 工位二 in UTF-8
  conflict.other.operator_name = "\xE5\xBC\xA0\xE4\xB8\x89";          // 张三 in UTF-8
  const std::string text = ConflictWarningText(conflict);
#ifdef _WIN32
  EXPECT_NE(text.find("\n工位：工位二\n操作员：张三\n"), std::string::npos) << text;
#else
  EXPECT_NE(text.find("\n工位：" + conflict.other.station + "\n操作员：" + conflict.other.operator_name + "\n"),
            std::string::npos);
#endif
}

TEST(LedgerTexts, APasswordInTheSettingIsRefusedAndNeverShown) {
  struct Case {
    const char* location;
    const char* shown;  // nullptr: the setting is usable
  };
  const Case cases[] = {
      {"postgresql://station:s3cret@db.factory.lan/corvane", "postgresql://station:***@db.factory.lan/corvane"},
      {"postgres://db/corvane?password=s3cret&sslmode=disable", "postgres://db/corvane?password=***&sslmode=disable"},
      {"postgresql://station@db.factory.lan:5433/corvane", nullptr},
      {"D:\\账本\\ledger.sqlite", nullptr},
      {"C:\\a:b@c\\ledger.db", nullptr},  // a file path with ':' and '@' is no URI
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    const std::optional<std::string> text = SettingWarningText(c.location);
    ASSERT_EQ(text.has_value(), c.shown != nullptr);
    if (!text) continue;
    EXPECT_EQ(*text, std::string("Corvane.ini 中设置的账本地址含有密码，不能使用，未写入任何数据：\n") + c.shown +
                         "\n\n请删去地址中的密码，把密码写入 %APPDATA%\\postgresql\\pgpass.conf。");
    EXPECT_EQ(text->find("s3cret"), std::string::npos);
  }
}

TEST(LedgerTexts, FaultsAndRefusalsGiveTheLedgersReason) {
  EXPECT_EQ(LedgerFaultText("the ledger Z:\\no\\ledger.db cannot be opened: unable to open database file"),
            "无法使用账本，未写入任何数据：\n"
            "the ledger Z:\\no\\ledger.db cannot be opened: unable to open database file");
  EXPECT_EQ(BatchRefusedText("3514580500000 is not a 14-digit IMEI body"),
            "本批号码不能登记到账本，未写入任何数据：\n3514580500000 is not a 14-digit IMEI body");
  EXPECT_EQ(IssueFailedText(7, "ab12", "batch 7 is no longer reserved"),
            "文件已写完，但账本未能把批次 7 记为已发放：\n"
            "batch 7 is no longer reserved\n\n"
            "账本恢复后，请核对文件并运行 corvane ledger confirm 7\n"
            "SHA-256：ab12");
}

// The same warnings in English: the frame from the window's table, the
// ledger's reason as the ledger gives it.
TEST(LedgerTexts, EnglishFramesAroundTheLedgersReason) {
  EXPECT_EQ(LedgerFaultText("no ledger at Z:\\a.db", Language::English),
            "The ledger cannot be used; nothing was written:\nno ledger at Z:\\a.db");
  EXPECT_EQ(IssueFailedText(7, "ab12", "lost", Language::English),
            "The file is complete, but the ledger could not mark batch 7 as issued:\nlost\n\n"
            "Once the ledger is back, check the file and run corvane ledger confirm 7\nSHA-256: ab12");
  const std::optional<std::string> password =
      SettingWarningText("postgresql://a:secret@db/x", Language::English);
  ASSERT_TRUE(password);
  EXPECT_EQ(password->find("secret"), std::string::npos);
  EXPECT_EQ(password->rfind("The ledger address set in Corvane.ini holds a password", 0), 0u);
}

// The window's request as the ledger takes it: the signed step as it is,
// the quantity as the count of identifiers, copies included.
TEST(LedgerRequest, IsTheBatchTheWindowWrites) {
  struct Case {
    GenerateRequest request;
    bool batch;
    bool refused;
    ledger::Progression bodies;
  };
  const Case cases[] = {
      {{"35145805000001", SerialMode::Imei, 1, 1, 1, 1}, true, false, {SerialMode::Imei, 35145805000001, 0, 1}},
      {{"35145805000100", SerialMode::Imei, -5, 2, 3, 5}, true, false, {SerialMode::Imei, 35145805000100, -5, 3}},
      {{"A0000000002329", SerialMode::Meid, 1, 1, 2, 3}, true, false, {SerialMode::Meid, 0xA0000000002329, 1, 3}},
      {{"35145805000001", SerialMode::Imei, 1, 1, 1, 0}, false, false, {}},
      // Into the next TAC: CrossingWarningText refuses it.
      {{"35145805999999", SerialMode::Imei, 1, 1, 1, 2}, true, false, {SerialMode::Imei, 35145805999999, 1, 2}},
      {{"3514580500000", SerialMode::Imei, 1, 1, 1, 1}, false, true, {}},
      {{"A0000000002329", SerialMode::Imei, 1, 1, 1, 1}, false, true, {}},
      {{"35145805000001", SerialMode::Imei, -2, 1, 1, 2}, true, false, {SerialMode::Imei, 35145805000001, -2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.start + " quantity " + std::to_string(c.request.quantity));
    const ledger::BatchBodies bodies = ledger::BodiesOf(LedgerRequestOf(c.request));
    EXPECT_EQ(bodies.bodies.has_value(), c.batch);
    EXPECT_EQ(!bodies.refusal.empty(), c.refused) << bodies.refusal;
    if (!bodies.bodies) continue;
    EXPECT_EQ(bodies.bodies->kind, c.bodies.kind);
    EXPECT_EQ(bodies.bodies->first, c.bodies.first);
    EXPECT_EQ(bodies.bodies->step, c.bodies.step);
    EXPECT_EQ(bodies.bodies->count, c.bodies.count);
  }
}

// A batch that runs into the next prefix, or the one before, either kind.
TEST(LedgerRequest, ACrossingOfPrefixesIsTheWindowsOwnRefusal) {
  struct Case {
    ledger::Progression bodies;
    const char* range;  // nullptr: under one prefix
  };
  const Case cases[] = {
      {{SerialMode::Imei, 35145805999999, 1, 2}, "351458059999990 至 351458060000002"},
      {{SerialMode::Imei, 35145805000001, -2, 2}, "351458050000012 至 351458049999993"},
      {{SerialMode::Meid, 0xA0000000FFFFFF, 1, 2}, "A0000000FFFFFFC 至 A00000010000004"},
      {{SerialMode::Imei, 35145805000000, 1, 1000000}, nullptr},
      {{SerialMode::Imei, 35145805999999, -1, 1000000}, nullptr},
      {{SerialMode::Meid, 0xA0000000FFFFFF, 0, 1}, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = CrossingWarningText(c.bodies);
    ASSERT_EQ(text.has_value(), c.range != nullptr);
    if (!text) continue;
    EXPECT_EQ(*text, std::string("本批号码跨越了两个以上的 TAC 或制造商代码，不能登记到账本，未写入任何数据：\n") + c.range +
                         "\n\n一批号码的前 8 位（IMEI 的 TAC，MEID 的制造商代码）须相同。");
  }
}

}  // namespace
}  // namespace corvane::app
