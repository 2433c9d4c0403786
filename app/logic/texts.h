// Every text that the window shows, in each language it speaks: one table
// with a column per language. The texts are bytes in the code page that
// their language's column names (the Chinese texts are GBK, exactly as the
// window has always shown them); the window turns them into UTF-16 with that
// code page named explicitly, never the system's, so that they read the same
// on every Windows. A third language is one more column and one more entry
// of kLanguages.
#pragma once

#include <string_view>

namespace corvane::app {

enum class Language { Chinese, English };
inline constexpr int kLanguageCount = 2;

struct LanguageInfo {
  Language language;
  std::string_view code;      // as `language=` names it in Corvane.ini
  unsigned code_page;         // the code page of the column's bytes
};
inline constexpr LanguageInfo kLanguages[kLanguageCount] = {
    {Language::Chinese, "zh", 936},
    {Language::English, "en", 936},  // ASCII, which GBK holds as it is
};
constexpr unsigned CodePageOf(Language language) { return kLanguages[static_cast<int>(language)].code_page; }

enum class TextId {
  // Captions of the controls.
  CompleteButton,   // TMEI按钮2
  GenerateButton,   // TMEI按钮
  ImeiOption,       // 单选框1
  MeidOption,       // 单选框2
  CheckLabel,       // 标签1
  ColumnsLabel,     // 标签6
  StartLabel,       // 标签4
  DownOption,       // 递减单选框
  UpOption,         // 递增单选框
  StepLabel,        // 标签2
  CopiesLabel,      // 标签3
  QuantityLabel,    // 标签5
  // Messages of the window.
  ImeiWarning,
  MeidWarning,
  GenerateDone,
  CompleteDone,
  NoWindow,
  // The file dialog's filter: "description|pattern".
  TextFilesFilter,
  // Headlines of the file warnings.
  OpenOutputFailed,
  WriteOutputFailed,
  WriteOutputRestored,
  ReadInputFailed,
  CompleteOutOfMemory,
  // The system's reason when it gives none: followed by the error's number.
  ErrorNumber,
  // The ledger's warnings: headlines and the words of their particulars.
  LedgerCrossing,
  LedgerRangeTo,        // between the first and the last identifier
  LedgerCrossingHint,
  LedgerPassword,
  LedgerPasswordHint,
  LedgerConflict,
  LedgerBatch,
  LedgerIssued,
  LedgerReserved,
  LedgerStation,
  LedgerOperator,
  LedgerTime,
  LedgerIdentifiers,
  LedgerShared,
  LedgerRefused,
  LedgerFault,
  LedgerIssueFailedBefore,  // "the file is complete, but batch" N
  LedgerIssueFailedAfter,   // "could not be marked issued:"
  LedgerConfirmHint,        // followed by the batch's number
  LedgerSha256,
  Count_
};

// The text `id` in `language`, as bytes in CodePageOf(language).
std::string_view TextOf(TextId id, Language language);

}  // namespace corvane::app
