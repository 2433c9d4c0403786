// The interrupt handlers on POSIX systems.
#include <signal.h>

#include "temporary_files.h"

namespace corvane {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the files, then ends the program by the signal's default action,
// so that whoever started it learns how it ended.
extern "C" void OnInterrupt(int signal) {
  RemoveWatchedTemporaryFiles();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt() {
  for (const int signal : kSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A signal that the program was started to ignore (nohup, a
    // background job) stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace corvane
