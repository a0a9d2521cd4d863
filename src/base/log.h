// Diagnostic lines on standard error. Debug lines appear only when VINDLE_LOG=debug; warnings
// always. One line per call, prefixed "[vindle] "; never log a token, code, verifier or secret.
//
// Thread rules: any thread.
#pragma once

#include <string_view>

namespace vindle {

bool debug_logging();
void log_debug(std::string_view line);
void log_warning(std::string_view line);

}  // namespace vindle
