// The real backend: GTK 3 on X11 with one WebKitGTK web view per window.
//
// Run with GDK_SCALE=1: the toolkit then works in physical pixels, and the per-monitor scale table
// (VINDLE_SCALES, see platform/scale_table.h) gives each monitor its real scale, applied as the
// page zoom of the windows on it.
//
// Thread rules: create the platform on the thread that will run its loop.
#pragma once

#include <memory>

#include "framework/result.h"
#include "platform/platform.h"

namespace vindle::platform {

// Fails when no display can be opened or the scale table does not parse.
Result<std::unique_ptr<Platform>> make_gtk_platform();

}  // namespace vindle::platform
