// Which font files of the built pages no page ever asks for: in a stylesheet's @font-face, the
// sources after a WOFF2 source are fallbacks for engines without WOFF2, and every engine that
// shows these pages reads WOFF2. The embedder leaves those files out. Build-time code (linked
// into tools/embed_assets and, for its tests, into vindle_assets).
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vindle {

// The asset keys ("/assets/x.woff") of the font files that the stylesheet `css`, itself served
// under `css_key`, lists only behind a WOFF2 source of the same face. Relative addresses are
// resolved against the stylesheet's own directory; data: and remote addresses are never keys.
std::set<std::string> fallback_font_keys(std::string_view css_key, std::string_view css);

}  // namespace vindle
