// Xlib calls of the placement display test, kept apart because Xlib's macros (None, Status, ...)
// collide with C++ headers.
#pragma once

namespace vindle::testing {

// What a window manager sends when the user clicks a close button: WM_DELETE_WINDOW. False when
// the display cannot be opened.
bool send_close_request(unsigned long window);

}  // namespace vindle::testing
