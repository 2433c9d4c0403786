// Transforms a sequence of pieces on several threads and writes the results
// in the order of the pieces. Reading, transforming and writing overlap, and
// at most 2 × workers pieces exist at a time, whatever the input's length.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::cli {

struct PipelineStages {
  // Replaces `input` with the next piece; returns false at the end. Runs on
  // the calling thread.
  std::function<bool(std::string& input)> read;
  // Appends the result for `input` to `output`, which arrives empty. Runs on
  // the worker threads, several pieces at once.
  std::function<void(std::string_view input, std::string& output)> transform;
  // Writes one result. Runs on one thread, in the order of the pieces.
  std::function<void(std::string_view output)> write;
};

// Runs the stages until every piece has been written. The first exception
// of any stage stops the others and is thrown here; pieces behind the one
// that failed are then never written.
void RunOrdered(const PipelineStages& stages, std::size_t workers);

}  // namespace corvane::cli
