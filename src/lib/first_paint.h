// The colour the windows' web views show before their pages paint: the surface colour of the
// theme saved in the settings file, so that a window comes up in its theme instead of white. The
// file is read with the store's own bounded, non-blocking open: a store path that is no regular
// file, or a huge one, gives the system's theme, and the store's load tells the user why.
//
// Thread rules: plain functions, any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/window.h"

namespace vindle {

// The pages' surface colours (their glass tone "--g-tone", web/src/styles/tokens.css; a test
// checks that the two agree).
inline constexpr platform::Rgb kLightSurface{250, 249, 253};
inline constexpr platform::Rgb kDarkSurface{20, 18, 28};

// The settings store file the panel page keeps its state in (web/src/bridge/platformBridge.ts).
inline constexpr std::string_view kStateStoreFile = "vindle.json";

// The surface of the theme saved under "state" › "settings" › "theme" in the store file `text`:
// "dark" and "light" name theirs; the system's theme ("system", or nothing readable: a first
// start, a file cut short in the settings, one too large to walk) is dark when `gtk_theme` (the GTK_THEME variable) asks for a dark
// variant, as the toolkit reads it, else light.
platform::Rgb surface_for_saved_theme(std::string_view text, std::string_view gtk_theme);

// The same for the file at `path`; a file that cannot be read, or is no regular file, counts as
// nothing readable.
platform::Rgb surface_for_store_file(const std::filesystem::path& path, std::string_view gtk_theme);

}  // namespace vindle
