// The window's texts; see texts.h. This file is compiled to GBK: the
// Chinese column holds the window's texts byte for byte as they always were.
#include "texts.h"

namespace corvane::app {
namespace {

// One text in all its languages. The views point at string literals, which live as long as the
// program, so nothing here is copied or freed.
struct Row {
  TextId id;
  // The columns stand in the order of the Language enumeration, because TextOf uses the
  // enumerator's value as the index. A new language needs its text added to each row: a column
  // left out would become an empty view and still compile, since InOrder looks at the ids and the
  // number of rows alone.
  std::string_view text[kLanguageCount];  // Chinese, English
};

using enum TextId;

// clang-format off
constexpr Row kTexts[] = {
  {CompleteButton, {"TXT文件批量校验码计算", "Add check digits to a TXT file"}},
  {GenerateButton, {"生成输出TXT文件", "Write TXT file"}},
  {ImeiOption, {"IMEI", "IMEI"}},
  {MeidOption, {"MEID", "MEID"}},
  {CheckLabel, {"(校验码)", "(check)"}},
  {ColumnsLabel, {"分成几列：", "Columns:"}},
  {StartLabel, {"流水起始数据(14位)：", "Start (14 digits):"}},
  {DownOption, {"递减", "Down"}},
  {UpOption, {"递增", "Up"}},
  {StepLabel, {"增减数量：", "Step:"}},
  {CopiesLabel, {"单条复制：", "Copies:"}},
  {QuantityLabel, {"生成数量：", "Quantity:"}},

  {ImeiWarning, {"请输入0123456789之内的数！", "Please enter only the digits 0123456789!"}},
  {MeidWarning, {"请输入0123456789ABCDEF之内的字符！", "Please enter only the characters 0123456789ABCDEF!"}},
  {GenerateDone, {"数据生成完毕！", "The file has been written!"}},
  {CompleteDone, {"处理完毕！", "Done!"}},
  {NoWindow, {"无法创建主窗口，程序将退出。", "The main window cannot be created; the program will end."}},

  {TextFilesFilter, {"文本文件(*.txt)|*.txt", "Text files (*.txt)|*.txt"}},

  {OpenOutputFailed, {"无法创建或打开输出文件，未写入任何数据：",
                      "The output file cannot be created or opened; nothing was written:"}},
  {WriteOutputFailed, {"写入输出文件时出错，文件内容不完整：",
                       "Writing the output file failed; the file is incomplete:"}},
  {WriteOutputRestored, {"写入输出文件时出错，已恢复文件原来的内容：",
                         "Writing the output file failed; the file has its old content again:"}},
  {ReadInputFailed, {"无法读取输入文件，未写入任何数据：", "The input file cannot be read; nothing was written:"}},
  {CompleteOutOfMemory, {"内存不足，无法为输入文件计算校验码，未写入任何数据：",
                         "Not enough memory to add the check digits to the input file; nothing was written:"}},
  {ErrorNumber, {"错误 ", "Error "}},

  {LedgerCrossing, {"本批号码跨越了两个以上的 TAC 或制造商代码，不能登记到账本，未写入任何数据：",
                    "The batch runs across more than one TAC or manufacturer code and cannot be recorded in "
                    "the ledger; nothing was written:"}},
  {LedgerRangeTo, {" 至 ", " to "}},
  {LedgerCrossingHint, {"一批号码的前 8 位（IMEI 的 TAC，MEID 的制造商代码）须相同。",
                        "The first 8 characters (the TAC of an IMEI, the manufacturer code of a MEID) must be "
                        "the same throughout a batch."}},
  {LedgerPassword, {"Corvane.ini 中设置的账本地址含有密码，不能使用，未写入任何数据：",
                    "The ledger address set in Corvane.ini holds a password and cannot be used; nothing was "
                    "written:"}},
  {LedgerPasswordHint, {"请删去地址中的密码，把密码写入 %APPDATA%\\postgresql\\pgpass.conf。",
                        "Remove the password from the address and put it into "
                        "%APPDATA%\\postgresql\\pgpass.conf."}},
  {LedgerConflict, {"本批号码与账本中已登记的批次重叠，未写入任何数据：",
                    "The batch overlaps a batch already recorded in the ledger; nothing was written:"}},
  {LedgerBatch, {"批次：", "Batch: "}},
  {LedgerIssued, {"（已发放）", " (issued)"}},
  {LedgerReserved, {"（已预留）", " (reserved)"}},
  {LedgerStation, {"工位：", "Station: "}},
  {LedgerOperator, {"操作员：", "Operator: "}},
  {LedgerTime, {"时间：", "Time: "}},
  {LedgerIdentifiers, {"号码：", "Identifiers: "}},
  {LedgerShared, {"重叠的号码：", "Identifier in both: "}},
  {LedgerRefused, {"本批号码不能登记到账本，未写入任何数据：",
                   "The batch cannot be recorded in the ledger; nothing was written:"}},
  {LedgerFault, {"无法使用账本，未写入任何数据：", "The ledger cannot be used; nothing was written:"}},
  {LedgerIssueFailedBefore, {"文件已写完，但账本未能把批次 ", "The file is complete, but the ledger could not mark batch "}},
  {LedgerIssueFailedAfter, {" 记为已发放：", " as issued:"}},
  {LedgerConfirmHint, {"账本恢复后，请核对文件并运行 corvane ledger confirm ",
                       "Once the ledger is back, check the file and run corvane ledger confirm "}},
  {LedgerSha256, {"SHA-256：", "SHA-256: "}},
};
// clang-format on

constexpr bool InOrder() {
  // Runs at compile time, through the static_assert below. The size is cast to int to match the
  // type of the counter.
  for (int i = 0; i < static_cast<int>(std::size(kTexts)); ++i) {
    // Each row's id must equal its position. If the rows of DownOption (7) and UpOption (8)
    // changed places, row 7 would hold id 8 and the result would be false. A row entered twice
    // fails in the same way at its second place.
    if (kTexts[i].id != static_cast<TextId>(i)) return false;
  }
  // The loop alone would accept a table whose last rows are missing, since the rows that are there
  // still match their positions. Comparing the size with Count_ catches that, which is why Count_
  // must stay the last enumerator and have no row of its own.
  return std::size(kTexts) == static_cast<std::size_t>(Count_);
}
// Stops the build when the enumeration and the table part ways, so a new TextId and its row have
// to be added together and at the same place.
static_assert(InOrder(), "one row per TextId, in the order of the enumeration");

}  // namespace

// The view stays valid for the whole run. Its bytes are still in the code page of the column, so
// the caller has to convert them with CodePageOf for the same language.
std::string_view TextOf(TextId id, Language language) {
  // Plain indexing without a search, which relies on InOrder: StepLabel is 9 and English is 1, so
  // the result is row 9, column 1, "Step:". Neither index is checked here; id must come before
  // Count_.
  return kTexts[static_cast<int>(id)].text[static_cast<int>(language)];
}

}  // namespace corvane::app
