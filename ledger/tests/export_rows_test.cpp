// The bytes of the export's files against fixtures written out by hand
// (check characters from python-stdnum): a dual-IMEI batch, a batch that
// does not divide into devices, a MEID batch that an IMEI-only format
// refuses, and names with commas, quotes and formula starts.
#include <gtest/gtest.h>

#include "export_rows.h"
#include "text_safety.h"

namespace corvane::ledger {
namespace {

// Batch 7: 35145805000001..04, issued; IMEI 1 and IMEI 2 of two phones.
Batch DualSim() {
  Batch batch;
  batch.id = 7;
  // Kind, first body, step and count: the bodies run from 35145805000001 to 35145805000004.
  batch.bodies = {SerialMode::Imei, 35145805000001, 1, 4};
  // The station starts like a formula and also holds quotes; the operator's name holds a comma and
  // quotes. Both therefore need escaping in a batch row.
  batch.station = "=HYPERLINK(\"x\")";
  batch.operator_name = "O'Brien, \"Ann\"";
  batch.time_utc = "2026-12-18T08:00:00Z";
  batch.version = "1.0.0";
  batch.output = "-out.txt";
  batch.sha256 = "ab12";
  batch.status = Status::Issued;
  return batch;
}

// Joins the pieces that WriteExport hands to its sink, so the tests compare whole files and do not
// depend on how the output is cut up.
std::string Written(std::span<const Batch> batches, const ExportProfile& profile) {
  std::string out;
  WriteExport(batches, profile, [&out](std::string_view bytes) { out += bytes; });
  return out;
}

// The texts are picked to strike the cell rules: a comma with quotes in make, and the formula
// starts =, +, @ and - in four other fields. Smartphone and whitelist need no escaping and must
// come out bare.
ExportProfile Profile(ExportFormat format, std::int32_t per_device) {
  ExportProfile profile;
  profile.format = format;
  profile.per_device = per_device;
  profile.make = "Acme, \"Phones\"";
  profile.model = "=1+2";
  profile.model_number = "+X1";
  profile.brand = "@brand";
  profile.device_type = "Smartphone";
  profile.radio_interface = "-GSM";
  profile.device_status = "whitelist";
  return profile;
}

// The device number is the batch id and a count from 1. With two to a device, the four bodies give
// 7-1, 7-1, 7-2, 7-2; with per_device 0, dirbs makes each one its own device, 7-1 to 7-4, and csv
// drops the device column. The dirbs rows carry the 14 digit body, the other formats add the check
// digit: 35145805000001 becomes 351458050000012.
TEST(ExportRows, RegistrationFilesOfADualImeiBatch) {
  const Batch batch = DualSim();
  const struct {
    const char* what;
    ExportProfile profile;
    const char* bytes;
  } cases[] = {
      {"dirbs, two IMEIs to a device",
       Profile(ExportFormat::Dirbs, 2),
       "approved_imei,make,model,status,model_number,brand_name,device_type,radio_interface,device_id\n"
       "\"35145805000001\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-1\n"
       "\"35145805000002\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-1\n"
       "\"35145805000003\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-2\n"
       "\"35145805000004\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-2\n"},
      {"dirbs, one IMEI to a device",
       Profile(ExportFormat::Dirbs, 0),
       "approved_imei,make,model,status,model_number,brand_name,device_type,radio_interface,device_id\n"
       "\"35145805000001\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-1\n"
       "\"35145805000002\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-2\n"
       "\"35145805000003\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-3\n"
       "\"35145805000004\",\"Acme, \"\"Phones\"\"\",\"'=1+2\",whitelist,\"'+X1\",\"'@brand\",Smartphone,\"'-GSM\",7-4\n"},
      {"tsv-devices", Profile(ExportFormat::TsvDevices, 2),
       "351458050000012\t351458050000020\n351458050000038\t351458050000046\n"},
      {"csv, two to a device", Profile(ExportFormat::Csv, 2),
       "device,identifier 1,identifier 2,kind,batch\n"
       "7-1,\"351458050000012\",\"351458050000020\",IMEI,7\n"
       "7-2,\"351458050000038\",\"351458050000046\",IMEI,7\n"},
      {"json, two to a device", Profile(ExportFormat::Json, 2),
       "{\"device\":\"7-1\",\"identifiers\":[\"351458050000012\",\"351458050000020\"],\"kind\":\"IMEI\",\"batch\":7}\n"
       "{\"device\":\"7-2\",\"identifiers\":[\"351458050000038\",\"351458050000046\"],\"kind\":\"IMEI\",\"batch\":7}\n"},
      {"csv, a row per identifier", Profile(ExportFormat::Csv, 0),
       "identifier,kind,batch\n351458050000012,IMEI,7\n351458050000020,IMEI,7\n351458050000038,IMEI,7\n"
       "351458050000046,IMEI,7\n"},
  };
  // The span covers the single batch. The case's name is printed on a mismatch, as all cases share
  // this line.
  for (const auto& c : cases) EXPECT_EQ(Written({&batch, 1}, c.profile), c.bytes) << c.what;
}

// Text from people gets the apostrophe, numbers do not: the station is neutralised while the step
// stays a bare -1, although it starts with a minus.
TEST(ExportRows, ABatchRowNeutralisesNamesButNotNumbers) {
  Batch batch = DualSim();
  // A batch that counts down: 35145805000004 + 3 * -1 = 35145805000001. The columns first and last
  // follow the order of the batch, so first is the higher identifier here.
  batch.bodies = {SerialMode::Imei, 35145805000004, -1, 4};
  ExportProfile profile;
  // Switches the export to one row per batch; the rest of the profile keeps its defaults.
  profile.batches = true;
  EXPECT_EQ(Written({&batch, 1}, profile),
            "batch,status,kind,first,last,bodies,step,copies,station,operator,time,version,output,sha256\n"
            "7,issued,IMEI,351458050000046,351458050000012,4,-1,1,\"'=HYPERLINK(\"\"x\"\")\","
            "\"O'Brien, \"\"Ann\"\"\",2026-12-18T08:00:00Z,1.0.0,'-out.txt,ab12\n");
}

TEST(ExportRows, RefusalsNameTheBatchAndWriteNothing) {
  Batch odd = DualSim();
  odd.id = 8;
  // Five bodies make two devices of 2 and leave one over, the fifth: 35145805000005, shown with
  // its check digit 3.
  odd.bodies = {SerialMode::Imei, 35145805000001, 1, 5};
  Batch meid = DualSim();
  meid.id = 9;
  // A MEID body is 14 hexadecimal digits, held as a plain number like an IMEI body.
  meid.bodies = {SerialMode::Meid, 0xA0000000002329, 1, 2};
  Batch six = DualSim();
  six.id = 10;
  // Six bodies make one device of 4 and leave two over. The message then gives their number in
  // brackets and lists both.
  six.bodies = {SerialMode::Imei, 35145805000001, 1, 6};
  Batch voided = DualSim();
  // Keeps id 7 and bodies that would divide evenly, so the status alone is the reason for the
  // refusal.
  voided.status = Status::Voided;
  const struct {
    const char* what;
    Batch batch;
    ExportProfile profile;
    const char* message;
  } cases[] = {
      {"five identifiers, two to a device", odd, Profile(ExportFormat::Dirbs, 2),
       "batch 8 holds 5 identifiers, which do not divide into devices of 2; left over: 351458050000053"},
      {"six identifiers, four to a device", six, Profile(ExportFormat::TsvDevices, 4),
       "batch 10 holds 6 identifiers, which do not divide into devices of 4; left over (2): 351458050000053, "
       "351458050000061"},
      {"MEIDs in dirbs", meid, Profile(ExportFormat::Dirbs, 0), "batch 9 holds MEIDs: the dirbs format takes IMEIs only"},
      {"MEIDs in tsv-devices", meid, Profile(ExportFormat::TsvDevices, 2),
       "batch 9 holds MEIDs: the tsv-devices format takes IMEIs only"},
      {"a voided batch", voided, Profile(ExportFormat::Csv, 2),
       "batch 7 is voided: only issued batches go into a registration file"},
  };
  for (const auto& c : cases) {
    // The refused batch comes second: nothing of the first is written either.
    const Batch both[] = {DualSim(), c.batch};
    // Fresh for each case, so bytes written by one case cannot show up in the next.
    std::string out;
    try {
      WriteExport(both, c.profile, [&out](std::string_view bytes) { out += bytes; });
      // Reached only when WriteExport returns normally. The failure is recorded without leaving
      // the loop, so the other cases still run.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const ExportRefusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.message) << c.what;
    }
    // The first batch is not voided and holds IMEIs, and its output would have come first. An
    // empty string thus shows that all batches are checked before the first byte goes out.
    EXPECT_EQ(out, "") << c.what;
  }
  // MEIDs two to a device in CSV: a format that takes them.
  Batch two = meid;
  // The bodies count in hexadecimal, so the one after A0000000002329 is A000000000232A; the last
  // character of each cell is the check character.
  EXPECT_EQ(Written({&two, 1}, Profile(ExportFormat::Csv, 2)),
            "device,identifier 1,identifier 2,kind,batch\n9-1,\"A00000000023299\",\"A000000000232A7\",MEID,9\n");
}

// A cell that starts with =, +, -, @, a tab or a carriage return gets an apostrophe and quotes.
// Commas, quotes and line breaks only need the quotes, with inner quotes doubled. An equals sign
// further in, as in a=b, changes nothing.
TEST(ExportRows, CsvCells) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"plain", "plain"},         {"", ""},
      {"a,b", "\"a,b\""},         {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=SUM(A1)", "\"'=SUM(A1)\""},  {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},              {"@x", "\"'@x\""},
      {"\tx", "\"'\tx\""},            {"\rx", "\"'\rx\""},
      {"=a,b", "\"'=a,b\""},      {"line\nbreak", "\"line\nbreak\""},
      {"a=b", "a=b"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

}  // namespace
}  // namespace corvane::ledger
