#include "base/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vindle {
namespace {

void write_line(std::string_view line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "[vindle] %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace

bool debug_logging() {
  static const bool enabled = [] {
    const char* level = std::getenv("VINDLE_LOG");
    return level && std::strcmp(level, "debug") == 0;
  }();
  return enabled;
}

void log_debug(std::string_view line) {
  if (debug_logging()) write_line(line);
}

void log_warning(std::string_view line) { write_line(line); }

}  // namespace vindle
