#include "piece_reader.h"

#include <algorithm>

#include "grow_for_writing.h"

namespace corvane::cli {
namespace {

// Read beyond the budget in the same call, so that the LF that ends a piece
// is normally found without another read.
constexpr std::size_t kLookahead = 4096;

}  // namespace

void PieceReader::ReadMore(std::string& piece, std::size_t size) {
  const std::size_t old_size = piece.size();
  GrowForWriting(piece, old_size + size);
  const std::size_t n = read_(piece.data() + old_size, size);
  piece.resize(old_size + n);
  if (n == 0) ended_ = true;
}

bool PieceReader::Next(std::string& piece, std::size_t budget) {
  const bool first = !started_;
  started_ = true;
  piece.assign(carry_);
  carry_.clear();
  // An LF ends the piece if it ends at or after the budget.
  std::size_t search_from = std::max<std::size_t>(budget, 1) - 1;
  for (;;) {
    if (piece.size() > search_from) {
      const std::size_t lf = piece.find('\n', search_from);
      if (lf != std::string::npos) {
        carry_.assign(piece, lf + 1);
        piece.resize(lf + 1);
        break;
      }
      search_from = piece.size();
    }
    if (ended_) break;
    ReadMore(piece, std::max(budget, piece.size()) - piece.size() + kLookahead);
  }
  // An input that ends right behind the last piece has no more pieces.
  if (piece.empty() && !first) return false;
  done_ += piece.size();
  return true;
}

}  // namespace corvane::cli
