/*
 * Finds a top-level window by its name and reads the size and position hints a window manager sees
 * on it, through a display connection opened and closed on each call. normal_hints_of walks the
 * root window's direct children from XQueryTree and checks each name with titled. It stops at the
 * first titled child whose hints can be read, and hints_of turns those hints into a NormalHints.
 */
#include "size_hints_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vindle::testing {
namespace {

bool titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  // XFetchName gives zero or a null name when the window has none; the name is freed only when one
  // was fetched.
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

std::optional<NormalHints> hints_of(Display* display, Window window) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, window, &hints, &supplied) == 0) return std::nullopt;
  NormalHints out;
  out.program_position = (hints.flags & (PPosition | USPosition)) != 0;
  out.has_min = (hints.flags & PMinSize) != 0;
  out.has_max = (hints.flags & PMaxSize) != 0;
  // The sizes are copied whatever the flags say, so has_min and has_max tell whether they mean
  // anything.
  out.min_width = hints.min_width;
  out.min_height = hints.min_height;
  out.max_width = hints.max_width;
  out.max_height = hints.max_height;
  return out;
}

}  // namespace

std::optional<NormalHints> normal_hints_of(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<NormalHints> found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    // A titled window without hints leaves found empty, so the search goes on to later children.
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (titled(display, children[i], title)) found = hints_of(display, children[i]);
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace vindle::testing
