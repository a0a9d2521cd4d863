// fatal(): the one way the native tier stops on a broken expectation (a poisoned lock, state used
// before it was registered, a result that had to be a success). It writes one line to standard
// error and ends the process at once, in every build type; nothing is unwound.
#pragma once

#include <string_view>

namespace vindle {

[[noreturn]] void fatal(std::string_view message);

}  // namespace vindle
