/*
 * Builds pages as plain strings: Page joins the head, the inlined style sheet, the links of kNav
 * and the caller's body into one document that needs no second request for its styles. Escape
 * guards the text that Page puts between tags, and UrlEncode does the same job for values inside a
 * link's query. Neither keeps any state.
 */
#include "html.h"

#include <array>

namespace corvane::cli::serve {
namespace {

// The one style sheet, built into the program. Tables scroll sideways
// inside their box on a narrow screen; everything else wraps.
constexpr std::string_view kStyle = R"(
*{box-sizing:border-box}
body{margin:0;font:15px/1.45 system-ui,-apple-system,"Segoe UI","Noto Sans CJK SC","Microsoft YaHei",sans-serif;color:#1d2330;background:#f5f6f8}
header{background:#1f3a5f;color:#fff;padding:.5rem 1rem;display:flex;flex-wrap:wrap;gap:.25rem 1rem;align-items:baseline}
header strong{font-size:1.05rem;margin-right:1rem}
nav{display:flex;flex-wrap:wrap;gap:.25rem .9rem}
nav a{color:#dce6f5;text-decoration:none;padding:.15rem 0}
nav a[aria-current]{color:#fff;border-bottom:2px solid #ffc53d}
main{padding:1rem;max-width:78rem;margin:0 auto}
h1{font-size:1.35rem;margin:.2rem 0 1rem}
h2{font-size:1.1rem;margin:1.4rem 0 .6rem}
.scroll{overflow-x:auto;background:#fff;border:1px solid #d9dde5;border-radius:6px}
table{border-collapse:collapse;width:100%}
th,td{padding:.4rem .6rem;text-align:left;border-bottom:1px solid #eceef2;white-space:nowrap;vertical-align:top}
th{background:#eef1f6;font-weight:600}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
.id{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace}
.bar{width:10rem;min-width:6rem}
.bar svg{display:block;width:100%;height:.9rem}
@media (max-width:600px){.bar{width:4.5rem;min-width:3rem}th,td{padding:.35rem .4rem}main{padding:.6rem}}
.warn{color:#a4000f;font-weight:600}
.muted{color:#5b6475}
.status-issued{color:#185c2a}.status-reserved{color:#8a5a00}.status-voided{color:#7a1f1f}
form{display:flex;flex-wrap:wrap;gap:.5rem 1rem;align-items:end;margin:0 0 1rem}
label{display:flex;flex-direction:column;font-size:.85rem;color:#5b6475}
input,select,textarea,button{font:inherit;padding:.3rem .4rem}
textarea{width:100%;min-height:8rem}
button{background:#1f3a5f;color:#fff;border:0;border-radius:4px;padding:.4rem 1rem}
.pager{display:flex;gap:1rem;margin:.8rem 0}
dl{display:grid;grid-template-columns:max-content 1fr;gap:.3rem 1rem;background:#fff;border:1px solid #d9dde5;border-radius:6px;padding:.8rem}
dt{color:#5b6475}dd{margin:0;overflow-wrap:anywhere}
.chart svg{width:100%;height:auto;background:#fff;border:1px solid #d9dde5;border-radius:6px}
.legend{display:flex;flex-wrap:wrap;gap:.3rem 1rem;margin:.5rem 0;padding:0;list-style:none}
.swatch{display:inline-block;width:.8rem;height:.8rem;margin-right:.3rem;vertical-align:middle}
ul.files li{margin:.35rem 0}
footer{padding:1rem;color:#5b6475;font-size:.85rem;text-align:center;overflow-wrap:anywhere}
)";

// One link of the navigation. `text` serves twice: Say turns it into the label, and Page compares
// it with `current` to find the link to mark.
struct NavItem {
  Text text;
  std::string_view href;
};
// The links appear in this order. The count has to follow the entries: with a larger one the spare
// items would be filled with zeros and give links with an empty href.
constexpr std::array<NavItem, 6> kNav = {{{Text::Overview, "/"},
                                          {Text::Batches, "/batches"},
                                          {Text::Find, "/find"},
                                          {Text::Activity, "/activity"},
                                          {Text::Downloads, "/downloads"},
                                          {Text::Data, "/api"}}};

}  // namespace

// Goes through the text once, byte by byte, so the & of a reference just written is not escaped
// again. Escaping a text twice does change it, so it must be done just once, where the text enters
// the HTML. UTF-8 passes through, as its multi-byte sequences hold none of the five characters.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Works on bytes, so a character of several UTF-8 bytes gives several groups, and a space gives
// %20, not a plus sign.
std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and its shifted value would
    // index before kHex; as unsigned it gives 14 and 9, that is %E9.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// `title` and `where` must come in unescaped, since they are escaped here; `body` goes in as it
// is, so its builder must already have escaped whatever text it holds.
std::string Page(Language language, Text current, std::string_view title, std::string_view body,
                 std::string_view where) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"";
  html += language == Language::Chinese ? "zh-CN" : "en";
  html += "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  html += "<title>" + Escape(title) + " - " + std::string(Say(Text::Title, language)) + "</title>";
  html += "<style>";
  html += kStyle;
  html += "</style></head><body><header><strong>" + std::string(Say(Text::Title, language)) + "</strong><nav>";
  for (const NavItem& item : kNav) {
    html += "<a href=\"";
    html += item.href;
    // Both endings close the href's quote. The style sheet underlines the link by its aria-current
    // attribute; if `current` is not in kNav, no link is marked.
    html += item.text == current ? "\" aria-current=\"page\">" : "\">";
    html += Say(item.text, language);
    html += "</a>";
  }
  html += "</nav></header><main><h1>" + Escape(title) + "</h1>";
  html += body;
  html += "</main><footer>" + Escape(where) + "</footer></body></html>\n";
  return html;
}

}  // namespace corvane::cli::serve
