// Placing the main window in the middle of the screen.
#pragma once

namespace corvane::app {

struct Origin {
  int x, y;
};

// The top-left corner that centres a window of `width` × `height` on a screen
// of `screen_width` × `screen_height`, in whole pixels (rounded towards zero).
//
//   CentredOrigin(1280, 1024, 427, 343) == Origin{426, 340}
constexpr Origin CentredOrigin(int screen_width, int screen_height, int width, int height) {
  return {(screen_width - width) / 2, (screen_height - height) / 2};
}

}  // namespace corvane::app
