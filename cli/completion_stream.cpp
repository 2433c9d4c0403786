#include "completion_stream.h"

#include <algorithm>

#include "completion.h"

namespace corvane::cli {

bool CompletionStream::NextPiece(std::string_view& piece, std::size_t budget) {
  // The empty content still has one (empty) line; otherwise the content is
  // done when every byte has been taken.
  if (started_ && position_ == content_.size()) return false;
  started_ = true;

  const std::string_view rest = content_.substr(position_);
  std::size_t length = rest.size();
  if (rest.size() > budget) {
    // Cut behind the first CR LF that ends at or after the budget. The
    // piece then ends with a separator, which completion absorbs as the end
    // of its last line, so every line is completed exactly once, whole.
    const std::size_t separator = rest.find("\r\n", std::max<std::size_t>(budget, 1) - 1);
    if (separator != std::string_view::npos) length = separator + 2;
  }
  piece = rest.substr(0, length);
  position_ += length;
  return true;
}

bool CompletionStream::NextChunk(std::string& out, std::size_t budget) {
  std::string_view piece;
  if (!NextPiece(piece, budget)) return false;
  AppendCompletedFile(piece, mode_, out);
  return true;
}

}  // namespace corvane::cli
