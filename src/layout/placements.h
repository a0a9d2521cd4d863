// The application's memory of window placement: `Placements` (the bounds last requested per window
// label), `AppBarState` (whether an application-bar edge is registered for the panel) and the
// popup's sticky flag `PopupSticky`. Each is a managed state of the App, made with it and gone
// with it.
//
// `Placements` and `AppBarState` are each guarded by their own mutex, held for one operation and
// never together; `PopupSticky` is atomic. All are safe from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "layout/bounds.h"

namespace vindle {

class Placements final {
 public:
  // Inserts or replaces the entry of `label`. Entries are never removed.
  void record(std::string_view label, const Bounds& bounds);
  std::optional<Bounds> find(std::string_view label) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Bounds, std::less<>> entries_;
};

// Whether an application-bar edge is registered with the shell for the panel window. Nothing in
// the program registers one, so the flag stays false; the release paths are kept so that a
// registered edge could never outlive a placement change or the process.
class AppBarState final {
 public:
  // Drops the shell's registration of the window with this label. This desktop has no
  // application bars, so the default does nothing; tests pass a recorder.
  using RemoveEdge = std::function<void(std::string_view label)>;

  explicit AppBarState(RemoveEdge remove_edge = {}) : remove_edge_(std::move(remove_edge)) {}

  // When an edge is registered: removes it for `label` and clears the flag, under the lock.
  // Returns whether it did.
  bool release(std::string_view label);

  // As release(); after a release, `then` runs still under the lock and its result is returned.
  template <typename Then>
  auto release_then(std::string_view label, Then&& then) -> std::optional<decltype(then())> {
    std::lock_guard lock(mutex_);
    if (!release_locked(label)) return std::nullopt;
    return then();
  }

  bool registered() const;
  // Only tests register an edge: the program itself never does.
  void set_registered_for_test(bool registered);

 private:
  bool release_locked(std::string_view label);

  mutable std::mutex mutex_;
  bool registered_ = false;
  RemoveEdge remove_edge_;
};

// While set (the popup shows an update offer), losing focus does not hide the popup.
class PopupSticky final {
 public:
  bool get() const { return sticky_.load(); }
  void set(bool sticky) { sticky_.store(sticky); }

 private:
  std::atomic<bool> sticky_ = false;
};

}  // namespace vindle
