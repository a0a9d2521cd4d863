// What the local servers that serve many connections from one loop (the single-instance socket,
// each sign-in attempt's listener) do against a crowd: how many connections they may keep, all of
// them together, and how a crowd reaches the log.
//
// Every server of the program takes a share of one ConnectionBudget: half the process's
// descriptor limit (between 32 and 4,096) for all their connections together, so the other half
// stays for the program's own files whatever the crowd, divided evenly among the servers open at
// the time. A server that holds its share closes its oldest connection for each new one it
// accepts. A real client (a later copy, the browser's redirect) sends its request as soon as it
// connects, so the oldest is the one that has been silent longest: however many silent clients
// come, and on however many servers, each server, the live sign-in attempt among them, keeps
// room to accept and read the next one. A server takes at most half its share from its backlog a
// turn of its loop, so that what the turn before took in is read before it can be pushed out.
// A share shrinks when another server joins; a server above it closes its oldest down to it on
// its next accept.
//
// The first connection a crowd turns away is logged, once for the whole crowd; a crowd ends after
// kCrowdQuiet without one, and the line of the next says how many the last one turned away.
// QuietWarnings is for refusals of other kinds: each kind at most once per interval, the line
// after a quiet spell saying how many were left out.
//
// Thread rules: a ConnectionBudget may be used from any thread (each server runs on its own);
// a Share and a QuietWarnings belong to one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vindle {

class ConnectionBudget final : public std::enable_shared_from_this<ConnectionBudget> {
 public:
  using Clock = std::chrono::steady_clock;
  using Writer = std::function<void(std::string_view line)>;
  static constexpr std::chrono::seconds kCrowdQuiet{10};

  // For a process that may open `descriptors` files (0: its limit at the time of each question,
  // so a limit the process changes counts). `write` defaults to log_warning and `now` to the
  // steady clock (tests pass their own).
  explicit ConnectionBudget(std::size_t descriptors = 0, Writer write = {},
                            std::function<Clock::time_point()> now = {});
  ConnectionBudget(const ConnectionBudget&) = delete;
  ConnectionBudget& operator=(const ConnectionBudget&) = delete;

  // The budget every server of this process shares unless it is given another.
  static std::shared_ptr<ConnectionBudget> of_process();

  // How many connections all the servers together may keep.
  std::size_t total() const;

  // One server's place in the budget, from join() until it is destroyed.
  class Share final {
   public:
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // How many connections this server may keep now.
    std::size_t max_open() const;
    // How many waiting connections it takes from its backlog in one turn of its loop.
    std::size_t accepts_per_turn() const;
    // Whether the server, holding `open` connections, closes its oldest before it adds one more.
    // A yes counts as a connection turned away by the budget.
    bool must_make_room(std::size_t open);

   private:
    friend class ConnectionBudget;
    explicit Share(std::shared_ptr<ConnectionBudget> budget) : budget_(std::move(budget)) {}
    std::shared_ptr<ConnectionBudget> budget_;
  };

  // Must be owned by a shared pointer (the share keeps the budget alive).
  std::unique_ptr<Share> join();

 private:
  std::size_t share_size() const;
  void turned_away();

  const std::size_t descriptors_;
  const Writer write_;
  const std::function<Clock::time_point()> now_;
  mutable std::mutex mutex_;
  std::size_t servers_ = 0;
  bool crowded_ = false;
  Clock::time_point last_turned_away_{};
  std::size_t turned_away_ = 0;  // in the current crowd
};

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
