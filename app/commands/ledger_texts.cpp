/*
 * Builds the ledger's request from the window's and puts the ledger's refusals into words, as
 * plain strings that the caller has to show. Every text but that of IssueFailedText says that no
 * data was written, so it is true only while the output file is still untouched; IssueFailedText
 * belongs after the file is complete.
 */
#include "ledger_texts.h"

#include "batch.h"
#include "location.h"
#include "progression.h"
#include "text_encoding.h"

namespace corvane::app {

ledger::GenerateBatch LedgerRequestOf(const GenerateRequest& request) {
  ledger::GenerateBatch batch;
  batch.start = request.start;
  batch.kind = request.mode;
  batch.step = request.step;
  batch.copies = request.copies;
  batch.count = request.quantity;
  batch.columns = request.columns;
  batch.cross_prefix = true;  // refused by CrossingWarningText, with the window's own words
  return batch;
}

std::optional<std::string> CrossingWarningText(const ledger::Progression& bodies) {
  const ledger::PrefixRange prefixes = ledger::PrefixesOf(bodies);
  // The prefixes of the batch come as a range, so equal ends mean a single prefix and no warning.
  if (prefixes.first == prefixes.last) return std::nullopt;
  std::string text = "本批号码跨越了两个以上的 TAC 或制造商代码，不能登记到账本，未写入任何数据：\n";
  text += ledger::IdentifierText(bodies.kind, bodies.first) + " 至 " +
          ledger::IdentifierText(bodies.kind, ledger::LastOf(bodies));
  text += "\n\n一批号码的前 8 位（IMEI 的 TAC，MEID 的制造商代码）须相同。";
  return text;
}

std::optional<std::string> SettingWarningText(std::string_view location) {
  // Both tests must hold: a location that is not a server gets no warning here, whatever it
  // contains.
  if (!ledger::IsServerLocation(location) || !ledger::UriHasPassword(location)) return std::nullopt;
  std::string text = "Corvane.ini 中设置的账本地址含有密码，不能使用，未写入任何数据：\n";
  text += ledger::MaskPassword(location);
  text += "\n\n请删去地址中的密码，把密码写入 %APPDATA%\\postgresql\\pgpass.conf。";
  return text;
}

std::string ConflictWarningText(const ledger::Conflict& conflict) {
  const ledger::Batch& other = conflict.other;
  const SerialMode kind = other.bodies.kind;
  std::string text = "本批号码与账本中已登记的批次重叠，未写入任何数据：\n";
  text += "批次：" + std::to_string(other.id);
  // Any status but Issued is shown as reserved (已预留), so a further status would need its own case
  // here.
  text += other.status == ledger::Status::Issued ? "（已发放）" : "（已预留）";
  text += "\n工位：" + AnsiFromUtf8(other.station);
  text += "\n操作员：" + AnsiFromUtf8(other.operator_name);
  text += "\n时间：" + other.time_utc;
  text += "\n号码：" + ledger::IdentifierText(kind, other.bodies.first) + " 至 " +
          ledger::IdentifierText(kind, ledger::LastOf(other.bodies));
  text += "\n重叠的号码：" + ledger::IdentifierText(kind, conflict.shared);
  return text;
}

std::string BatchRefusedText(std::string_view reason) {
  std::string text = "本批号码不能登记到账本，未写入任何数据：\n";
  text += reason;
  return text;
}

std::string LedgerFaultText(std::string_view reason) {
  std::string text = "无法使用账本，未写入任何数据：\n";
  text += reason;
  return text;
}

std::string IssueFailedText(std::int64_t id, std::string_view sha256, std::string_view reason) {
  std::string text = "文件已写完，但账本未能把批次 " + std::to_string(id) + " 记为已发放：\n";
  text += reason;
  // The number is repeated so that the command can be typed as shown: batch 42 gives "corvane
  // ledger confirm 42".
  text += "\n\n账本恢复后，请核对文件并运行 corvane ledger confirm " + std::to_string(id);
  text += "\nSHA-256：";
  text += sha256;
  return text;
}

}  // namespace corvane::app
