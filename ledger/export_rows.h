// The bytes of `corvane ledger export`, for the command and the web view
// alike: the identifiers of batches, one a row (CSV or JSON), a row per
// batch, or a registration file with a device to a row.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch.h"

namespace corvane::ledger {

enum class ExportFormat {
  Csv,         // "identifier,kind,batch"
  Json,        // an object a line
  Dirbs,       // the registration list: approved_imei (the 14-digit body), ..., device_id
  TsvDevices,  // a device to a row, its IMEIs tab-separated, no header
};

struct ExportProfile {
  ExportFormat format = ExportFormat::Csv;
  bool batches = false;       // a row per batch (CSV or JSON)
  std::int32_t per_device = 0;  // identifiers of a device; 0: one, and CSV and JSON keep a row per identifier
  // The descriptive columns of the registration list.
  std::string make, model, model_number, brand, device_type, radio_interface, device_status;
};

// A request that the batches cannot meet: a MEID batch for an IMEI-only
// format, a batch that does not divide into devices, a batch not issued in a
// registration file. Nothing has been written when it is thrown.
class ExportRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Hands the bytes to `write` in pieces of about 1 MiB, in order. Checks
// every batch before the first byte; throws ExportRefusal.
void WriteExport(std::span<const Batch> batches, const ExportProfile& profile,
                 const std::function<void(std::string_view)>& write);

}  // namespace corvane::ledger
