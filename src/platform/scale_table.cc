/*
 * Parses the scale text into a list of scales by monitor index and a map of scales by monitor
 * name, and answers lookups from them. parse() walks the text one comma at a time and counts every
 * entry, including empty and named ones, toward the index, so "left=2,1.25" gives index 1 the
 * scale 1.25. scale_for() prefers a name match over the index.
 */
#include "platform/scale_table.h"

#include <charconv>
#include <cstdlib>

namespace vindle::platform {
namespace {

Result<double> parse_scale(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Rejects empty text, trailing characters such as "1.5x", and values outside [0.5, 4]; the
  // negated range test also rejects NaN.
  if (copy.empty() || end != copy.c_str() + copy.size() || !(value >= 0.5 && value <= 4.0)) {
    return Result<double>::failure("invalid scale \"" + copy + "\" (expected 0.5 to 4)");
  }
  return value;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

Result<ScaleTable> ScaleTable::parse(std::string_view text) {
  ScaleTable table;
  size_t index = 0;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view entry = trim(text.substr(0, comma));
    if (!entry.empty()) {
      const size_t eq = entry.rfind('=');
      // rfind takes the last '=', so "a=b=2" names "a=b"; an entry without '=' is a bare index
      // scale.
      const Result<double> scale = parse_scale(eq == std::string_view::npos ? entry : entry.substr(eq + 1));
      if (!scale.ok()) return Result<ScaleTable>::failure(scale.error());
      if (eq == std::string_view::npos) {
        // Gaps fill with the default: "1.5,,2" gives [1.5, 1.0, 2.0].
        table.by_index_.resize(index + 1, 1.0);
        table.by_index_[index] = scale.value();
      } else {
        table.by_name_[std::string(entry.substr(0, eq))] = scale.value();
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    ++index;
  }
  return table;
}

double ScaleTable::scale_for(size_t index, std::string_view name) const {
  if (auto it = by_name_.find(name); it != by_name_.end()) return it->second;
  return index < by_index_.size() ? by_index_[index] : 1.0;
}

}  // namespace vindle::platform
