/*
 * Builds SVG markup as strings, for a usage bar and for a chart of stacked columns. Both work out
 * sizes as doubles, print them through Fixed and pass labels through Escape before they enter the
 * markup. ColumnChart finds the highest day first, since the axis and each column's height are
 * scaled by it. SeriesColour gives the chart and its legend the same colour for the same index.
 */
#include "svg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "html.h"

namespace corvane::cli::serve {
namespace {

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

constexpr std::array<std::string_view, 10> kColours = {"#1f6fb2", "#e07b00", "#2e8b57", "#b03a7a", "#6b4fbb",
                                                        "#8c6d1f", "#00838f", "#c62828", "#546e7a", "#7cb342"};

// The axis's top: the least of 4, 6, 8, 12, 16 or 20 times a power of ten (so
// that its quarters are round) at or above `value`.
std::int64_t RoundUp(std::int64_t value) {
  // For 150 the steps 4 to 20 fall short at power 1; at power 10, 40, 60, 80 and 120 do too, and
  // 160 is returned, with quarters of 40.
  std::int64_t power = 1;
  while (true) {
    for (const std::int64_t step : {4, 6, 8, 12, 16, 20}) {
      if (step * power >= value) return step * power;
    }
    // Keeps the products within 64 bits: the last power tried is 10^17, whose largest product is 2
    // * 10^18. Beyond that the value itself is the top.
    if (power > INT64_MAX / 100) return value;
    power *= 10;
  }
}

}  // namespace

// Colours repeat after ten, so series 10 looks like series 0.
std::string_view SeriesColour(std::size_t index) { return kColours[index % kColours.size()]; }

std::string UsageBar(std::int64_t issued, std::int64_t reserved, std::int64_t size, bool warned,
                     std::string_view label) {
  // A size of zero or less would break the division, so 1 stands in.
  const double total = size > 0 ? static_cast<double>(size) : 1;
  const double issued_width = std::clamp(100.0 * static_cast<double>(issued) / total, 0.0, 100.0);
  // Limited to what the issued part leaves, so the two never run past the bar: 900 issued and 300
  // reserved of 1000 give widths 90 and 10.
  const double reserved_width = std::clamp(100.0 * static_cast<double>(reserved) / total, 0.0, 100.0 - issued_width);
  std::string svg = "<svg viewBox=\"0 0 100 10\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"" +
                    Escape(label) + "\"><title>" + Escape(label) + "</title>";
  // SVG paints in document order: the grey ground has to come before the parts that cover it. The
  // box is 100 wide, so a percentage serves directly as a width.
  svg += "<rect width=\"100\" height=\"10\" fill=\"#e3e7ee\"/>";
  svg += "<rect width=\"" + Fixed(issued_width) + "\" height=\"10\" fill=\"" + (warned ? "#c62828" : "#1f6fb2") +
         "\"/>";
  svg += "<rect x=\"" + Fixed(issued_width) + "\" width=\"" + Fixed(reserved_width) +
         "\" height=\"10\" fill=\"#f0b429\"/>";
  svg += "</svg>";
  return svg;
}

std::string ColumnChart(const StackedColumns& chart, std::string_view caption) {
  constexpr double kLeft = 60, kTop = 12, kHeight = 220, kBottom = 40, kColumn = 18, kGap = 6;
  // No days still get the room of one column: 60 + 24 + 30 = 114.
  const double width = kLeft + static_cast<double>(std::max<std::size_t>(chart.days.size(), 1)) * (kColumn + kGap) + 30;
  // Starting from 1 keeps the axis top above zero, which the heights are divided by, even when the
  // chart has no counts.
  std::int64_t highest = 1;
  for (const auto& day : chart.values) {
    std::int64_t sum = 0;
    for (const std::int64_t value : day) sum += value;
    highest = std::max(highest, sum);
  }
  const std::int64_t most = RoundUp(highest);
  std::string svg = "<svg viewBox=\"0 0 " + Fixed(width) + " " + Fixed(kTop + kHeight + kBottom) +
                    "\" role=\"img\" aria-label=\"" + Escape(caption) + "\"><title>" + Escape(caption) + "</title>";
  svg += "<g font-size=\"10\" fill=\"#5b6475\">";
  for (int tick = 0; tick <= 4; ++tick) {
    // SVG's y grows downwards, so tick 0 lies at 232 and tick 4 at 12.
    const double y = kTop + kHeight - kHeight * tick / 4;
    svg += "<line x1=\"" + Fixed(kLeft) + "\" x2=\"" + Fixed(width - 5) + "\" y1=\"" + Fixed(y) + "\" y2=\"" +
           Fixed(y) + "\" stroke=\"#e3e7ee\"/>";
    svg += "<text x=\"" + Fixed(kLeft - 4) + "\" y=\"" + Fixed(y + 3) + "\" text-anchor=\"end\">" +
           std::to_string(most * tick / 4) + "</text>";
  }
  for (std::size_t d = 0; d < chart.days.size(); ++d) {
    const double x = kLeft + static_cast<double>(d) * (kColumn + kGap) + kGap / 2;
    double y = kTop + kHeight;
    // The bounds let `values` have fewer days than `days`, or a day fewer counts than there are
    // series; what is absent is not drawn.
    for (std::size_t s = 0; s < chart.series.size() && d < chart.values.size() && s < chart.values[d].size(); ++s) {
      const std::int64_t value = chart.values[d][s];
      if (value <= 0) continue;
      const double h = kHeight * static_cast<double>(value) / static_cast<double>(most);
      // `y` climbs from the base line, so each part stands on the one before. With a top of 160, a
      // count of 40 is 55 high and reaches from 232 up to 177.
      y -= h;
      svg += "<rect x=\"" + Fixed(x) + "\" y=\"" + Fixed(y) + "\" width=\"" + Fixed(kColumn) + "\" height=\"" +
             Fixed(h) + "\" fill=\"" + std::string(SeriesColour(s)) + "\"><title>" + Escape(chart.days[d]) + " " +
             Escape(chart.series[s]) + ": " + std::to_string(value) + "</title></rect>";
    }
    // Every day's label would crowd a long period: every seventh, and the
    // last unless one stands just before it.
    const std::size_t last = chart.days.size() - 1;
    // With 16 days the labels fall on 0, 7 and 15; day 14 is left out, being 1 before the last.
    // With 18 days it stays, being 3 before.
    if ((d % 7 == 0 && (d == last || last - d >= 3)) || d == last) {
      const double lx = x + kColumn / 2;
      const double ly = kTop + kHeight + 8;
      // Cuts the year from "2026-12-17" to leave "12-17"; the minimum keeps substr from throwing
      // on a label shorter than five characters.
      svg += "<text x=\"" + Fixed(lx) + "\" y=\"" + Fixed(ly) + "\" transform=\"rotate(40 " + Fixed(lx) + " " +
             Fixed(ly) + ")\">" + Escape(chart.days[d].substr(std::min<std::size_t>(5, chart.days[d].size()))) +
             "</text>";
    }
  }
  svg += "</g></svg>";
  return svg;
}

}  // namespace corvane::cli::serve
