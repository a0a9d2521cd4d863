// How outside text is written into a log line (log.h writes every line through it).
//
// Thread rules: any thread.
#pragma once

#include <string>
#include <string_view>

namespace vindle {

// `text` with the C0 controls, DEL, the C1 controls (U+0080 to U+009F) and U+2028 and U+2029
// written as \uXXXX, so one log call stays one line and cannot steer a terminal; every other
// byte as it is.
std::string escape_for_log(std::string_view text);

}  // namespace vindle
