// The temporary files of a program that an interruption removes before the
// program ends: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl-C,
// Ctrl-Break and closing the console on Windows. The program then ends as
// the interruption would have ended it: the signal's default action (so a
// shell reports 128 + the signal's number, 130 for SIGINT), or the console's
// default handler (STATUS_CONTROL_C_EXIT).
//
// StagedFile watches its temporary file while it has a name; a program
// that wants it removed on an interruption calls
// RemoveTemporaryFilesOnInterrupt() once, early in main().
#pragma once

namespace corvane {

// Installs the handlers. Idempotent.
void RemoveTemporaryFilesOnInterrupt();

// Remembers `path` as a temporary file to remove on an interruption.
// Returns the slot to pass to ForgetTemporaryFile(), or -1 when none is
// free or the path is too long (then only the file's owner removes it).
int WatchTemporaryFile(const char* path);

// Forgets the file of `slot` (-1: nothing).
void ForgetTemporaryFile(int slot);

// Removes every watched file now; safe in a signal or console handler.
void RemoveWatchedTemporaryFiles();

}  // namespace corvane
