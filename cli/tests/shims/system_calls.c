/* A stand-in for the system calls that some file systems and machines
 * answer differently, preloaded (LD_PRELOAD) into corvane by the tests:
 *
 *   CORVANE_SHIM_FAIL="CALL=ERRNO[@BYTES],..."  makes CALL fail with ERRNO
 *     tmpfile         open(FOLDER, O_TMPFILE) (a file system without them)
 *     fchmod, fchown  (a file system without Unix permissions)
 *     fsync, rename, linkat
 *     write           writes to regular files, once BYTES have been written
 *                     to them (a disk that fills up)
 *     pthread_create  (a memory limit that leaves no room for a stack)
 *   CORVANE_SHIM_STOP_AT=BYTES  stops the process (SIGSTOP) once, right
 *     after the write to a regular file that brings the bytes written to
 *     them to BYTES or more: a test then finds the run stopped in the
 *     middle of its output, whatever the machine's speed.
 *   CORVANE_SHIM_LOG=FILE  appends one line per fsync, rename and linkat:
 *     "fsync file PATH", "fsync folder PATH", "rename FROM TO",
 *     "linkat TO".
 *
 * ERRNO is a name: EOPNOTSUPP, EISDIR, EINVAL, EPERM, ENOTSUP, ENOSYS, EIO,
 * ENOSPC, EAGAIN, EACCES, EROFS, EXDEV, EMLINK. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kTmpfile, kFchmod, kFchown, kFsync, kRename, kLinkat, kWrite, kPthreadCreate, kPwrite, kCalls };
static const char* const kCallNames[kCalls] = {"tmpfile", "fchmod", "fchown",         "fsync", "rename",
                                               "linkat",  "write",  "pthread_create", "pwrite"};

static const struct {
  const char* name;
  int value;
} kErrors[] = {{"EOPNOTSUPP", EOPNOTSUPP}, {"EISDIR", EISDIR}, {"EINVAL", EINVAL}, {"EPERM", EPERM},
               {"ENOTSUP", ENOTSUP},       {"ENOSYS", ENOSYS}, {"EIO", EIO},       {"ENOSPC", ENOSPC},
               {"EAGAIN", EAGAIN},         {"EACCES", EACCES}, {"EROFS", EROFS},   {"EXDEV", EXDEV},
               {"EMLINK", EMLINK}};

static int failure[kCalls];      /* the errno to fail with, 0: the real call */
static long long after[kCalls];  /* bytes let through first (write) */
static long long written;        /* bytes written to regular files */
static long long pwritten;       /* bytes written to regular files by pwrite */
static long long stop_at = -1;   /* CORVANE_SHIM_STOP_AT, -1: none */
static int parsed;

static void Parse(void) {
  if (parsed) return;
  parsed = 1;
  const char* stop = getenv("CORVANE_SHIM_STOP_AT");
  if (stop && *stop) stop_at = atoll(stop);
  const char* wanted = getenv("CORVANE_SHIM_FAIL");
  while (wanted && *wanted) {
    const char* end = strchr(wanted, ',');
    const size_t length = end ? (size_t)(end - wanted) : strlen(wanted);
    char item[64] = "";
    if (length < sizeof item) memcpy(item, wanted, length), item[length] = '\0';
    char* equal = strchr(item, '=');
    char* at = strchr(item, '@');
    if (at) *at = '\0';
    if (equal) {
      *equal = '\0';
      for (int c = 0; c < kCalls; ++c) {
        if (strcmp(item, kCallNames[c]) != 0) continue;
        for (size_t e = 0; e < sizeof kErrors / sizeof kErrors[0]; ++e) {
          if (strcmp(equal + 1, kErrors[e].name) == 0) failure[c] = kErrors[e].value;
        }
        if (failure[c] == 0) {
          fprintf(stderr, "shim: unknown error in '%s'\n", wanted);
          abort();
        }
        after[c] = at ? atoll(at + 1) : 0;
      }
    }
    wanted = end ? end + 1 : NULL;
  }
}

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

/* Appends a line to the log, with the plain system call (the shim's write
 * would count it). */
static void Log(const char* format, ...) {
  const char* path = getenv("CORVANE_SHIM_LOG");
  if (!path) return;
  char line[8192];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  syscall(SYS_write, fd, line, n < (int)sizeof line ? (size_t)n : sizeof line - 1);
  syscall(SYS_close, fd);
}

static int Fail(int call) {
  Parse();
  if (failure[call] == 0) return 0;
  errno = failure[call];
  return 1;
}

static int OpenShim(const char* name, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE && Fail(kTmpfile)) return -1;
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))Next(name);
  return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenShim("open", path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenShim("open64", path, flags, args);
  va_end(args);
  return fd;
}

int fchmod(int fd, mode_t mode) {
  if (Fail(kFchmod)) return -1;
  return ((int (*)(int, mode_t))Next("fchmod"))(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (Fail(kFchown)) return -1;
  return ((int (*)(int, uid_t, gid_t))Next("fchown"))(fd, owner, group);
}

int fsync(int fd) {
  char link[64], path[4096] = "?";
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n > 0) path[n] = '\0';
  struct stat st;
  const int folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  if (Fail(kFsync)) return -1;
  const int done = ((int (*)(int))Next("fsync"))(fd);
  if (done == 0) Log("fsync %s %s\n", folder ? "folder" : "file", path);
  return done;
}

int rename(const char* from, const char* to) {
  if (Fail(kRename)) return -1;
  const int done = ((int (*)(const char*, const char*))Next("rename"))(from, to);
  if (done == 0) Log("rename %s %s\n", from, to);
  return done;
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  if (Fail(kLinkat)) return -1;
  const int done = ((int (*)(int, const char*, int, const char*, int))Next("linkat"))(from_folder, from, to_folder,
                                                                                      to, flags);
  if (done == 0) Log("linkat %s\n", to);
  return done;
}

ssize_t write(int fd, const void* data, size_t size) {
  Parse();
  struct stat st;
  const int counted = (failure[kWrite] != 0 || stop_at >= 0) && fd > 2 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (counted && failure[kWrite] != 0) {
    if (written >= after[kWrite]) {
      errno = failure[kWrite];
      return -1;
    }
    if ((long long)size > after[kWrite] - written) size = (size_t)(after[kWrite] - written);
  }
  const ssize_t done = ((ssize_t(*)(int, const void*, size_t))Next("write"))(fd, data, size);
  if (counted && done > 0) {
    written += done;
    if (stop_at >= 0 && written >= stop_at) {
      stop_at = -1;
      raise(SIGSTOP);
    }
  }
  return done;
}

static ssize_t PwriteShim(const char* name, int fd, const void* data, size_t size, off_t offset) {
  Parse();
  struct stat st;
  if (failure[kPwrite] != 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (pwritten >= after[kPwrite]) {
      errno = failure[kPwrite];
      return -1;
    }
    if ((long long)size > after[kPwrite] - pwritten) size = (size_t)(after[kPwrite] - pwritten);
  }
  const ssize_t done = ((ssize_t(*)(int, const void*, size_t, off_t))Next(name))(fd, data, size, offset);
  if (done > 0) pwritten += done;
  return done;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  return PwriteShim("pwrite", fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  return PwriteShim("pwrite64", fd, data, size, offset);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* argument) {
  Parse();
  if (failure[kPthreadCreate] != 0) return failure[kPthreadCreate];
  return ((int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))Next("pthread_create"))(
      thread, attr, start, argument);
}
