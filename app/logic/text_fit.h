// Room for a control's text: the window keeps the places of its definition
// where the text fits them, and widens a control whose text (in the
// language and at the scale it runs at) would be cut off. Pure; the window
// measures the text in the control's own font.
#pragma once

namespace corvane::app {

struct Span {
  int left, width;
  friend bool operator==(const Span&, const Span&) = default;
};

// The horizontal span of a control at `span` whose text needs `needed`
// pixels (its width and the control's own edges, button or icon), in a
// container `container_width` pixels wide. Unchanged when it fits;
// otherwise widened to `needed`: a right-aligned control keeps its right
// edge (so that a label still ends at its field) and grows to the left, any
// other keeps its left edge and grows to the right; never past an edge of
// the container, from which it is moved back in as far as it can go.
//
//   FitText({16, 120}, 100, false, 400) == Span{16, 120}
//   FitText({16, 120}, 130, true, 400) == Span{6, 130}
//   FitText({300, 80}, 120, false, 400) == Span{280, 120}
Span FitText(Span span, int needed, bool right_aligned, int container_width);

}  // namespace corvane::app
