// The two records that commands take whole: `PanelLayout` (under "layout" of set_panel_layout) and
// `PopupReq` (under "req" of show_popup), and their decoding from JSON.
//
// Each record is accepted as an object (keys visited in byte order, unknown keys skipped, required
// fields checked afterwards in declaration order) or as an array (element i is field i). A value
// that does not decode gives the decoder's message, which the router puts into its argument error
// text. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace vindle {

// Where the panel page wants the panel window. Fields in declaration order.
struct PanelLayout {
  std::uint64_t monitor = 0;     // index into the available monitors
  std::string side;              // "top", "right"; anything else is the left edge
  std::string mode;              // "docked"; anything else floats with a margin
  double width = 0;              // logical pixels
  double reserve = 0;            // carried, never read by the placement
  bool strip = false;            // shrink a side panel to the auto-hide strip
  std::optional<double> height;  // logical pixels; read by the top layout only
};

// What the popup window is to show and where. Fields in declaration order.
struct PopupReq {
  std::string kind;                             // "menu", "update", "notice", else like "palette"
  double width = 0;                             // logical pixels, margin included on both sides
  double height = 0;                            // logical pixels, margin included on both sides
  double pad = 0;                               // transparent margin, logical pixels
  std::optional<std::array<double, 4>> anchor;  // x, y, width, height beside which a menu opens
  std::string side;                             // "right" opens a menu to the anchor's left
};

// The rectangles a floating window's page draws in: x, y, width, height each, logical pixels from
// the window's top left corner (what the window shows and where it takes the pointer).
using DrawnAreas = std::vector<std::array<double, 4>>;

Result<PanelLayout> decode_panel_layout(const nlohmann::ordered_json& value);
Result<DrawnAreas> decode_drawn_areas(const nlohmann::ordered_json& value);
Result<PopupReq> decode_popup_req(const nlohmann::ordered_json& value);

}  // namespace vindle
