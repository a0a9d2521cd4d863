#include "framework/connection_crowd.h"

#include <sys/resource.h>

#include <algorithm>

#include "base/log.h"

namespace vindle {
namespace {

std::size_t descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

CrowdLimits crowd_limits(std::size_t descriptors) {
  if (descriptors == 0) descriptors = descriptor_limit();
  const std::size_t max_open = std::clamp<std::size_t>(descriptors / 4, 64, 1024);
  // Half the room a turn: what one turn accepts cannot push out all that the turn before took
  // in, which is read first.
  return {max_open, max_open / 2};
}

QuietWarnings::QuietWarnings(std::chrono::milliseconds interval, Writer write,
                             std::function<Clock::time_point()> now)
    : interval_(interval),
      write_(write ? std::move(write) : Writer([](std::string_view line) { log_warning(line); })),
      now_(now ? std::move(now) : std::function<Clock::time_point()>(&Clock::now)) {}

void QuietWarnings::warn(std::string_view line) {
  const Clock::time_point now = now_();
  auto found = kinds_.find(line);
  if (found == kinds_.end()) {
    kinds_.emplace(std::string(line), Kind{now, 0});
    return write_(line);
  }
  Kind& kind = found->second;
  if (now - kind.last < interval_) {
    ++kind.left_out;
    return;
  }
  std::string text(line);
  if (kind.left_out > 0) {
    text += " (and " + std::to_string(kind.left_out) + " more like it since the last such line)";
  }
  kind = Kind{now, 0};
  write_(text);
}

}  // namespace vindle
