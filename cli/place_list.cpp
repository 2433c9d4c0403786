#include "place_list.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::cli {

void PlaceList::Reserve(std::uint64_t expected) {
  // Most steps take one byte. A reservation that cannot be had is no fault:
  // the buffers grow as places come.
  if (expected > static_cast<std::size_t>(-1)) return;
  const auto count = static_cast<std::size_t>(expected);
  if (steps_.TryReserve(count)) checkpoints_.TryReserve((count >> kCheckpointShift) + 1);
}

void PlaceList::Push(LinePlace place) {
  const bool new_file = size_ == 0 || place.file != last_.file;
  if (place.line == 0 || (size_ != 0 && (place.file < last_.file || (!new_file && place.line <= last_.line)))) {
    throw std::invalid_argument("line places must come in increasing order");
  }
  if (new_file) files_.push_back({size_, place.file});
  // The step is the line itself at the start of a file, else the distance
  // from the line before; it is at least 1, and 1 less is written in groups
  // of 7 bits, the lowest first, the high bit telling that more follow.
  std::uint64_t step = (new_file ? place.line : place.line - last_.line) - 1;
  while (step >= 0x80) {
    steps_.push_back(static_cast<std::uint8_t>(step | 0x80));
    step >>= 7;
  }
  steps_.push_back(static_cast<std::uint8_t>(step));
  if ((size_ & ((1u << kCheckpointShift) - 1)) == 0) checkpoints_.push_back({steps_.size(), place.line});
  last_ = place;
  ++size_;
}

void PlaceList::Reader::StartAt(std::uint64_t checkpoint) {
  const Checkpoint& c = list_->checkpoints_[checkpoint];
  index_ = checkpoint << kCheckpointShift;
  offset_ = c.offset;
  const auto& files = list_->files_;
  const auto after = std::upper_bound(files.begin(), files.end(), index_,
                                      [](std::uint64_t index, const FileStart& f) { return index < f.first_index; });
  file_entry_ = static_cast<std::size_t>(after - files.begin()) - 1;
  next_file_start_ = after == files.end() ? static_cast<std::uint64_t>(-1) : after->first_index;
  place_ = {files[file_entry_].file, c.line};
  started_ = true;
}

LinePlace PlaceList::Reader::At(std::uint64_t index) {
  // Reading on from where the reader stands pays while the target is near;
  // otherwise start from the target's checkpoint.
  if (!started_ || index < index_ || index - index_ >= (2u << kCheckpointShift)) {
    StartAt(index >> kCheckpointShift);
  }
  const std::uint8_t* steps = list_->steps_.data();
  while (index_ < index) {
    std::uint64_t step = 0;
    int shift = 0;
    std::uint8_t byte;
    do {
      byte = steps[offset_++];
      step |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      shift += 7;
    } while (byte & 0x80);
    ++index_;
    if (index_ == next_file_start_) {
      ++file_entry_;
      const auto& files = list_->files_;
      next_file_start_ =
          file_entry_ + 1 < files.size() ? files[file_entry_ + 1].first_index : static_cast<std::uint64_t>(-1);
      place_ = {files[file_entry_].file, step + 1};
    } else {
      place_.line += step + 1;
    }
  }
  return place_;
}

}  // namespace corvane::cli
