/*
 * Both log levels go through write_line, which escapes the text and then writes under a static
 * mutex, so lines from different threads never interleave. Whether debug lines appear is decided
 * once, at the first call to debug_logging.
 */
#include "base/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/log_text.h"

namespace vindle {
namespace {

void append_escape(unsigned code, std::string& out) {
  char text[8];
  // Six characters plus the terminator fit the 8-byte buffer for any code up to 0xffff; the
  // largest code passed is 0x2029.
  std::snprintf(text, sizeof text, "\\u%04x", code);
  out += text;
}

void write_line(std::string_view line) {
  const std::string safe = escape_for_log(line);
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "[vindle] %.*s\n", static_cast<int>(safe.size()), safe.data());
  std::fflush(stderr);
}

}  // namespace

std::string escape_for_log(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Past the end, next and third read as 0, so a lone trailing 0xc2 or 0xe2 is copied unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0u;
    if (byte < 0x20 || byte == 0x7f) {
      append_escape(byte, out);
    } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {  // U+0080 to U+009F
      append_escape(next, out);
      ++i;
    } else if (byte == 0xe2 && next == 0x80 && (third == 0xa8 || third == 0xa9)) {
      // A third byte of 0xa8 gives 0x2000 + 0x28 = 0x2028, and 0xa9 gives 0x2029.
      append_escape(0x2000 + third - 0x80, out);  // U+2028, U+2029
      i += 2;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

bool debug_logging() {
  // VINDLE_LOG is read only on the first call; later changes to it have no effect.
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
