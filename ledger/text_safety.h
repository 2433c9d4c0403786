// Texts of the ledger made safe for where they go. Names (station,
// operator, output, reason) come from other stations and other people: they
// must not steer a terminal, forge rows of a listing, start a formula in a
// spreadsheet, or break a JSON document. Every text of the ledger shown to
// people, by the command-line tool and by the window, passes ShownText; every
// text cell of a CSV file passes CsvCell.
#pragma once

#include <string>
#include <string_view>

namespace corvane::ledger {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF) and holds no zero byte: what the ledger stores, so
// that SQLite and PostgreSQL hold the same texts and exports are valid.
bool IsStorableText(std::string_view text);

// `text` with each byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, and zero bytes dropped: for texts that the program makes itself
// from what the system says (a failed run's reason), which must be stored.
std::string StorableText(std::string_view text);

// `text` for people: control characters (C0, DEL, C1) and the invisible
// characters that reorder or break a line (bidirectional marks, embeddings,
// overrides and isolates, the line and paragraph separators) are written as escapes, so that the text cannot move the
// cursor, retitle or clear a terminal, or break a line or a column; bytes of
// malformed UTF-8 are written as \xHH. Everything else is kept, backslashes
// too.
//
//   line, TAB, 1            -> line\x091
//   ESC ] 0 ; x BEL         -> \x1B]0;x\x07
//   a, U+202E, b            -> a\u202Eb
//   工位 3                  -> 工位 3
std::string ShownText(std::string_view text);

// A CSV cell (RFC 4180) of a text that people may open in a spreadsheet:
// a cell starting with '=', '+', '-', '@', TAB or CR, which a spreadsheet
// would take for a formula, gets a leading single quote (the OWASP advice on
// CSV injection); such a cell, and one holding a comma, a double quote, CR
// or LF, is quoted, its double quotes doubled.
//
//   "line-1"  -> line-1
//   "=1+2"    -> "'=1+2"
//   "a,b"     -> "a,b" quoted
std::string CsvCell(std::string_view text);

// `text` as a JSON string, with its quotes: '"', '\' and control characters
// escaped; malformed UTF-8 (never stored, but a ledger may predate that
// rule) becomes U+FFFD, so that the document is always valid UTF-8.
std::string JsonString(std::string_view text);

}  // namespace corvane::ledger
