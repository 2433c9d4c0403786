// File identity on Windows: the volume serial number and the file index of
// GetFileInformationByHandle. Paths are ANSI code page text.
#include <windows.h>

#include <string>

#include "file_identity.h"

namespace corvane {

FileTarget TargetOfHandle(void* handle) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || GetFileType(handle) != FILE_TYPE_DISK) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return {true, std::nullopt};
  return {true, FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}};
}

FileTarget TargetOf(std::string_view path) {
  // No access rights are asked for, and everyone else's are shared, so that
  // a file that another program holds open can still be identified; folders
  // open too (FILE_FLAG_BACKUP_SEMANTICS).
  const HANDLE handle =
      CreateFileA(std::string(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileTarget target = TargetOfHandle(handle);
  CloseHandle(handle);
  // An existing path that cannot be identified still names a file.
  target.is_file = true;
  return target;
}

}  // namespace corvane
