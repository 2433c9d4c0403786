// The options of the ledger: those that generate takes (--ledger,
// --station, --operator, --cross-prefix) and those of `corvane ledger
// ACTION`, parsed by ParseLedgerArguments into the same Invocation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

enum class LedgerAction { Init, List, Show, Check, Void, Confirm, Next, Usage, Export, Import, Find, Log, Copy, Serve };

struct LedgerOptions {
  std::string location;       // --ledger
  bool location_given = false;  // --ledger was given, even empty; else CORVANE_LEDGER, or none
  std::string station;        // --station; empty: the host name
  std::string operator_name;  // --operator; empty: the login name
  bool cross_prefix = false;  // --cross-prefix
  // corvane ledger ACTION
  LedgerAction action = LedgerAction::List;
  std::vector<std::int64_t> ids;  // show, void, confirm, export: batch numbers
  std::string since;              // list, export
  std::string status;             // list: reserved, issued or voided
  std::string reason;             // void
  bool force = false;             // void: an issued batch
  std::string prefix;             // next: the TAC or manufacturer code
  std::string format = "csv";     // export: csv or json
  bool batches = false;           // export: a row per batch instead of per identifier
  std::vector<std::string> files; // import
  std::string file;               // confirm: the batch's output, instead of the one recorded
  std::vector<std::string> identifiers;  // find: the identifiers given
  std::vector<std::string> lists;        // find: --file, lists read as check reads them
  std::string to;                        // copy: the ledger that the batches go to
  bool roles = false;                    // init: the server's roles for stations and supervisors
  // export: the identifiers of a device to a row (0: not given), and the
  // descriptive columns of a registration file.
  std::int32_t per_device = 0;
  std::string make, model, model_number, brand, device_type, radio_interface, device_status;
  std::string listen = "127.0.0.1:8080";  // serve: ADDRESS:PORT
};

std::string_view LedgerActionName(LedgerAction action);

// A batch number: decimal digits, at least 1.
std::optional<std::int64_t> ParseBatchId(std::string_view text);

}  // namespace corvane::cli
