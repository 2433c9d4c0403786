// The lists that `corvane ledger import` reads: every identifier of every
// line, read as `check` reads them (a UTF-8 byte-order mark set apart,
// UTF-16 and UTF-32 refused, the columns that generate writes, spaces
// cleaned), or the rows of the tool's own `ledger export` (CSV or JSON).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger_import.h"
#include "serial_mode.h"

namespace corvane::cli {

// The bodies of one kind in a list, in the order read, with their places.
struct KindBodies {
  std::vector<std::int64_t> bodies;
  std::vector<ListPlace> places;
};

struct ListFile {
  std::string name;
  std::string sha256;                 // of the file's bytes, as read
  KindBodies imei;                    // an export's rows carry their kind;
  KindBodies meid;                    // a plain list is of `kind`
  std::int64_t identifiers = 0;       // read, copies included
};

// Reads the list `name`. Empty lines are skipped; anything that is no
// identifier of its kind (15 characters with the right check character, or
// a body of 14) throws IoError naming its place. A batch export (--batches)
// is refused: it holds no identifiers.
ListFile ReadList(const std::string& name, SerialMode kind);

}  // namespace corvane::cli
