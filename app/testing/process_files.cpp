/*
 * Lists the plain files of a folder with their sizes and suspends or resumes a process thread by
 * thread, giving an empty map or doing nothing when the folder or the snapshot cannot be had.
 */
#include "process_files.h"

#include <tlhelp32.h>

namespace corvane::testing {

std::map<std::string, unsigned long long> FilesIn(const std::string& folder) {
  std::map<std::string, unsigned long long> files;
  WIN32_FIND_DATAA entry;
  const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    files[entry.cFileName] = (static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return files;
}

void SuspendProcess(DWORD pid, bool suspend) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The snapshot covers the threads of the whole system.
    if (entry.th32OwnerProcessID != pid) continue;
    if (const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
      // Suspensions are counted per thread, so two suspending calls need two resuming ones.
      suspend ? SuspendThread(thread) : ResumeThread(thread);
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
}

}  // namespace corvane::testing
