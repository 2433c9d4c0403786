// Writing a file so that it appears under its name only when it is
// complete: the bytes go to a new file in the same folder, and Commit()
// flushes it and puts it in the place of the path in one step (rename(2);
// ReplaceFile or MoveFileEx on Windows). Until then the path keeps what it
// held, and a failed or interrupted write leaves no new file behind:
// - on Linux the new file has no name at all (O_TMPFILE) until Commit(),
//   where the file system allows it; elsewhere it is a hidden name that the
//   destructor and the interrupt handlers of temporary_files.h remove, and
//   that a later Open() in the same folder removes once the process that
//   made it, on this host, has gone (killed outright);
// - on Windows it is marked for deletion on close until Commit(), so even a
//   killed process leaves nothing, where the system allows it.
// The file keeps what the file system keeps for the path: its permission
// bits and owner on POSIX systems (a new file gets 0666 less the umask;
// a file system without Unix permissions keeps neither, and is written all
// the same);
// its attributes, security and short name through ReplaceFile on Windows.
// A symbolic link stays a link: the file it points to is replaced.
//
// Paths that name no regular file (a device, a FIFO) are written directly;
// so is, when the caller allows it, an existing file in a folder that lets
// no new file be made (Fallback::WriteInPlace).
//
//   StagedFile file;
//   if (file.Open("list.txt", StagedFile::Fallback::None) == 0 && file.Write(bytes) == 0 && file.Commit() == 0) …
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

#ifdef _WIN32
using SystemError = unsigned long;  // a Win32 error code, as GetLastError() gives it
#else
using SystemError = int;  // an errno value
#endif

class StagedFile {
 public:
  enum class Fallback {
    None,          // no new file beside the path: Open() fails
    WriteInPlace,  // no new file beside an existing path: write into it directly
  };

  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  // Closes the file; an uncommitted new file is removed.
  ~StagedFile();

  // Prepares writing `path`. An existing file that cannot be written as it
  // stands (read-only, locked, a folder) is refused with the reason it gave,
  // and nothing is created. Returns 0 or the error; failed_beside() then
  // tells whether it was the new file beside the path that could not be
  // made.
  SystemError Open(std::string_view path, Fallback fallback);

  // Appends all of `bytes`. Returns 0 or the error.
  SystemError Write(std::string_view bytes);

  // Tells the file system that about `bytes` bytes in all are coming to the
  // new file, so that it sets the space aside in one step rather than block
  // by block as the writes come (Linux: fallocate(2), keeping the size; a
  // new file of 170 MB on ext4 is then written about 7 % faster) and lays
  // the file out in few pieces. A hint only: nothing happens where the file
  // system cannot, on Windows, or for a file written directly, and a wrong
  // guess costs nothing, because Commit() gives back the space that the
  // writes did not fill.
  void Reserve(std::uint64_t bytes);

  // Writing directly: empties the file again and writes `bytes` from its
  // start, to put back what a failed write destroyed. Returns 0 or the error.
  SystemError Rewrite(std::string_view bytes);

  // Flushes the new file and puts it in the place of the path; writing
  // directly, closes the file. Returns 0 or the error; on an error the path
  // keeps its old content and the new file is removed.
  SystemError Commit();

  // Whether the bytes go straight into the path (no new file beside it).
  bool direct() const { return direct_; }
  // Whether the last Open() failed making the new file beside the path.
  bool failed_beside() const { return failed_beside_; }
  // Whether the last Open() failed giving the new file the old one's owner
  // or permission bits (where the file system keeps them; elsewhere that
  // is no failure).
  bool failed_mode() const { return failed_mode_; }

 private:
  void Discard();

#ifdef _WIN32
  void* handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));  // INVALID_HANDLE_VALUE
  bool existed_ = false;  // the path named a file when opened: ReplaceFile puts the new one in place
  bool marked_ = false;   // the new file is marked for deletion on close
#else
  int descriptor_ = -1;
  bool unnamed_ = false;  // an O_TMPFILE file: linked into the folder only by Commit()
  bool replaces_ = false;  // the path named a file when opened: its content is flushed before the rename
  std::uint64_t written_ = 0;   // bytes written to the new file
  std::uint64_t reserved_ = 0;  // bytes that Reserve() asked for
#endif
  std::string target_;     // the file that Commit() replaces or creates
  std::string temporary_;  // the new file's name while it has one, else empty
  int watch_ = -1;         // its slot in temporary_files.h
  bool direct_ = false;
  bool failed_beside_ = false;
  bool failed_mode_ = false;
};

}  // namespace corvane
