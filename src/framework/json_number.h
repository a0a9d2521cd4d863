// Whether a page holds a JSON number as written. A page reads a number as the nearest double
// (JSON.parse) and writes it back in that double's shortest spelling (JSON.stringify): a number
// with more digits than a double carries (12345678901234567891), or beyond its range (1e400,
// 1e-400), comes back as another value, and the first save would keep only that one.
//
// Thread rules: a pure function, any thread.
#pragma once

#include <string_view>

namespace vindle {

// Whether the value of `literal`, a number as JSON spells it, is exactly the value of the
// shortest spelling of its nearest double. Spellings of one value are one number: 1.0 and 1, 1e2
// and 100, -0 and 0 all read back as they were.
bool page_holds_number(std::string_view literal);

}  // namespace vindle
