// What the local servers that serve many connections from one loop (the single-instance socket,
// the sign-in listener) do against a crowd: how many connections they keep, and how often they
// say so in the log.
//
// Both take waiting connections from the backlog at once, at most `accepts_per_turn` a turn of
// their loop, so that the connections already open are read between two turns; and once
// `max_open` connections are open, the oldest is closed to make room for each new one. A real
// client (a later copy, the browser's redirect) sends its request as soon as it connects, so the
// oldest is the one that has been silent longest, and no number of silent clients can keep a real
// one out. `max_open` is a quarter of the process's descriptor limit, between 64 and 1,024, so a
// crowd never starves the rest of the program of descriptors.
//
// A crowd also means many refusals of the same kind; QuietWarnings writes each kind at most once
// per interval, and the line after a quiet spell says how many were left out.
//
// Thread rules: crowd_limits() any thread; a QuietWarnings belongs to one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vindle {

struct CrowdLimits {
  std::size_t max_open = 0;
  std::size_t accepts_per_turn = 0;
};

// For a process that may open `descriptors` files (nothing: its current limit).
CrowdLimits crowd_limits(std::size_t descriptors = 0);

// Whether a server that holds `open` connections closes its oldest before it adds one more.
inline bool must_make_room(std::size_t open, const CrowdLimits& limits) {
  return open >= limits.max_open;
}

class QuietWarnings final {
 public:
  using Clock = std::chrono::steady_clock;
  using Writer = std::function<void(std::string_view line)>;

  // `write` defaults to log_warning; `now` to the steady clock (tests pass their own).
  explicit QuietWarnings(std::chrono::milliseconds interval = std::chrono::seconds(10),
                         Writer write = {}, std::function<Clock::time_point()> now = {});

  // Writes `line` unless a line of the same text went out less than an interval ago.
  void warn(std::string_view line);

 private:
  struct Kind {
    Clock::time_point last;
    std::size_t left_out = 0;
  };
  std::chrono::milliseconds interval_;
  Writer write_;
  std::function<Clock::time_point()> now_;
  std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace vindle
