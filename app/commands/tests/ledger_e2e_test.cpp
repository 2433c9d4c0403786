// End-to-end tests of the generate command with a ledger: the real
// Corvane.exe under Wine, copied into a scratch folder with a Corvane.ini
// beside it, driven through its window as a user drives it. The ledger's
// rows are read back with SQLite's own C interface and plain SQL, not with
// the program's store; the SHA-256 of the file is a fixture from Python's
// hashlib.
#include <gtest/gtest.h>
#include <lmcons.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control_ids.h"
#include "field_input.h"
#include "file_dialog_input.h"
#include "store.h"
#include "test_driver.h"
#include "test_files.h"

namespace corvane::testing {
namespace {

using app::Control;
using namespace std::string_literals;

constexpr std::string_view kDone = "数据生成完毕！";
constexpr std::string_view kConflict = "本批号码与账本中已登记的批次重叠，未写入任何数据：\n";
constexpr std::string_view kFault = "无法使用账本，未写入任何数据：\n";
constexpr std::string_view kRefused = "本批号码不能登记到账本，未写入任何数据：\n";
constexpr std::string_view kCannotOpenOutput = "无法创建或打开输出文件，未写入任何数据：";

// Five identifiers from 35145805000001, two of each, three to a line.
constexpr std::string_view kExample =
    "351458050000012 351458050000012 351458050000020\r\n"
    "351458050000020 351458050000038 \r\n";
constexpr std::string_view kExampleSha256 = "b1d10e806f5193705b582a36a536108462bc21b9ce96769e37632d54007d657f";

std::string Utf8(const std::string& ansi) {
  const int wide_size = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), wide_size);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size - 1));
  return utf8;
}

std::wstring Wide(const std::string& ansi) {
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

// An ANSI text as Notepad saves it in Unicode: UTF-16 little-endian with
// its byte-order mark.
std::string Utf16WithMark(const std::string& ansi) {
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : Wide(ansi)) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

using Row = std::map<std::string, std::string>;

// The rows of the ledger's batches table, by number, as SQLite reads them.
std::vector<Row> Batches(const std::string& ledger) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Utf8(ledger).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << ledger;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT id, kind, start_body, first_body, step, body_count, copies, station, operator, "
                         "recorded_utc, output, sha256, status FROM batches ORDER BY id",
                         -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
  }
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    Row row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const unsigned char* text = sqlite3_column_text(statement, i);
      row[sqlite3_column_name(statement, i)] = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// Makes a new ledger, as `corvane ledger init` does: the window never
// creates one.
void InitLedger(const std::string& ansi_path) { ledger::OpenStore(Utf8(ansi_path), true)->Init(); }

std::string ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "";
}

std::string UserName() {
  char name[UNLEN + 1] = {};
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? name : "";
}

// Corvane.exe copied into a folder of its own, so that a Corvane.ini can
// stand beside it; %APPDATA% points into the scratch folder, so that only
// the test's own user file is read.
class Ledger : public ::testing::Test {
 protected:
  Ledger() {
    const std::string exe = folder.Path("Corvane.exe");
    EXPECT_TRUE(CopyFileA(CorvaneExePath().c_str(), exe.c_str(), FALSE)) << CorvaneExePath();
    appdata_ = folder.MakeFolder("appdata");
    CreateDirectoryA((appdata_ + "\\Corvane").c_str(), nullptr);
    SetEnvironmentVariableA("APPDATA", appdata_.c_str());
    app_ = std::make_unique<App>(exe);
  }
  ~Ledger() override { SetEnvironmentVariableA("APPDATA", nullptr); }

  App& app() { return *app_; }

  void SetMachineIni(std::string_view text) { WriteBytes(folder.Path("Corvane.ini"), text); }
  void SetUserIni(std::string_view text) { WriteBytes(appdata_ + "\\Corvane\\Corvane.ini", text); }

  void SetField(Control c, std::string_view text) {
    ASSERT_TRUE(ReplaceText(app().Control(c), text)) << "field holds " << Text(app().Control(c));
  }

  void SetExample() {
    SetField(Control::起始数据编辑框, "35145805000001");
    SetField(Control::数量编辑框, "5");
    SetField(Control::单条复制编辑框, "2");
    SetField(Control::分成几列编辑框, "3");
  }

  // The next message box of the program, once it shows its text: a file
  // dialog that is closing can pass for a box without text for a moment.
  std::optional<MessageBoxInfo> NextMessageBox() {
    std::optional<MessageBoxInfo> box;
    WaitUntil([&] {
      box = WaitForMessageBox(app().pid(), 1000);
      return box && !box->text.empty();
    });
    return box && !box->text.empty() ? box : std::nullopt;
  }

  // Clicks 生成输出TXT文件 and confirms `path` (answering Yes when it exists).
  void StartGenerate(const std::string& path) {
    const bool exists = FileExists(path);
    HWND dialog = ClickForFileDialog(app().pid(), app().Control(Control::TMEI按钮));
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    ASSERT_TRUE(EnterFileName(dialog, path));
    if (exists) {
      auto ask = NextMessageBox();
      ASSERT_TRUE(ask);
      ASSERT_NE(GetDlgItem(ask->window, IDYES), nullptr) << "not the overwrite question: " << ask->text;
      ASSERT_TRUE(AnswerMessageBox(ask->window, IDYES));
    }
  }

  // The one message box that ends the command: its text; after it, no dialog.
  std::string EndingMessage(Icon icon) {
    auto box = NextMessageBox();
    if (!box) {
      ADD_FAILURE() << "no message box";
      return {};
    }
    EXPECT_EQ(box->caption, "Tessaly");
    EXPECT_EQ(box->icon, icon);
    EXPECT_TRUE(PressOk(box->window));
    Sync(app().window());
    EXPECT_TRUE(NoDialog(app().pid()));
    return box->text;
  }

  void Generate(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(StartGenerate(path));
    EXPECT_EQ(EndingMessage(Icon::Information), kDone);
  }

  // A warning that starts with `headline`; its text.
  std::string ExpectWarning(const std::string& path, std::string_view headline) {
    StartGenerate(path);
    const std::string text = EndingMessage(Icon::Warning);
    EXPECT_EQ(text.substr(0, headline.size()), headline) << text;
    return text;
  }

  TestFolder folder;
  std::string appdata_;
  std::unique_ptr<App> app_;
};

TEST_F(Ledger, GeneratingRecordsTheBatchIssuedWithItsDigest) {
  // The user's file overrides the machine's, whose ledger cannot be opened;
  // the ledger lies in a folder with a GBK name.
  const std::string ledger = folder.MakeFolder("账本") + "\\工位账本.db";
  SetMachineIni("[Corvane]\r\nledger=" + folder.Path("missing\\ledger.db") + "\r\n");
  InitLedger(ledger);
  SetUserIni("; the ledger of this user\r\n[Corvane]\r\nLedger = \"" + ledger + "\"\r\n");
  SetExample();
  const std::string out = folder.Path("账本") + "\\第一批.txt";
  Generate(out);
  EXPECT_EQ(ReadBytes(out), kExample);

  const std::vector<Row> rows = Batches(ledger);
  ASSERT_EQ(rows.size(), 1u);
  const Row& batch = rows[0];
  EXPECT_EQ(batch.at("kind"), "IMEI");
  EXPECT_EQ(batch.at("start_body"), "35145805000001");
  EXPECT_EQ(batch.at("first_body"), "35145805000001");
  EXPECT_EQ(batch.at("step"), "1");
  EXPECT_EQ(batch.at("body_count"), "3");
  EXPECT_EQ(batch.at("copies"), "2");
  // The ledger's texts are UTF-8.
  EXPECT_EQ(batch.at("station"), Utf8(ComputerName()));
  EXPECT_EQ(batch.at("operator"), Utf8(UserName()));
  EXPECT_EQ(batch.at("output"), Utf8(out));
  EXPECT_EQ(batch.at("sha256"), kExampleSha256);
  EXPECT_EQ(batch.at("status"), "issued");
  EXPECT_EQ(batch.at("recorded_utc").size(), 20u) << batch.at("recorded_utc");
  EXPECT_FALSE(FileExists(folder.Path("missing")));

  // A user's file saved by Notepad as UTF-8 or as Unicode names its GBK
  // path just as well.
  struct Case {
    const char* start;
    bool utf16;
    const char* name;
  };
  const Case cases[] = {{"35145805000100", false, "\\甲.db"}, {"35145805000200", true, "\\乙.db"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string other = folder.Path("账本") + c.name;
    InitLedger(other);
    const std::string ini = "ledger=" + other + "\r\n";
    SetUserIni(c.utf16 ? Utf16WithMark(ini) : "\xEF\xBB\xBF" + Utf8(ini));
    SetField(Control::起始数据编辑框, c.start);
    Generate(folder.Path("next.txt"));
    const std::vector<Row> recorded = Batches(other);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].at("start_body"), c.start);
  }
  EXPECT_EQ(Batches(ledger).size(), 1u);
}

TEST_F(Ledger, AnOverlappingBatchIsRefusedAndCreatesNoFile) {
  const std::string ledger = folder.Path("ledger.db");
  InitLedger(ledger);
  SetMachineIni("ledger=" + ledger + "\r\n");
  SetExample();
  Generate(folder.Path("first.txt"));
  const std::vector<Row> first = Batches(ledger);
  ASSERT_EQ(first.size(), 1u);

  // Counting down from 35145805000010 by 2 reaches 35145805000002, which
  // the first batch holds; a new file is not created, an existing one
  // keeps its bytes.
  SetField(Control::起始数据编辑框, "35145805000010");
  SetField(Control::递增数量编辑框, "-2");
  SetField(Control::单条复制编辑框, "1");
  const std::string text =
      "本批号码与账本中已登记的批次重叠，未写入任何数据：\n"
      "批次：1（已发放）\n"
      "工位：" + ComputerName() + "\n"
      "操作员：" + UserName() + "\n"
      "时间：" + first[0].at("recorded_utc") + "\n"
      "号码：351458050000012 至 351458050000038\n"
      "重叠的号码：351458050000020";
  const std::string fresh = folder.Path("second.txt");
  EXPECT_EQ(ExpectWarning(fresh, kConflict), text);
  EXPECT_FALSE(FileExists(fresh));
  const std::string existing = folder.Path("kept.txt");
  WriteBytes(existing, "precious\r\n");
  EXPECT_EQ(ExpectWarning(existing, kConflict), text);
  EXPECT_EQ(ReadBytes(existing), "precious\r\n");
  EXPECT_EQ(Batches(ledger).size(), 1u);

  // Beside the first batch's bodies, the same window goes on.
  SetField(Control::起始数据编辑框, "35145805000020");
  Generate(fresh);
  EXPECT_EQ(ReadBytes(fresh), "351458050000202 351458050000186 351458050000160\r\n"
                              "351458050000145 351458050000129 \r\n");
  EXPECT_EQ(Batches(ledger).size(), 2u);
}

// The window says why and writes nothing; the next command reads the
// setting again.
TEST_F(Ledger, ALedgerThatCannotBeUsedIsReportedAndNothingIsWritten) {
  struct Case {
    std::string ledger;
    std::string_view headline;
  };
  const Case cases[] = {
      {folder.Path("missing\\ledger.db"), kFault},
      {folder.Path("a-folder"), kFault},
      {"postgresql://corvane@127.0.0.1:1/corvane", kFault},  // a closed port
      {"postgresql://corvane:s3cret@127.0.0.1:1/corvane",
       "Corvane.ini 中设置的账本地址含有密码，不能使用，未写入任何数据：\n"
       "postgresql://corvane:***@127.0.0.1:1/corvane\n"},
  };
  CreateDirectoryA(folder.Path("a-folder").c_str(), nullptr);
  SetExample();
  const std::string out = folder.Path("out.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ledger);
    SetMachineIni("ledger=" + c.ledger + "\r\n");
    const std::string text = ExpectWarning(out, c.headline);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_FALSE(FileExists(out));
  }
  EXPECT_FALSE(FileExists(folder.Path("missing")));

  // A body that is not a 14-digit IMEI body cannot be recorded.
  SetMachineIni("ledger=" + folder.Path("ledger.db") + "\r\n");
  SetField(Control::起始数据编辑框, "3514580500000");
  ExpectWarning(out, kRefused);
  EXPECT_FALSE(FileExists(out));
}

// An output that cannot be opened frees the batch again: it is voided.
TEST_F(Ledger, AFailedWriteVoidsTheBatch) {
  const std::string ledger = folder.Path("ledger.db");
  InitLedger(ledger);
  SetMachineIni("ledger=" + ledger + "\r\n");
  SetExample();
  const std::string out = folder.Path("read-only.txt");
  WriteBytes(out, "precious\r\n");
  ASSERT_TRUE(SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_READONLY));
  ExpectWarning(out, kCannotOpenOutput);
  SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(out), "precious\r\n");
  std::vector<Row> rows = Batches(ledger);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("status"), "voided");
  EXPECT_EQ(rows[0].at("sha256"), "");

  // Its bodies are free for the next batch.
  Generate(out);
  EXPECT_EQ(ReadBytes(out), kExample);
  rows = Batches(ledger);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("status"), "issued");
}

// Without a ledger the window is what it always was: the same file, byte
// for byte, and only the completion message.
TEST_F(Ledger, WithoutALedgerNothingChanges) {
  const std::string never = folder.Path("never.db");
  const std::string inis[] = {
      "",
      "[Corvane]\r\n; ledger=" + never + "\r\n",
      "[Corvane]\r\nledger=\r\n",
  };
  SetExample();
  const std::string out = folder.Path("plain.txt");
  for (const std::string& ini : inis) {
    SCOPED_TRACE(ini);
    SetMachineIni(ini);
    Generate(out);
    EXPECT_EQ(ReadBytes(out), kExample);
  }
  EXPECT_FALSE(FileExists(never));
}

}  // namespace
}  // namespace corvane::testing
