/*
 * Lock-guarded accessors of the placement map and of the application-bar flag. release_locked is
 * the shared body of release and release_then, and it expects the caller to already hold mutex_.
 */
#include "layout/placements.h"

namespace vindle {

void Placements::record(std::string_view label, const Bounds& bounds) {
  std::lock_guard lock(mutex_);
  entries_.insert_or_assign(std::string(label), bounds);
}

std::optional<Bounds> Placements::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  // The transparent comparator lets a string_view be looked up without building a string.
  const auto it = entries_.find(label);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool AppBarState::release(std::string_view label) {
  std::lock_guard lock(mutex_);
  return release_locked(label);
}

bool AppBarState::release_locked(std::string_view label) {
  if (!registered_) return false;
  if (remove_edge_) remove_edge_(label);
  registered_ = false;
  return true;
}

bool AppBarState::registered() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

void AppBarState::set_registered_for_test(bool registered) {
  std::lock_guard lock(mutex_);
  registered_ = registered;
}

}  // namespace vindle
