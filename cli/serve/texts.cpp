/*
 * Holds the web view's wording as a compile-time table of English and Chinese pairs and looks up
 * one side of a pair by enum value. The position in the table is the only link between a Text
 * value and its words, so the enum in the header and the table must keep the same order. Say turns
 * the value into an index and picks the side by language.
 */
#include "texts.h"

#include <array>
#include <utility>

namespace corvane::cli::serve {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;  // English, Chinese

// A new text goes at the same place here as in Text, before kCount, which sets the array's size.
// The compiler rejects a surplus pair, but two swapped pairs still compile and show the wrong
// words. "Show" stands here twice, once for Filter and once for Show, so each can be reworded
// alone.
constexpr std::array<Pair, static_cast<std::size_t>(Text::kCount)> kTexts = {{
    {"Corvane ledger", "Corvane 号段台账"},
    {"Overview", "概览"},
    {"Batches", "批次"},
    {"Batch", "批次"},
    {"Find", "查找"},
    {"Activity", "活动"},
    {"Downloads", "下载"},
    {"Kind", "类型"},
    {"Prefix", "前缀"},
    {"Issued", "已发放"},
    {"Reserved", "已预留"},
    {"Voided", "已作废"},
    {"Free", "空闲"},
    {"Largest free run", "最大连续空闲"},
    {"Next free start", "下一个空闲起点"},
    {"Used", "已用"},
    {"90 % or more used", "已用 90 % 或以上"},
    {"full", "已满"},
    {"The ledger holds no batch yet.", "台账中还没有批次。"},
    {"Station", "工位"},
    {"Status", "状态"},
    {"From", "从"},
    {"To", "到"},
    {"Order", "排序"},
    {"Newest first", "最新在前"},
    {"Show", "显示"},
    {"any", "全部"},
    {"Previous", "上一页"},
    {"Next", "下一页"},
    {"Page", "页"},
    {"matching batches", "个符合条件的批次"},
    {"Number", "编号"},
    {"First", "首个"},
    {"Last", "末个"},
    {"Bodies", "主体数"},
    {"Step", "步长"},
    {"Copies", "份数"},
    {"Operator", "操作员"},
    {"Time (UTC)", "时间 (UTC)"},
    {"Version", "版本"},
    {"Output", "输出文件"},
    {"SHA-256", "SHA-256"},
    {"Reason", "原因"},
    {"Start", "起始"},
    {"test TAC", "测试 TAC"},
    {"History", "历史"},
    {"Event", "事件"},
    {"Identifiers", "标识"},
    {"Identifier", "标识"},
    {"not in the ledger", "不在台账中"},
    {"not an identifier", "不是标识"},
    {"not issued: only reserved or voided", "未发放：仅预留或已作废"},
    {"wrong check character", "校验位错误"},
    {"Result", "结果"},
    {"Line", "行"},
    {"Column", "列"},
    {"Paste identifiers, one a line or separated by spaces or commas.", "粘贴标识，每行一个，或以空格、逗号分隔。"},
    {"Process", "进程"},
    {"Identifiers issued per day", "每日发放的标识数"},
    {"Total", "合计"},
    {"Show", "显示"},
    {"Day", "日期"},
    {"Exports", "导出"},
    {"Issued identifiers (CSV)", "已发放的标识 (CSV)"},
    {"Issued identifiers (JSON)", "已发放的标识 (JSON)"},
    {"Batches (CSV)", "批次 (CSV)"},
    {"Batches (JSON)", "批次 (JSON)"},
    {"Registration list (DIRBS CSV, IMEIs only)", "注册清单 (DIRBS CSV，仅 IMEI)"},
    {"Devices for upload (TSV, IMEIs only)", "设备上传文件 (TSV，仅 IMEI)"},
    {"Data (JSON)", "数据 (JSON)"},
    {"No such page.", "没有这个页面。"},
    {"The request cannot be read.", "无法读取该请求。"},
    {"No such batch in the ledger.", "台账中没有这个批次。"},
    {"The ledger cannot be read.", "无法读取台账。"},
}};
// Every text has its pair: a missing one would leave the last empty.
static_assert(!kTexts.back().first.empty() && !kTexts.back().second.empty());

}  // namespace

// The index is not checked, so kCount must not be passed. Any language other than Chinese gets
// English. The view points into string literals and stays valid for the whole run.
std::string_view Say(Text text, Language language) {
  const Pair& pair = kTexts[static_cast<std::size_t>(text)];
  return language == Language::Chinese ? pair.second : pair.first;
}

}  // namespace corvane::cli::serve
