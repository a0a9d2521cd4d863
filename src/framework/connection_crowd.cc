/*
 * Splits one process-wide budget of open connections among the local servers and rate-limits
 * warnings. Each server joins the shared ConnectionBudget and holds a Share whose lifetime counts
 * it in servers_; at its limit the share reports a turned-away connection, and the budget logs one
 * line per crowd. QuietWarnings holds back repeats of a line inside an interval and counts them.
 */
#include "framework/connection_crowd.h"

#include <sys/resource.h>

#include <algorithm>

#include "base/log.h"

namespace vindle {
namespace {

// Falls back to 1024 when the soft limit cannot be read or is unlimited.
std::size_t descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

ConnectionBudget::ConnectionBudget(std::size_t descriptors, Writer write,
                                   std::function<Clock::time_point()> now)
    : descriptors_(descriptors),
      write_(write ? std::move(write) : Writer([](std::string_view line) { log_warning(line); })),
      now_(now ? std::move(now) : std::function<Clock::time_point()>(&Clock::now)) {}

std::shared_ptr<ConnectionBudget> ConnectionBudget::of_process() {
  // A function-local static: one budget for the whole process, created on the first call.
  static const std::shared_ptr<ConnectionBudget> budget = std::make_shared<ConnectionBudget>();
  return budget;
}

std::unique_ptr<ConnectionBudget::Share> ConnectionBudget::join() {
  std::lock_guard lock(mutex_);
  ++servers_;
  // servers_ rises here and falls in the Share's destructor, so every live share counts once.
  return std::unique_ptr<Share>(new Share(shared_from_this()));
}

std::size_t ConnectionBudget::total() const {
  // Half the descriptors, clamped to 32..4096: a limit of 1024 gives 512, 100000 gives 4096, and
  // 40 gives 32.
  return std::clamp<std::size_t>((descriptors_ ? descriptors_ : descriptor_limit()) / 2, 32, 4096);
}

std::size_t ConnectionBudget::share_size() const {
  // Callers hold mutex_; 512 across 3 servers gives 170 each, and with no servers counted it
  // divides by 1.
  return std::max<std::size_t>(total() / std::max<std::size_t>(servers_, 1), 1);
}

void ConnectionBudget::turned_away() {
  const Clock::time_point now = now_();
  std::string line;
  {
    std::lock_guard lock(mutex_);
    // A crowd lasts while refusals come closer together than kCrowdQuiet; inside it only the count
    // grows, so one line is written per crowd.
    if (crowded_ && now - last_turned_away_ < kCrowdQuiet) {
      ++turned_away_;
      last_turned_away_ = now;
      return;
    }
    line = "local servers: too many connections for the " + std::to_string(total()) +
           " the program keeps for " + std::to_string(servers_) +
           (servers_ == 1 ? " server" : " servers") +
           "; the oldest are closed to make room until the crowd ends";
    if (crowded_) line += " (the last crowd turned away " + std::to_string(turned_away_) + ")";
    crowded_ = true;
    turned_away_ = 1;
    last_turned_away_ = now;
  }
  // The line is written after the lock is released, so the writer never runs under mutex_.
  write_(line);
}

ConnectionBudget::Share::~Share() {
  std::lock_guard lock(budget_->mutex_);
  --budget_->servers_;
}

std::size_t ConnectionBudget::Share::max_open() const {
  std::lock_guard lock(budget_->mutex_);
  return budget_->share_size();
}

std::size_t ConnectionBudget::Share::accepts_per_turn() const {
  // Half the share, at least one.
  return std::max<std::size_t>(max_open() / 2, 1);
}

bool ConnectionBudget::Share::must_make_room(std::size_t open) {
  if (open < max_open()) return false;
  budget_->turned_away();
  return true;
}

QuietWarnings::QuietWarnings(std::chrono::milliseconds interval, Writer write,
                             std::function<Clock::time_point()> now)
    : interval_(interval),
      write_(write ? std::move(write) : Writer([](std::string_view line) { log_warning(line); })),
      now_(now ? std::move(now) : std::function<Clock::time_point()>(&Clock::now)) {}

// The first sighting of a line is written at once; repeats within interval_ are only counted, and
// the count is appended to the next line written for that text.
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
