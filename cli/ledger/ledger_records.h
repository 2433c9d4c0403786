// corvane ledger find, log and copy, and the history lines that show and
// log print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "events.h"

namespace corvane::cli {

int RunFind(const Invocation& invocation);
int RunLog(const Invocation& invocation);
int RunCopy(const Invocation& invocation);

// A name of the ledger (UTF-8) for a terminal: in the program's encoding,
// with control characters shown as \xHH, so that no name can move the
// cursor, clear a screen or forge a line.
std::string ShownName(std::string_view name);

// "pid@host", or "-" when not known.
std::string ProcessText(const ledger::ProcessIdentity& process);

// An event as a field of `corvane ledger show`:
// "event:         voided, 2026-12-18T09:00:00Z, station 'A', operator 'B', process 12@host, reason 'R'\n".
std::string EventField(const ledger::Event& event);

// The events as lines under the header of `corvane ledger log`:
// "event\tbatch\ttime\tstation\toperator\tprocess\tstatus\treason\n".
std::string EventLines(const std::vector<ledger::Event>& events);

}  // namespace corvane::cli
