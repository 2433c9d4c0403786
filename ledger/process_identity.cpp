/*
 * Identifies the running process by number and host, and probes whether a recorded one still
 * exists, answering only for records made on this host.
 */
#include "process_identity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

#include "station_names.h"

namespace corvane::ledger {

ProcessIdentity CurrentProcess() {
  ProcessIdentity process;
#ifdef _WIN32
  process.pid = static_cast<std::int64_t>(GetCurrentProcessId());
#else
  process.pid = static_cast<std::int64_t>(getpid());
#endif
  process.host = HostName();
  return process;
}

std::optional<bool> ProcessAlive(const ProcessIdentity& process) {
  if (process.pid <= 0 || process.host.empty() || process.host != HostName()) return std::nullopt;
#ifdef _WIN32
  // A process of another user may refuse the handle: it exists.
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process.pid));
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  CloseHandle(handle);
  return running;
#else
  // Checked before the cast, which could otherwise turn a large number into another process's or a
  // negative one.
  if (process.pid > 0x7fffffff) return false;
  // Signal 0 delivers nothing and only tests existence; EPERM means the process exists but may not
  // be signalled.
  if (kill(static_cast<pid_t>(process.pid), 0) == 0) return true;
  return errno == EPERM;
#endif
}

}  // namespace corvane::ledger
