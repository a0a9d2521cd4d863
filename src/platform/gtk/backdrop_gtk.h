// The backdrop on GTK 3 / X11. There is no Windows build here, so the glass decision only ever
// asks for rounded corners; those are applied as an X shape with 8-pixel rounded corners that
// follows the window's size; every other attribute and accent call has nothing to act on here (the
// window manager has no acrylic to give) and is dropped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/backdrop.h"
#include "platform/desktop.h"

typedef struct _GtkWindow GtkWindow;

namespace vindle::platform {

// The backdrop of the GTK desktop's own windows (found by label on `desktop`, which must outlive
// the backdrop).
std::unique_ptr<Backdrop> make_gtk_backdrop(Desktop& desktop);

// `find_window` answers the toplevel of a window label, or null when there is none.
std::unique_ptr<Backdrop> make_gtk_backdrop(
    std::function<GtkWindow*(std::string_view label)> find_window);

}  // namespace vindle::platform
