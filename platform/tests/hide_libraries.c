/* A stand-in for dlopen, preloaded (LD_PRELOAD) into corvane by the tests:
 * the libraries named in CORVANE_HIDDEN_LIBRARIES, separated by colons
 * ("libsqlite3.so.0:libcrypto.so.3"), cannot be loaded, as on a system
 * without them; every other library is loaded as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

static int Hidden(const char* file) {
  const char* list = getenv("CORVANE_HIDDEN_LIBRARIES");
  const size_t length = strlen(file);
  while (list != NULL && *list != '\0') {
    const char* end = strchr(list, ':');
    const size_t size = end != NULL ? (size_t)(end - list) : strlen(list);
    if (size == length && strncmp(list, file, size) == 0) return 1;
    list = end != NULL ? end + 1 : NULL;
  }
  return 0;
}

void* dlopen(const char* file, int mode) {
  static void* (*real)(const char*, int);
  if (real == NULL) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  if (file != NULL && Hidden(file)) return NULL;
  return real(file, mode);
}
