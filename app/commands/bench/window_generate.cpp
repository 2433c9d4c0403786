// Drives the generate command of the real window once, for the benchmark
// script window-generate.sh: types the start body and a quantity, clicks
// 生成输出TXT文件, types the output path into the save dialog and waits for
// the completion message. Prints the time from pressing OK in the dialog to
// the message, the output size and the process's peak memory as the system
// reports it. Under Wine GetSaveFileName returns about 2 s after OK whatever
// the quantity; the script's small first quantity shows that base.
//
//   window_generate.exe <quantity> <output path>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "field_input.h"
#include "file_dialog_input.h"
#include "test_driver.h"

using corvane::app::Control;
namespace t = corvane::testing;

namespace {

void SetField(const t::App& app, Control c, const std::string& text) {
  t::ReplaceText(app.Control(c), text);
}

int Fail(const char* what) {
  std::fprintf(stderr, "window_generate: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: window_generate.exe <quantity> <output path>");
  const std::string quantity = argv[1];
  const std::string path = t::WindowsPath(argv[2]);
  DeleteFileA(path.c_str());

  t::App app;
  SetField(app, Control::起始数据编辑框, "35145805000001");
  SetField(app, Control::数量编辑框, quantity);
  PROCESS_MEMORY_COUNTERS before{};
  GetProcessMemoryInfo(app.process(), &before, sizeof before);

  t::ClickControl(app.Control(Control::TMEI按钮));
  HWND dialog = t::WaitForFileDialog(app.pid());
  if (!dialog) return Fail("no save dialog");
  if (!corvane::testing::EnterFileName(dialog, path)) return Fail("cannot type the path");
  const ULONGLONG start = GetTickCount64();
  auto box = t::WaitForMessageBox(app.pid(), 3'600'000);
  const ULONGLONG end = GetTickCount64();
  if (!box) return Fail("no completion message");

  PROCESS_MEMORY_COUNTERS after{};
  GetProcessMemoryInfo(app.process(), &after, sizeof after);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  const unsigned long long size =
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::printf("quantity %s: %.2f s, file %llu bytes, peak working set %lu KiB (idle %lu KiB), "
              "peak pagefile %lu KiB\n",
              quantity.c_str(), (end - start) / 1000.0, size,
              static_cast<unsigned long>(after.PeakWorkingSetSize / 1024),
              static_cast<unsigned long>(before.PeakWorkingSetSize / 1024),
              static_cast<unsigned long>(after.PeakPagefileUsage / 1024));
  std::fflush(stdout);
  t::PressOk(box->window);
  t::PressKey(VK_ESCAPE);
  app.WaitForExit();
  DeleteFileA(path.c_str());
  return 0;
}
