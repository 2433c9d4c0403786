/*
 * Loads a probe library into another process and calls its exported functions there. The
 * constructor copies the library's path over, runs LoadLibraryA on it in a remote thread and looks
 * up where the module landed; CallRaw then copies a block over, runs the function on it and reads
 * the block back. RunRemote and RemoteBlock serve both steps. Calls work only once loaded() is
 * true.
 */
#include "in_process.h"

#include <tlhelp32.h>

#include "test_driver.h"

namespace corvane::testing {
namespace {

constexpr DWORD kCallTimeout = 60'000;

// Runs `start(argument)` on a new thread of the process and waits for it.
bool RunRemote(HANDLE process, LPTHREAD_START_ROUTINE start, void* argument, DWORD* exit_code) {
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, argument, 0, nullptr);
  if (!thread) return false;
  bool ended = WaitForSingleObject(thread, kCallTimeout) == WAIT_OBJECT_0;
  // The exit code is left untouched when the wait times out, so callers must look at the return
  // value first.
  if (ended && exit_code) GetExitCodeThread(thread, exit_code);
  CloseHandle(thread);
  return ended;
}

// A copy of `size` bytes in the process; freed by the destructor.
class RemoteBlock {
 public:
  RemoteBlock(HANDLE process, const void* bytes, std::size_t size) : process_(process) {
    address_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // A failed copy gives the memory back and leaves address() null, the one sign of failure that
    // callers test.
    if (address_ && !WriteProcessMemory(process, address_, bytes, size, nullptr)) {
      VirtualFreeEx(process, address_, 0, MEM_RELEASE);
      address_ = nullptr;
    }
  }
  ~RemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  // A copy would free the same remote memory a second time.
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  void* address() const { return address_; }

 private:
  HANDLE process_;
  void* address_ = nullptr;
};

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the process has loaded the module of that file name.
std::uintptr_t RemoteModuleBase(DWORD pid, const std::string& file_name) {
  std::uintptr_t base = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  MODULEENTRY32 entry{};
  // Module32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more && !base; more = Module32Next(snapshot, &entry)) {
    // Windows file names do not depend on case, so neither does the comparison.
    if (lstrcmpiA(entry.szModule, file_name.c_str()) == 0) base = reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
  }
  CloseHandle(snapshot);
  return base;
}

}  // namespace

std::string InProcessProbePath() {
#ifdef CORVANE_IN_PROCESS_PROBE_PATH
  return WindowsPath(CORVANE_IN_PROCESS_PROBE_PATH);
#else
  return "corvane_in_process_probe.dll";
#endif
}

InProcess::InProcess(HANDLE process, DWORD pid, const std::string& probe) : process_(process) {
  // The probe is loaded here too, to learn where its functions lie within it.
  local_ = LoadLibraryA(probe.c_str());
  // Each early return leaves remote_base_ at 0, which loaded() reports as false.
  if (!local_ || !process) return;
  // The extra byte carries the terminating zero that LoadLibraryA needs.
  RemoteBlock path(process, probe.c_str(), probe.size() + 1);
  // kernel32.dll lies at the same address in processes of the same bitness, so the address found
  // here also holds in the other process.
  auto load_library = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA")));
  DWORD loaded = 0;
  if (!path.address() || !RunRemote(process, load_library, path.address(), &loaded) || !loaded) return;
  // A thread's exit code has 32 bits and cannot carry a 64-bit module handle. It tells that
  // loading succeeded; the base comes from the module list.
  remote_base_ = RemoteModuleBase(pid, FileNameOf(probe));
}

InProcess::~InProcess() {
  // Releases this process's copy; the one in the other process stays loaded.
  if (local_) FreeLibrary(local_);
}

bool InProcess::CallRaw(const char* name, void* block, std::size_t size) {
  if (!loaded()) return false;
  auto local = reinterpret_cast<std::uintptr_t>(GetProcAddress(local_, name));
  if (!local) return false;
  // A function keeps its distance from the module's base. With a local base of 0x10000000, a
  // function at 0x10001500 and a remote base of 0x20000000, the call goes to 0x20001500.
  auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(remote_base_ + (local - reinterpret_cast<std::uintptr_t>(local_)));
  RemoteBlock remote(process_, block, size);
  DWORD result = 0;
  // The probe's functions return 0 for success. After any other result the caller's block keeps
  // its old content.
  if (!remote.address() || !RunRemote(process_, start, remote.address(), &result) || result != 0) return false;
  return ReadProcessMemory(process_, remote.address(), block, size, nullptr) != FALSE;
}

}  // namespace corvane::testing
