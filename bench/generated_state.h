// A generated persisted state for the benchmarks: one folder, a list per 200 items, `items` task
// items with the fields a page writes, in stage "app" for a local-only user. The text is what the
// page's JSON.stringify would send (no white space, keys in the records' order).
#pragma once

#include <string>

namespace vindle::bench {

std::string generated_state(int items);

}  // namespace vindle::bench
