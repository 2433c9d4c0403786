// Corvane.exe and corvane-cli.exe, unpacked into a folder where someone has
// put a UxTheme.dll and a bcrypt.dll (as in a download folder), take the
// system's DLLs and never run the planted ones; and they still work: the
// window is drawn with the visual style, which it turns off for the mode
// buttons through UxTheme, and `info` computes a pseudo-ESN, which needs
// SHA-1 from bcrypt.
//
// The planted DLLs are stand-ins (platform/tests/stand-in-dll/) that leave
// "<their path>.loaded" when loaded. Wine takes its builtin DLL in place of a
// file of a system DLL's name unless told otherwise, so the test runs with
// WINEDLLOVERRIDES=bcrypt=n,b (inherited by the programs): a native bcrypt.dll
// first, as on Windows, which has nothing else, and the search order decides.
// UxTheme cannot be tested so under Wine: asked to prefer a native UxTheme.dll,
// Wine's own user32 loads it by name while any window program starts, before
// the program's first instruction (Windows loads its theme DLL by its full
// path). So the window case runs with Wine's builtin UxTheme, and shows that
// the window works beside a planted one; that Corvane.exe imports no
// UxTheme.dll by name is checked by window_pe_imports, and that
// LoadSystemLibrary takes the system's copy by system_library_test.
#include <windows.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_driver.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using app::Control;

// The folder that the programs run from, with the stand-ins beside them.
fs::path Folder() { return WindowsPath(PLANTED_FOLDER); }

bool Loaded(const char* dll) { return fs::exists(Folder() / (std::string(dll) + ".loaded")); }

struct ProgramRun {
  DWORD status = ~DWORD{0};
  std::string output;
};

// Runs a console program with its standard output read through a pipe.
ProgramRun RunConsoleProgram(const fs::path& exe, const std::string& arguments) {
  ProgramRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return run;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write;
  startup.hStdError = write;
  std::wstring command = L"\"" + exe.wstring() + L"\" " + fs::path(arguments).wstring();
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(write);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(read);
  return run;
}

class PlantedDlls : public ::testing::Test {
 protected:
  // A fresh folder for each test: the programs, the stand-ins, no marker.
  void SetUp() override {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    for (const std::string& file : {CorvaneExePath(), WindowsPath(CORVANE_CLI_PATH), WindowsPath(STAND_IN_UXTHEME),
                                    WindowsPath(STAND_IN_BCRYPT)}) {
      fs::copy_file(file, Folder() / fs::path(file).filename());
    }
  }
};

TEST_F(PlantedDlls, TheWindowTakesTheSystemsUxTheme) {
  LightTheme theme;  // before the program starts
  App app((Folder() / "Corvane.exe").string());
  ASSERT_TRUE(app.window());
  ASSERT_NE(GetWindowTheme(app.Control(Control::递增单选框)), nullptr) << "the visual style is not on";
  for (Control c : {Control::单选框1, Control::单选框2}) {
    EXPECT_EQ(GetWindowTheme(app.Control(c)), nullptr) << "SetWindowTheme did not reach " << app::IdOf(c);
  }
  PostMessageA(app.window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(app.WaitForExit());
  EXPECT_FALSE(Loaded("UxTheme.dll")) << "the planted UxTheme.dll ran";
}

TEST_F(PlantedDlls, TheConsoleToolTakesTheSystemsBCrypt) {
  // The pseudo-ESN of the MEID A0000000002329: 80 and the last 24 bits of its
  // SHA-1 digest (hashlib).
  const ProgramRun run = RunConsoleProgram(Folder() / "corvane-cli.exe", "info A0000000002329");
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_NE(run.output.find("pseudo-ESN     8051F1AB"), std::string::npos) << run.output;
  EXPECT_FALSE(Loaded("bcrypt.dll")) << "the planted bcrypt.dll ran";
}

}  // namespace
}  // namespace corvane::testing
