/*
 * Applies bounds to a window and keeps them there. place_window records the bounds, applies them
 * and starts a chain of main-loop timers, each carrying one FollowUp by value into check. check
 * compares the window's actual geometry with the recorded bounds, reapplies them when they differ,
 * and schedules the next timer. The shared `Placements` entry for the label ties each chain to its
 * placement.
 */
#include "layout/place.h"

#include <memory>
#include <string>

namespace vindle {
namespace {

// One placement's follow-up: which window, what was placed, and how many checks have run. It
// shares the placement memory, so a check that fires after its App has gone still finds it.
struct FollowUp {
  platform::Platform* platform;
  std::shared_ptr<Placements> placements;
  std::string label;
  Bounds placed;
  std::size_t checks_done = 0;
};

void schedule_check(FollowUp follow_up);

// A later placement of the same label overwrites the entry, so an older chain sees different
// bounds here and stops. With no `Placements`, a chain ends at its first check.
bool still_placed(const FollowUp& f) {
  if (f.placements == nullptr) return false;
  const std::optional<Bounds> entry = f.placements->find(f.label);
  return entry.has_value() && *entry == f.placed;
}

void check(FollowUp follow_up) {
  ++follow_up.checks_done;
  if (!still_placed(follow_up)) return;
  // The window is looked up by label at each check rather than held, so a window closed in the
  // meantime yields null and ends the chain.
  platform::Window* window = follow_up.platform->desktop().window(follow_up.label);
  if (window == nullptr) return;
  const Result<bool> visible = window->is_visible();
  if (!visible.ok() || !visible.value()) return;
  const Result<platform::Point> position = window->outer_position();
  if (!position.ok()) return;
  const Result<platform::Size> size = window->outer_size();
  if (!size.ok()) return;
  const Bounds& b = follow_up.placed;
  if (position.value().x != b.x || position.value().y != b.y ||
      as_u32(size.value().width) != b.width || as_u32(size.value().height) != b.height) {
    (void)apply_bounds(*window, b);
  }
  // checks_done is counted before this test, so the timers use the delays at index 0 (60 ms), 1
  // (180), 2 (450) and 3 (1000). After the fourth check, checks_done is 4 and no timer is set.
  if (follow_up.checks_done < kFollowUpDelays.size()) schedule_check(std::move(follow_up));
}

void schedule_check(FollowUp follow_up) {
  platform::MainLoop& loop = follow_up.platform->loop();
  const auto delay = kFollowUpDelays[follow_up.checks_done];
  loop.start_timer(delay, [f = std::move(follow_up)]() mutable { check(std::move(f)); });
}

std::int32_t at_least_one(std::uint32_t side) {
  const std::int32_t v = as_i32(side);
  return v < 2 ? 1 : v;
}

}  // namespace

Status apply_bounds(platform::Window& window, const Bounds& bounds) {
  const platform::Point position{bounds.x, bounds.y};
  if (Status s = window.set_position(position); !s.ok()) return s;
  if (Status s = window.set_size({at_least_one(bounds.width), at_least_one(bounds.height)});
      !s.ok()) {
    return s;
  }
  return window.set_position(position);
}

Status set_native_visible(platform::Window& window, bool visible) {
  return visible ? window.show_inactive() : window.hide();
}

Status place_window(platform::Platform& platform, std::shared_ptr<Placements> placements,
                    platform::Window& window, const Bounds& bounds) {
  if (placements != nullptr) placements->record(window.label(), bounds);
  if (Status s = apply_bounds(window, bounds); !s.ok()) return s;
  schedule_check(FollowUp{&platform, std::move(placements), window.label(), bounds});
  return ok_status();
}

void reapply_bounds(platform::Desktop& desktop, std::string_view label, const Bounds& bounds) {
  if (platform::Window* window = desktop.window(label)) (void)apply_bounds(*window, bounds);
}

}  // namespace vindle
