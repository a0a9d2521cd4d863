// Diagnostic lines on standard error. Debug lines appear only when VINDLE_LOG=debug; warnings
// always. One line per call, prefixed "[vindle] "; never log a token, code, verifier or secret.
// A line may carry text from outside (a file name, a server's words): every character that
// could end the line or steer a terminal is written escaped, so one call stays one line.
//
// Thread rules: any thread.
#pragma once

#include <string>
#include <string_view>

namespace vindle {

bool debug_logging();
void log_debug(std::string_view line);
void log_warning(std::string_view line);

// `text` with the C0 controls, DEL, the C1 controls (U+0080 to U+009F) and U+2028 and U+2029
// written as \uXXXX; every other byte as it is.
std::string escape_for_log(std::string_view text);

}  // namespace vindle
