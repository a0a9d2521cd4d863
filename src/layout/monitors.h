// Monitors as the placement commands see them: choosing the monitor a `PanelLayout` names, and
// describing the monitors to the pages (`MonitorInfo`).
//
// Main thread only (the desktop's rule).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "layout/bounds.h"
#include "platform/desktop.h"

namespace vindle {

// The work area and the full rectangle of a monitor in the placement rules' terms.
Area work_area_of(const platform::Monitor& monitor);
Area bounds_of(const platform::Monitor& monitor);

// The monitor at `index` among the available ones; past the end, the primary monitor, else the
// first one; "No se encontró ningún monitor" when there is none at all.
Result<platform::Monitor> pick_monitor(const platform::Desktop& desktop, std::uint64_t index);

// One monitor as list_monitors answers it. Sizes are logical pixels.
struct MonitorInfo {
  std::uint64_t index = 0;
  std::string name;  // "Monitor N" (N = index + 1) when the monitor has no name
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool primary = false;

  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// `primary_id` is the primary monitor's identity, none when there is no primary monitor. A
// monitor is primary when it is that monitor, whatever the names say (names may be missing or
// repeated).
std::vector<MonitorInfo> describe_monitors(const std::vector<platform::Monitor>& monitors,
                                           std::optional<std::uint64_t> primary_id);

// A JSON object with the keys index, name, width, height, primary in this order.
nlohmann::ordered_json to_json(const MonitorInfo& info);

}  // namespace vindle
