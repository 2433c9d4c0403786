// corvane-cli.exe interrupted by Ctrl-C (GenerateConsoleCtrlEvent) while it
// writes a 10,000,000-line list over an old one: the old list is unchanged
// and no temporary file is left. Needs a console: under Wine the test runs
// on a terminal (script(1)), where Wine delivers Ctrl-C; Ctrl-Break to a
// process group of its own is not delivered by Wine, and is not tried.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "process_files.h"

namespace {

using corvane::testing::FilesIn;
using corvane::testing::SuspendProcess;

// The size of the temporary file in `folder` while it is incomplete.
bool Writing(const std::string& folder, unsigned long long final_size) {
  for (const auto& [name, size] : FilesIn(folder)) {
    if (name.rfind("~corvane-", 0) == 0 && size < final_size) return true;
  }
  return false;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// This process lets Ctrl-C pass; the program under test gets it.
BOOL WINAPI IgnoreInterrupt(DWORD event) { return event == CTRL_C_EVENT; }

TEST(ConsoleInterrupt, CtrlCWhileAListIsWrittenLeavesTheOldListAndNoTemporaryFile) {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) GTEST_SKIP() << "no console to send Ctrl-C in";
  const char* variable = std::getenv("CORVANE_CLI");
  ASSERT_NE(variable, nullptr);
  // A Unix path as Wine sees it.
  std::string exe = variable;
  if (exe.front() == '/') {
    for (char& c : exe) c = c == '/' ? '\\' : c;
    exe = "Z:" + exe;
  }
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "corvane-console-interrupt-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string list = folder + "\\list.txt";
  const std::string old_list = "35145805000001\r\n";
  constexpr unsigned long long kFinalSize = 170'000'000;  // 10,000,000 lines of 17 bytes
  ASSERT_TRUE(SetConsoleCtrlHandler(IgnoreInterrupt, TRUE));

  bool interrupted = false;
  DWORD status = 0;
  for (int attempt = 0; attempt < 3 && !interrupted; ++attempt) {
    std::ofstream(list, std::ios::binary) << old_list;
    std::string command = "\"" + exe + "\" generate --start 35145805000001 --count 10000000 -o \"" +
                          list + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    const ULONGLONG deadline = GetTickCount64() + 120'000;
    while (!Writing(folder, kFinalSize) && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      ASSERT_LT(GetTickCount64(), deadline) << "corvane never started writing";
      Sleep(1);
    }
    SuspendProcess(process.dwProcessId, true);
    if (Writing(folder, kFinalSize)) {
      interrupted = true;
      ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    }
    SuspendProcess(process.dwProcessId, false);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120'000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!interrupted) std::printf("note: corvane ended before it could be interrupted (attempt %d)\n", attempt + 1);
  }
  ASSERT_TRUE(interrupted);
  EXPECT_TRUE(ReadAll(list) == old_list) << "the old list changed; exit status " << status;
  const ULONGLONG deadline = GetTickCount64() + 60'000;
  while (FilesIn(folder).size() > 1 && GetTickCount64() < deadline) Sleep(10);
  EXPECT_EQ(FilesIn(folder).size(), 1u) << "a temporary file is left";
  DeleteFileA(list.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
