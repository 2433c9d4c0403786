// Inline SVG charts: drawn on the server, readable without scripts, each
// mark with a <title> that says its numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli::serve {

// A bar of `size` with the issued part, then the reserved part; red from
// the warning share on. `label` is the bar's title (plain text).
std::string UsageBar(std::int64_t issued, std::int64_t reserved, std::int64_t size, bool warned,
                     std::string_view label);

// Stacked columns: one per day, one part per series (station). values[d][s]
// is day d's count for series s. Day labels and series names are plain text.
struct StackedColumns {
  std::vector<std::string> days;
  std::vector<std::string> series;
  std::vector<std::vector<std::int64_t>> values;
};
std::string ColumnChart(const StackedColumns& chart, std::string_view caption);

// The colour of series `index`, as "#rrggbb", for the chart and its legend.
std::string_view SeriesColour(std::size_t index);

}  // namespace corvane::cli::serve
