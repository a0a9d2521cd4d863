/*
 * Writes the message as one prefixed line to standard error, flushes it, then aborts.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace vindle {

void fatal(std::string_view message) {
  std::fprintf(stderr, "[vindle] %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace vindle
