/*
 * Turns batches into CSV, JSON lines, tab-separated device lists or the dirbs layout and hands the
 * text to a callback in pieces. WriteExport first lets CheckBatches refuse the whole request, then
 * appends the header and the rows to one buffer owned by Pieces, which empties it through the
 * callback. Rows are per batch, per device or per identifier, as the profile asks. A batch's
 * copies count appears only as a column of the batch rows; identifiers are not repeated for it.
 */
#include "export_rows.h"

#include <cstdio>

#include "check_char.h"
#include "identifier_space.h"
#include "text_safety.h"

namespace corvane::ledger {
namespace {

// A threshold, not a cap: it is tested after a whole row is added, so a piece can run over but
// does not end inside a row.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

std::string BatchRow(const Batch& batch, bool json) {
  const SerialMode kind = batch.bodies.kind;
  struct Field {
    std::string_view name;
    std::string value;
    bool number;
  };
  // The order must match the batch columns in Header, since CSV rows carry no names; the JSON keys
  // come from this same list.
  const Field fields[] = {
      {"batch", std::to_string(batch.id), true},
      {"status", std::string(StatusName(batch.status)), false},
      {"kind", std::string(KindName(kind)), false},
      {"first", IdentifierText(kind, batch.bodies.first), false},
      {"last", IdentifierText(kind, LastOf(batch.bodies)), false},
      {"bodies", std::to_string(batch.bodies.count), true},
      {"step", std::to_string(batch.bodies.step), true},
      {"copies", std::to_string(batch.copies), true},
      {"station", batch.station, false},
      {"operator", batch.operator_name, false},
      {"time", batch.time_utc, false},
      {"version", batch.version, false},
      {"output", batch.output, false},
      {"sha256", batch.sha256, false},
  };
  std::string row = json ? "{" : "";
  for (const Field& field : fields) {
    if (json) {
      // A JSON row already holds its opening brace, so only a length above 1 means that a field
      // came before.
      if (row.size() > 1) row += ",";
      row += JsonString(field.name);
      row += ':';
      row += field.number ? field.value : JsonString(field.value);
    } else {
      if (!row.empty()) row += ',';
      row += field.number ? field.value : CsvCell(field.value);
    }
  }
  return row + (json ? "}\n" : "\n");
}

bool ForImeisOnly(ExportFormat format) { return format == ExportFormat::Dirbs || format == ExportFormat::TsvDevices; }

bool IsRegistration(const ExportProfile& profile) { return ForImeisOnly(profile.format) || profile.per_device > 0; }

// Without a positive per_device each identifier is its own device, which also keeps the divisions
// by this size away from zero.
std::int64_t DeviceSize(const ExportProfile& profile) { return profile.per_device > 0 ? profile.per_device : 1; }

// Refuses what the profile cannot write, before any byte is written.
void CheckBatches(std::span<const Batch> batches, const ExportProfile& profile) {
  if (!IsRegistration(profile)) return;
  const std::int64_t size = DeviceSize(profile);
  for (const Batch& batch : batches) {
    const std::string id = std::to_string(batch.id);
    if (batch.status != Status::Issued) {
      throw ExportRefusal("batch " + id + " is " + std::string(StatusName(batch.status)) +
                          ": only issued batches go into a registration file");
    }
    const SerialMode kind = batch.bodies.kind;
    if (kind == SerialMode::Meid && ForImeisOnly(profile.format)) {
      throw ExportRefusal("batch " + id + " holds MEIDs: the " +
                          std::string(profile.format == ExportFormat::Dirbs ? "dirbs" : "tsv-devices") +
                          " format takes IMEIs only");
    }
    // For 8 bodies in devices of 3, left is 2 and first is 6, so the message names the identifiers
    // at offsets 6 and 7.
    const std::int64_t left = batch.bodies.count % size;
    if (left != 0) {
      std::string message = "batch " + id + " holds " + std::to_string(batch.bodies.count) +
                            " identifiers, which do not divide into devices of " + std::to_string(size) + "; ";
      const std::int64_t first = batch.bodies.count - left;
      message += left == 1 ? "left over: " : "left over (" + std::to_string(left) + "): ";
      for (std::int64_t k = first; k < batch.bodies.count; ++k) {
        if (k != first) message += ", ";
        message += IdentifierText(kind, batch.bodies.first + k * batch.bodies.step);
      }
      throw ExportRefusal(message);
    }
  }
}

// Collects output for the callback. Users append to text() directly and call Ready after each row;
// the remainder needs a final Flush.
class Pieces {
 public:
  explicit Pieces(const std::function<void(std::string_view)>& write) : write_(write) {}
  std::string& text() { return text_; }
  void Ready() {
    if (text_.size() >= kPieceBytes) Flush();
  }
  void Flush() {
    if (!text_.empty()) write_(text_);
    text_.clear();
  }

 private:
  // Held by reference, so the function given to the constructor must outlive this object.
  const std::function<void(std::string_view)>& write_;
  std::string text_;
};

// Writes the rows of one device: identifiers k, k + 1, ... of the batch.
void DeviceRow(const Batch& batch, std::int64_t device, const ExportProfile& profile, std::string& out) {
  const SerialMode kind = batch.bodies.kind;
  const std::int64_t size = DeviceSize(profile);
  const std::string device_id = std::to_string(batch.id) + "-" + std::to_string(device + 1);
  // Devices count from 0 here but from 1 in device_id. With size 2 and step -2, device 3 and m 1
  // give offset 7, so the body is first - 14.
  const auto identifier = [&](std::int64_t m) {
    return IdentifierText(kind, batch.bodies.first + (device * size + m) * batch.bodies.step);
  };
  switch (profile.format) {
    case ExportFormat::Dirbs: {
      // The columns after the identifier are the same for the whole device, so they are built
      // once, in the order of the dirbs header.
      std::string tail = ",";
      for (const std::string* text : {&profile.make, &profile.model, &profile.device_status, &profile.model_number,
                                      &profile.brand, &profile.device_type, &profile.radio_interface}) {
        tail += CsvCell(*text);
        tail += ',';
      }
      tail += device_id;
      tail += '\n';
      for (std::int64_t m = 0; m < size; ++m) {
        out += '"';
        // This format takes the body alone; the cut drops the check character that IdentifierText
        // appended.
        out += identifier(m).substr(0, kBodyLength);
        out += '"';
        out += tail;
      }
      return;
    }
    case ExportFormat::TsvDevices:
      for (std::int64_t m = 0; m < size; ++m) {
        if (m != 0) out += '\t';
        out += identifier(m);
      }
      out += '\n';
      return;
    case ExportFormat::Json:
      out += "{\"device\":\"" + device_id + "\",\"identifiers\":[";
      for (std::int64_t m = 0; m < size; ++m) {
        if (m != 0) out += ',';
        out += '"' + identifier(m) + '"';
      }
      out += "],\"kind\":\"" + std::string(KindName(kind)) + "\",\"batch\":" + std::to_string(batch.id) + "}\n";
      return;
    case ExportFormat::Csv:
      out += device_id;
      for (std::int64_t m = 0; m < size; ++m) out += ",\"" + identifier(m) + '"';
      out += ',' + std::string(KindName(kind)) + ',' + std::to_string(batch.id) + '\n';
      return;
  }
}

std::string Header(const ExportProfile& profile) {
  if (profile.format == ExportFormat::Dirbs) {
    return "approved_imei,make,model,status,model_number,brand_name,device_type,radio_interface,device_id\n";
  }
  // JSON rows carry their own keys and the tab-separated list names no columns, so both start
  // without a header.
  if (profile.format != ExportFormat::Csv) return {};
  if (profile.batches) return "batch,status,kind,first,last,bodies,step,copies,station,operator,time,version,output,sha256\n";
  if (profile.per_device > 0) {
    std::string header = "device";
    // With per_device 2 the header is device,identifier 1,identifier 2,kind,batch, matching the
    // cells of DeviceRow.
    for (std::int32_t m = 1; m <= profile.per_device; ++m) header += ",identifier " + std::to_string(m);
    return header + ",kind,batch\n";
  }
  return "identifier,kind,batch\n";
}

}  // namespace

void WriteExport(std::span<const Batch> batches, const ExportProfile& profile,
                 const std::function<void(std::string_view)>& write) {
  CheckBatches(batches, profile);
  Pieces pieces(write);
  std::string& out = pieces.text();
  out = Header(profile);
  const bool json = profile.format == ExportFormat::Json;
  for (const Batch& batch : batches) {
    if (profile.batches) {
      out += BatchRow(batch, json);
      pieces.Ready();
      continue;
    }
    if (IsRegistration(profile)) {
      // Divides exactly, because CheckBatches has refused any batch that leaves a remainder.
      const std::int64_t devices = batch.bodies.count / DeviceSize(profile);
      for (std::int64_t device = 0; device < devices; ++device) {
        DeviceRow(batch, device, profile, out);
        pieces.Ready();
      }
      continue;
    }
    const SerialMode kind = batch.bodies.kind;
    // What follows the identifier is the same for the whole batch, so it is built once: for IMEI
    // batch 7 in CSV it is ,IMEI,7 and a newline.
    std::string tail = json ? ",\"kind\":\"" : ",";
    tail += KindName(kind);
    tail += json ? "\",\"batch\":" : ",";
    tail += std::to_string(batch.id);
    tail += json ? "}\n" : "\n";
    for (std::int64_t k = 0; k < batch.bodies.count; ++k) {
      const std::string body = BodyText(kind, batch.bodies.first + k * batch.bodies.step);
      if (json) out += "{\"identifier\":\"";
      out += body;
      out += CheckCharOf(body, kind);
      if (json) out += '"';
      out += tail;
      pieces.Ready();
    }
  }
  // Sends what stayed below the threshold. With no batches that is the header alone, and for JSON
  // the callback is not called.
  pieces.Flush();
}

}  // namespace corvane::ledger
