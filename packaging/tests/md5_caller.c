/* A caller of the md5 library as its users build one: md5.h and the
 * library's import library or -lmd5. Prints the digest of "abc". */
#include <stdio.h>

#include "md5.h"

int main(void) {
  printf("%s\n", MDString("abc", 3));
  return 0;
}
