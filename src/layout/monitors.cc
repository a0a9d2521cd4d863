/*
 * Converts the desktop's monitors into the placement rules' `Area` values and picks the monitor a
 * layout asks for, with fallbacks. describe_monitors builds the records for list_monitors, and
 * to_json then writes each record out.
 */
#include "layout/monitors.h"

namespace vindle {

Area work_area_of(const platform::Monitor& monitor) {
  const platform::Rect& r = monitor.work_area;
  return Area{r.x, r.y, r.width, r.height};
}

Area bounds_of(const platform::Monitor& monitor) {
  const platform::Rect& r = monitor.bounds;
  return Area{r.x, r.y, r.width, r.height};
}

Result<platform::Monitor> pick_monitor(const platform::Desktop& desktop, std::uint64_t index) {
  // The list is read once, so the index test and the element taken come from the same snapshot. A
  // desktop that lists monitors but reports no primary falls through to the first one.
  std::vector<platform::Monitor> monitors = desktop.monitors();
  if (index < monitors.size()) return std::move(monitors[index]);
  if (std::optional<platform::Monitor> primary = desktop.primary_monitor()) {
    return std::move(*primary);
  }
  if (!monitors.empty()) return std::move(monitors.front());
  return Error{"No se encontró ningún monitor"};
}

std::vector<MonitorInfo> describe_monitors(const std::vector<platform::Monitor>& monitors,
                                           std::optional<std::uint64_t> primary_id) {
  std::vector<MonitorInfo> out;
  out.reserve(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const platform::Monitor& m = monitors[i];
    const double s = m.scale_factor;
    out.push_back(MonitorInfo{
        .index = i,
        .name = m.name.empty() ? "Monitor " + std::to_string(i + 1) : m.name,
        .width = round_u32(as_u32(m.bounds.width) / s),
        .height = round_u32(as_u32(m.bounds.height) / s),
        .primary = primary_id.has_value() && *primary_id == m.id,
    });
  }
  return out;
}

nlohmann::ordered_json to_json(const MonitorInfo& info) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["index"] = info.index;
  out["name"] = info.name;
  out["width"] = info.width;
  out["height"] = info.height;
  out["primary"] = info.primary;
  return out;
}

}  // namespace vindle
