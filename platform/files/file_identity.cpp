/*
 * Compares two targets by identity. For two files with an identity missing, the strict test says
 * false, the cautious one true.
 */
#include "file_identity.h"

namespace corvane {

bool IsSameFile(const FileTarget& a, const FileTarget& b) {
  return a.is_file && b.is_file && a.identity && b.identity && *a.identity == *b.identity;
}

bool MayBeSameFile(const FileTarget& a, const FileTarget& b) {
  if (!a.is_file || !b.is_file) return false;
  return !a.identity || !b.identity || *a.identity == *b.identity;
}

}  // namespace corvane
