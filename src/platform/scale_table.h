// The per-monitor scale table of backends whose toolkit has no fractional per-monitor scale.
//
// The toolkit runs at scale 1; the table says what scale each monitor really has, so the
// program can size windows in physical pixels and zoom its pages to keep CSS pixels logical.
// Every monitor defaults to 1.0. The text form (the VINDLE_SCALES environment variable) is a
// comma-separated list of entries, each either a scale for the monitor at that index ("1.5") or
// "NAME=SCALE" for every monitor with that name; empty entries keep the default. Scales must lie
// in [0.5, 4].
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vindle::platform {

class ScaleTable final {
 public:
  static Result<ScaleTable> parse(std::string_view text);

  // The scale of the monitor at `index` named `name`: a name entry wins over an index entry.
  double scale_for(size_t index, std::string_view name) const;

 private:
  std::vector<double> by_index_;
  std::map<std::string, double, std::less<>> by_name_;
};

}  // namespace vindle::platform
