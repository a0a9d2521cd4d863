// What a window manager reads about a window's size and place (WM_NORMAL_HINTS), through Xlib,
// kept apart because Xlib's macros (None, Status, ...) collide with C++ headers.
#pragma once

#include <optional>
#include <string>

namespace vindle::testing {

struct NormalHints {
  bool program_position = false;  // PPosition or USPosition: the window manager keeps the place
  bool has_min = false;
  bool has_max = false;
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
};

// The hints of the top-level window called `title` (the first one, when several are); nullopt
// when the display cannot be opened or no such window has hints.
std::optional<NormalHints> normal_hints_of(const std::string& title);

}  // namespace vindle::testing
