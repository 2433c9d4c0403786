// The values of the main window that a generate request is made of, as the
// window holds them, and their conversion into a GenerateRequest. Portable,
// no Win32: reading the controls is in window_values.h.
#pragma once

#include <string>

#include "sequence_stream.h"
#include "serial_mode.h"

namespace corvane::app {

struct GenerateFields {
  std::string quantity = "1";  // 数量编辑框
  std::string start;           // 起始数据编辑框, taken unchanged
  std::string copies = "1";    // 单条复制编辑框
  std::string step = "1";      // 递增数量编辑框, with its own sign
  bool upwards = true;         // 递增单选框 checked
  bool imei = true;            // 单选框1 checked
  std::string columns = "1";   // 分成几列编辑框
};

// Imei while 单选框1 is checked, Meid otherwise.
constexpr SerialMode ModeOf(bool imei_checked) {
  return imei_checked ? SerialMode::Imei : SerialMode::Meid;
}

// The number fields go through TextToInteger; the step gets its direction
// from SignedStep. The minimums are left to the engine.
//
//   ToRequest({.quantity = "5", .start = "35145805000001", .copies = "2",
//              .step = "-5", .upwards = false, .columns = "3"})
//       == {start "35145805000001", Imei, step 5, copies 2, columns 3, quantity 5}
GenerateRequest ToRequest(const GenerateFields& fields);

}  // namespace corvane::app
