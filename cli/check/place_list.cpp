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

namespace {

// A number in groups of 7 bits, the lowest first, the high bit of a byte
// telling that more follow.
void PushNumber(std::uint64_t value, GrowingBuffer<std::uint8_t>& out) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t ReadNumber(const std::uint8_t* bytes, std::uint64_t& offset) {
  std::uint64_t value = 0;
  int shift = 0;
  std::uint8_t byte;
  do {
    byte = bytes[offset++];
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  return value;
}

}  // namespace

void PlaceList::Push(LinePlace place) {
  const bool new_file = size_ == 0 || place.file != last_.file;
  const bool later = new_file ? place.file > last_.file || size_ == 0
                              : place.line > last_.line || (place.line == last_.line && place.column > last_.column);
  if (place.line == 0 || !later) throw std::invalid_argument("line places must come in increasing order");
  if (new_file) files_.push_back({size_, place.file});
  // The step is the line itself at the start of a file, else the distance
  // from the line before. A place without a column has a step of 1 or more
  // and writes 1 less; a place with a column writes the step (0 on the line
  // before) and then its column less 1. The first byte holds a bit that
  // tells which, then the lowest 6 bits of the step; the rest follows in
  // groups of 7 bits, as every number here.
  const bool column = place.column != 0;
  std::uint64_t step = (new_file ? place.line : place.line - last_.line) - (column ? 0 : 1);
  steps_.push_back(static_cast<std::uint8_t>((step >= 0x40 ? 0x80 : 0) | (step & 0x3F) << 1 | (column ? 1 : 0)));
  if (step >= 0x40) PushNumber(step >> 6, steps_);
  if (column) PushNumber(place.column - 1, steps_);
  if ((size_ & ((1u << kCheckpointShift) - 1)) == 0) {
    checkpoints_.push_back({steps_.size(), place.line, place.column});
  }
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
  place_ = {files[file_entry_].file, c.line, c.column};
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
    const std::uint8_t first = steps[offset_++];
    std::uint64_t step = first >> 1 & 0x3F;
    if (first & 0x80) step |= ReadNumber(steps, offset_) << 6;
    const bool column = first & 1;
    if (!column) ++step;
    ++index_;
    if (index_ == next_file_start_) {
      ++file_entry_;
      const auto& files = list_->files_;
      next_file_start_ =
          file_entry_ + 1 < files.size() ? files[file_entry_ + 1].first_index : static_cast<std::uint64_t>(-1);
      place_ = {files[file_entry_].file, step, 0};
    } else {
      place_.line += step;
    }
    place_.column = column ? static_cast<std::uint32_t>(ReadNumber(steps, offset_) + 1) : 0;
  }
  return place_;
}

}  // namespace corvane::cli
